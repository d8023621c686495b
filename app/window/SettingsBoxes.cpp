/*
 * Carries values between the window's controls and SheetSettings. Collect reads each text box
 * through TextOf, IntOf or FloatOf, which share Read: it converts the raw text and turns a failure
 * into an EBadBox that names the box as the user sees it. Show and ShowGrid go the other way,
 * writing stored values as text. Problem runs the same conversion on a single box and returns the
 * message instead of throwing. The control pointers must be set before any of these is called.
 */
#include "app/window/SettingsBoxes.h"

#include "app/runs/LabelDesign.h"
#include "app/window/Decimals.h"
#include "app/window/SpinBox.h"
#include "platform/qt/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace app {

namespace {

// "&Height:" becomes "Height". The pattern spares an ampersand followed by another, so a literal
// "A && B" comes out as "A & B".
QString LabelText(const QLabel* label) {
    QString text = label->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (text.endsWith(':')) text.chop(1);
    return text;
}

// Takes a TSpinBox or a QLineEdit and nothing else, because the second cast is unchecked. For a
// spin box this is the text as typed, not the value held within its range.
QString RawText(const QWidget* box) {
    if (const auto* spin = qobject_cast<const TSpinBox*>(box)) return spin->Text();
    return static_cast<const QLineEdit*>(box)->text();
}

void SetTextOf(QWidget* box, const std::string& text) {
    if (auto* spin = qobject_cast<TSpinBox*>(box))
        spin->SetText(vcl::FromLatin1(text));
    else
        static_cast<QLineEdit*>(box)->setText(vcl::FromLatin1(text));
}

// Runs a conversion of box; its error comes back naming the box.
template <class F> auto Read(const QWidget* box, F convert) {
    try {
        return convert(RawText(box));
    } catch (const EBadBox&) {
        // This handler has to come first: EBadBox derives from EConvertError, and the one below
        // would wrap it again.
        throw;
    } catch (const vcl::EConvertError& e) {
        // Fixed text: scripts and users match it; not translated. The box's
        // name before it is its label's, in the user's language.
        const std::string message = e.Message();
        // A character outside ISO 8859-1 is already named by the box.
        const std::string name = BoxName(box);
        throw EBadBox(message.rfind(name, 0) == 0 ? message : name + ": " + message, const_cast<QWidget*>(box));
    }
}

std::string TextOf(const QWidget* box) {
    return Read(box, [box](const QString& text) { return vcl::ToLatin1(text, BoxName(box)); });
}

double FloatOf(const QWidget* box) {
    return Read(box, [](const QString& text) { return DecimalOf(text.toStdString()); });
}
void SetFloatOf(QWidget* box, double v) { SetTextOf(box, DecimalText(v)); }
std::int32_t IntOf(const QWidget* box) {
    return Read(box, [](const QString& text) { return vcl::StrToInt(text.toStdString()); });
}
void SetIntOf(QWidget* box, std::int64_t v) { SetTextOf(box, vcl::IntToStr(v)); }

// An index of -1 clears a combo box. A stored 7 in a list of five entries therefore shows as no
// choice, not as a wrong one.
int ItemOrNone(const QComboBox* list, int item) { return item >= 0 && item < list->count() ? item : -1; }

} // namespace

// Finds the label whose buddy is the box, searching the whole window because the label may sit in
// another container. Without a parent or such a label the object name has to do.
std::string BoxName(const QWidget* box) {
    const QWidget* parent = box->parentWidget();
    if (!parent) return box->objectName().toStdString();
    const QLabel* own = nullptr;
    for (const QLabel* label : parent->window()->findChildren<QLabel*>())
        if (label->buddy() == box) own = label;
    if (!own) return box->objectName().toStdString();
    const QString text = LabelText(own);
    // The box's own label is counted too, so only a count above 1 means that the name is
    // ambiguous. The group's title is added only when the box sits directly in a QGroupBox.
    int sharing = 0;
    for (const QLabel* label : parent->window()->findChildren<QLabel*>())
        if (label->buddy() && LabelText(label) == text) ++sharing;
    QString name = text;
    if (sharing > 1)
        if (const auto* group = qobject_cast<const QGroupBox*>(parent)) name += " (" + group->title() + ")";
    return name.toStdString();
}

