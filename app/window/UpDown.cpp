/*
 * Steps an integer with two auto-repeating arrow buttons and writes it into a separate line edit.
 * Both buttons go through Step, which reads the box, moves the position and writes the text back.
 * The line edit must exist whenever Step runs, as it is used there without a test.
 */
#include "app/window/UpDown.h"

#include "platform/SysUtils.h"
#include "platform/qt/QtText.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

TUpDown::TUpDown(QLineEdit* associate, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), FAssociate(associate), FMin(minimum), FMax(maximum), FPosition(minimum) {
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setObjectName(QStringLiteral("up"));
    down->setObjectName(QStringLiteral("down"));
    up->setAutoRepeat(true);
    down->setAutoRepeat(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::SetPosition(int v) { FPosition = std::clamp(v, FMin, FMax); }

void TUpDown::Step(int direction) {
    std::int32_t typed = 0;
    // A read-only box's text is not read, so FPosition alone decides. With a maximum of 50, a
    // typed "70" is first held at 50, and a step down then shows 49.
    if (!FAssociate->isReadOnly() && vcl::TryStrToInt(vcl::ToLatin1Lossy(FAssociate->text()), typed))
        SetPosition(typed);
    SetPosition(FPosition + direction);
    FAssociate->setText(QString::number(FPosition));
}

} // namespace app
