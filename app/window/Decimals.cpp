/*
 * Converts decimals between numbers and the text the window shows, in the current locale's form.
 * The spin box applies one rule to checking and to reading: points become the locale's separator
 * before Qt's own code sees the text.
 */
#include "app/window/Decimals.h"

#include "platform/SysUtils.h"

#include <QLocale>

namespace app {

char WindowDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    // A separator such as U+066B does not fit into one byte, so the point stands in for it.
    return point.size() == 1 && point[0].unicode() < 0x100 ? static_cast<char>(point[0].unicode()) : '.';
}

std::string DecimalText(double value) { return vcl::FloatToStr(value, WindowDecimalSeparator()); }

double DecimalOf(const std::string& text) { return vcl::StrToFloat(text, WindowDecimalSeparator()); }

TDecimalSpinBox::TDecimalSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    // Thousands separators would make a typed point a grouping in German.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    setLocale(locale);
}

QString TDecimalSpinBox::WithLocalePoint(QString text) const {
    const QString point = locale().decimalPoint();
    if (point != QStringLiteral(".")) text.replace('.', point);
    return text;
}

QValidator::State TDecimalSpinBox::validate(QString& text, int& pos) const {
    QString local = WithLocalePoint(text);
    const QValidator::State state = QDoubleSpinBox::validate(local, pos);
    // A refused text stays as typed; otherwise the box takes the converted one, so "15.15" turns
    // into "15,15" in German.
    if (state != QValidator::Invalid) text = local;
    return state;
}

double TDecimalSpinBox::valueFromText(const QString& text) const {
    return QDoubleSpinBox::valueFromText(WithLocalePoint(text));
}

} // namespace app
