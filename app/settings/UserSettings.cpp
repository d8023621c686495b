#include "app/settings/UserSettings.h"

#include "platform/SysUtils.h"

#include <QSettings>
#include <QStandardPaths>

namespace app {

namespace {

// Lowest and highest resolutions a label printer or an office printer has.
constexpr int MinDpi = 72, MaxDpi = 4800;
constexpr int MaxReduction = 10;

int IntIn(const QSettings& ini, const char* key, int fallback, int low, int high) {
    bool ok = false;
    const int value = ini.value(QLatin1String(key)).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

} // namespace

QString UserSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/vantrel/vantrel.conf";
}

TUserSettings LoadUserSettings() {
    const QSettings ini(UserSettingsPath(), QSettings::IniFormat);
    TUserSettings s;
    s.pdfDpi = IntIn(ini, "print/pdf-dpi", s.pdfDpi, MinDpi, MaxDpi);
    s.barWidthReduction = IntIn(ini, "print/bar-width-reduction", s.barWidthReduction, 0, MaxReduction);
    s.centreSymbol = ini.value("print/centre-symbol", s.centreSymbol).toBool();
    bool ok = false;
    const uint colour = ini.value("window/caption-colour").toString().toUInt(&ok, 16);
    if (ok && colour <= 0xFFFFFF) s.captionColour = colour;
    s.series = ini.value("series/address").toString().trimmed().toStdString();
    return s;
}

void SaveUserSettings(const TUserSettings& s) {
    QSettings ini(UserSettingsPath(), QSettings::IniFormat);
    ini.setValue("print/pdf-dpi", s.pdfDpi);
    ini.setValue("print/bar-width-reduction", s.barWidthReduction);
    ini.setValue("print/centre-symbol", s.centreSymbol);
    if (s.captionColour)
        ini.setValue("window/caption-colour", QString::number(*s.captionColour, 16).rightJustified(6, '0'));
    else
        ini.remove("window/caption-colour");
    if (!s.series.empty())
        ini.setValue("series/address", QString::fromStdString(s.series));
    else
        ini.remove("series/address");
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw vcl::EFileError(
            vcl::Format("Cannot write the user settings \"%s\"", UserSettingsPath().toLocal8Bit().constData()));
}

} // namespace app
