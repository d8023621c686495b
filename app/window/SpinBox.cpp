/*
 * A spin box that lets its text be anything and keeps a number within the range beside it. Current
 * reconciles the two, and stepBy starts from it and writes both back, while SetText and
 * SetPosition each change one and leave the other alone. The minimum must not exceed the maximum,
 * as std::clamp requires.
 */
#include "app/window/SpinBox.h"

#include "platform/SysUtils.h"
#include "platform/qt/QtText.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace app {

TSpinBox::TSpinBox(int minimum, int maximum, QWidget* parent)
    : QAbstractSpinBox(parent), FMin(minimum), FMax(maximum), FPosition(minimum) {
    setWrapping(false);
    setAccelerated(true);
    // Fires for typing, SetText and steps alike.
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinBox::TextChanged);
}

TSpinBox::TSpinBox(QWidget* parent) : TSpinBox(0, std::numeric_limits<int>::max(), parent) {}

void TSpinBox::SetMinimum(int minimum) {
    FMin = minimum;
    FPosition = std::max(FPosition, FMin);
}

void TSpinBox::SetMaximum(int maximum) {
    FMax = maximum;
    FPosition = std::min(FPosition, FMax);
}

QString TSpinBox::Text() const { return lineEdit()->text(); }

void TSpinBox::SetText(const QString& text) { lineEdit()->setText(text); }

void TSpinBox::SetTypingAllowed(bool allowed) {
    lineEdit()->setReadOnly(!allowed);
    // Grey, as the other boxes the user cannot type in.
    QPalette palette = this->palette();
    // A default QPalette carries the application's colours, which brings the normal background
    // back.
    palette.setColor(QPalette::Base, allowed ? QPalette().color(QPalette::Base) : palette.color(QPalette::Window));
    setPalette(palette);
}

void TSpinBox::SetPosition(int value) { FPosition = std::clamp(value, FMin, FMax); }

bool TSpinBox::TypingAllowed() const { return !lineEdit()->isReadOnly(); }

// In a range of 1 to 100 with position 5, "250" gives 100 and "abc" gives 5.
int TSpinBox::Current() const {
    std::int32_t typed = 0;
    return vcl::TryStrToInt(vcl::ToLatin1Lossy(Text()), typed) ? std::clamp<int>(typed, FMin, FMax) : FPosition;
}

void TSpinBox::stepBy(int steps) {
    // Computed in 64 bits: accelerated steps on a wide range must not overflow.
    SetPosition(static_cast<int>(std::clamp<long long>(static_cast<long long>(Current()) + steps, FMin, FMax)));
    SetText(QString::number(FPosition));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled TSpinBox::stepEnabled() const {
    // Judged by the text, so typing the maximum disables the up arrow before any step is made.
    const int now = Current();
    StepEnabled enabled = StepNone;
    if (now < FMax) enabled |= StepUpEnabled;
    if (now > FMin) enabled |= StepDownEnabled;
    return enabled;
}

} // namespace app
