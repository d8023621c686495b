#include "app/window/SettingsBoxes.h"

#include "app/runs/LabelDesign.h"
#include "app/window/UpDown.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace app {

namespace {

std::string TextOf(const QLineEdit* box) { return vcl::ToLatin1(box->text(), box->objectName().toStdString()); }
void SetTextOf(QLineEdit* box, const std::string& text) { box->setText(vcl::FromLatin1(text)); }

// Decimals are written and read with '.' whatever the locale, so the design
// defaults ("15.15") and a settings file mean the same on every machine.
constexpr char DecimalSeparator = '.';
double FloatOf(const QLineEdit* box) { return vcl::StrToFloat(TextOf(box), DecimalSeparator); }
void SetFloatOf(QLineEdit* box, double v) { SetTextOf(box, vcl::FloatToStr(v, DecimalSeparator)); }
std::int32_t IntOf(const QLineEdit* box) { return vcl::StrToInt(TextOf(box)); }
void SetIntOf(QLineEdit* box, std::int64_t v) { SetTextOf(box, vcl::IntToStr(v)); }

int ItemOrNone(const QComboBox* list, int item) { return item >= 0 && item < list->count() ? item : -1; }

} // namespace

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
    barUpDown->SetPosition(static_cast<std::int16_t>(s.barHeight));
    pageSize->setCurrentIndex(ItemOrNone(pageSize, s.pageSize));
    SetFloatOf(pageHeight, s.pageHeight);
    SetFloatOf(pageWidth, s.pageWidth);
    SetIntOf(pageNo, s.pageNo);
    SetFloatOf(topMargin, s.topMargin);
    SetFloatOf(leftMargin, s.leftMargin);
    SetFloatOf(rightMargin, s.rightMargin);
    SetFloatOf(bottomMargin, s.bottomMargin);
    SetFloatOf(cellHeight, s.cellHeight);
    SetFloatOf(cellWidth, s.cellWidth);
    SetIntOf(col, s.col);
    SetIntOf(row, s.row);
    SetIntOf(length, s.length);
    lenUpDown->SetPosition(static_cast<std::int16_t>(s.length));
    codeFormat->setCurrentIndex(ItemOrNone(codeFormat, s.codeFormat));
    // The series goes on where it stopped: an advanced prefix must not
    // fall back to the design text and print the same serials again.
    if (const std::string prefix = s.Prefix(); !prefix.empty()) SetTextOf(barcodeText, prefix);
}

} // namespace app
