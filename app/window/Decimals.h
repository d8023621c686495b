// Decimals as the window shows and reads them: in the locale's form
// ("15,15" in German), the point accepted as well, so that a value typed or
// pasted from anywhere converts. Files and the command line keep the point.
#pragma once

#include <QDoubleSpinBox>

#include <string>

namespace app {

// The locale's decimal separator, or the point where it is not one
// ISO 8859-1 character.
char WindowDecimalSeparator();

std::string DecimalText(double value);
// Raises vcl::EConvertError "'%s' is not a valid floating point value".
double DecimalOf(const std::string& text);

// A spin box of decimals in the locale's form that takes a typed point too.
class TDecimalSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TDecimalSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;

private:
    QString WithLocalePoint(QString text) const;
};

} // namespace app