// Fields are assigned one by one, so an error halfway leaves the earlier ones already changed. A
// caller that needs all or nothing should pass a copy.
void TSettingsBoxes::Collect(SheetSettings& s) const {
    if (codeFormat->currentIndex() >= 0) s.SetPrefix(PrefixForFormat(TextOf(barcodeText), codeFormat->currentIndex()));
    s.value = IntOf(value);
    s.increment = IntOf(increment);
    s.displayText = displayText->isChecked() ? 1 : 0;
    s.barHeight = IntOf(barHeight);
    s.pageSize = pageSize->currentIndex();
    s.pageHeight = FloatOf(pageHeight);
    s.pageWidth = FloatOf(pageWidth);
    s.pageNo = IntOf(pageNo);
    s.topMargin = FloatOf(topMargin);
    s.leftMargin = FloatOf(leftMargin);
    s.rightMargin = FloatOf(rightMargin);
    s.bottomMargin = FloatOf(bottomMargin);
    s.cellHeight = FloatOf(cellHeight);
    s.cellWidth = FloatOf(cellWidth);
    s.col = IntOf(col);
    s.row = IntOf(row);
    s.length = IntOf(length);
    s.codeFormat = static_cast<std::int16_t>(codeFormat->currentIndex());
}

void TSettingsBoxes::Show(const SheetSettings& s) {
    SetIntOf(value, s.value);
    SetIntOf(increment, s.increment);
    displayText->setChecked(s.displayText != 0);
    SetIntOf(barHeight, s.barHeight);
    // Text and position are separate in a TSpinBox. The text shows the stored number as it is,
    // while the position is what stepping falls back on when the text is no number.
    barHeight->SetPosition(static_cast<std::int16_t>(s.barHeight));
    ShowGrid(s);
    SetFloatOf(pageHeight, s.pageHeight);
    SetFloatOf(pageWidth, s.pageWidth);
    SetIntOf(pageNo, s.pageNo);
    SetIntOf(length, s.length);
    length->SetPosition(static_cast<std::int16_t>(s.length));
    codeFormat->setCurrentIndex(ItemOrNone(codeFormat, s.codeFormat));
    // The series goes on where it stopped: an advanced prefix must not
    // fall back to the design text and print the same serials again, and an
    // empty one is the user's too.
    SetTextOf(barcodeText, s.Prefix());
}

void TSettingsBoxes::ShowGrid(const SheetSettings& s) {
    pageSize->setCurrentIndex(ItemOrNone(pageSize, s.pageSize));
    SetFloatOf(topMargin, s.topMargin);
    SetFloatOf(leftMargin, s.leftMargin);
    SetFloatOf(rightMargin, s.rightMargin);
    SetFloatOf(bottomMargin, s.bottomMargin);
    SetFloatOf(cellHeight, s.cellHeight);
    SetFloatOf(cellWidth, s.cellWidth);
    SetIntOf(col, s.col);
    SetIntOf(row, s.row);
}

// The right and bottom margins are not in this set, although ShowGrid fills them as well.
std::vector<QWidget*> TSettingsBoxes::GridBoxes() const {
    return {topMargin, leftMargin, cellHeight, cellWidth, col, row};
}

std::vector<QWidget*> TSettingsBoxes::TextBoxes() const {
    return {barcodeText, value,       increment,    barHeight,  pageHeight, pageWidth, pageNo, topMargin,
            leftMargin,  rightMargin, bottomMargin, cellHeight, cellWidth,  col,       row,    length};
}

// The choice of conversion must match Collect's for each box. A new decimal box missing from the
// list here would be tested as an integer, and "2.5" would be reported as a problem. The converted
// value is thrown away.
std::optional<std::string> TSettingsBoxes::Problem(const QWidget* box) const {
    try {
        if (box == barcodeText)
            TextOf(box);
        else if (box == pageHeight || box == pageWidth || box == topMargin || box == leftMargin || box == rightMargin ||
                 box == bottomMargin || box == cellHeight || box == cellWidth)
            FloatOf(box);
        else
            IntOf(box);
    } catch (const EBadBox& e) {
        return e.Message();
    }
    return std::nullopt;
}

} // namespace app
