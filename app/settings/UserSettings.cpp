/*
 * Loads and saves the per-user INI file through QSettings, key by key. Both directions first check
 * that the file is missing or a readable regular file, and saving checks before that that its
 * folder can be known. Loading starts from a default record and replaces only what the file holds
 * in usable form, so a damaged value costs that one setting and not the whole load. Optional
 * values are saved by removing their key when unset, which loading turns back into the unset
 * state.
 */
#include "app/settings/UserSettings.h"

#include "app/i18n/Translators.h"
#include "platform/FileReplace.h"
#include "platform/LocaleText.h"
#include "platform/SysUtils.h"
#include "platform/Units.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace app {

namespace {

// The highest reduction taken from the file: a stored 11 falls back to the default 0. These bounds
// act on loading only; saving writes the record's values untested.
constexpr int MaxReduction = 10;
// As many labels as a sheet may have cells.
constexpr int MaxStartLabel = 100000;
// A run's most (MaxLabelsPerRun of the runs, which the settings do not see).
constexpr int MaxLabels = 1000000;
// Larger than any screen: a damaged size is none.
constexpr int MaxWindowSide = 20000;
// libzint's bounds for a 2D module.
constexpr double MinModuleMm = 0.05, MaxModuleMm = 25.4;

// A missing key or text that is no number leaves ok false and gives the fallback, as does a number
// outside low..high. Both bounds are allowed; nothing is clamped, so 5000 against a limit of 1000
// yields the fallback, not 1000.
int IntIn(const QSettings& ini, const char* key, int fallback, int low, int high) {
    bool ok = false;
    const int value = ini.value(QLatin1String(key)).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

double DoubleIn(const QSettings& ini, const QString& key, double fallback, double low, double high) {
    bool ok = false;
    const double value = ini.value(key).toDouble(&ok);
    // The finite test keeps out "nan" and "inf", which can parse as doubles.
    return ok && std::isfinite(value) && value >= low && value <= high ? value : fallback;
}

// QSettings would block on a FIFO and take an unreadable file for an empty
// one, losing the shared series it may name: only a regular file that can
// be read is read, a missing one gives the defaults.
void RefuseUnreadableUserSettings() {
    const std::string path = QFile::encodeName(UserSettingsPath()).toStdString();
    const QString message =
        Translate("app::UserSettings", "Cannot read the user settings \"%1\": %2 (XDG_CONFIG_HOME names another "
                                       "folder for them)");
    // Symlinks are followed first, so the tests below look at the file that would really be read.
    const std::string target = vcl::FinalTarget(path, ToMessage(message));
    std::string reason = vcl::NotAFileReason(target);
    if (reason.empty()) {
        // Opening is the real test of read permission. O_NONBLOCK keeps the open from hanging
        // should the path have become a FIFO since the test above.
        const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // ENOENT is no error: a file not yet written means defaults. Any other errno becomes the
        // reason given to the user.
        if (fd >= 0)
            ::close(fd);
        else if (errno != ENOENT)
            reason = vcl::SystemErrorText(errno);
    }
    if (!reason.empty()) throw vcl::EFileError(Message(message, UserSettingsPath(), reason));
}

} // namespace

bool IsValidCalibration(const TCalibration& c) {
    // Infinities and NaN fail along with values out of range; both bounds themselves are valid.
    auto within = [](double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; };
    return within(c.offsetXMm, -MaxCalibrationOffsetMm, MaxCalibrationOffsetMm) &&
           within(c.offsetYMm, -MaxCalibrationOffsetMm, MaxCalibrationOffsetMm) &&
           within(c.scalePercent, MinCalibrationScale, MaxCalibrationScale);
}

void RefuseUnknownUserSettingsFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) return;
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        throw vcl::EFileError(ToMessage(Translate(
            "app::UserSettings",
            "The user settings' folder is unknown: HOME is not set (XDG_CONFIG_HOME names a folder for them)")));
    if (!QFileInfo(home).isDir())
        throw vcl::EFileError(ToMessage(
            Translate("app::UserSettings",
                      "The user settings' folder is unknown: HOME \"%1\" is no folder (XDG_CONFIG_HOME names a "
                      "folder for them)")
                .arg(home)));
}

// The generic location does not include the application's name, so the vantrel folder is added
// here.
QString UserSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/vantrel/vantrel.conf";
}

TUserSettings LoadUserSettings() {
    RefuseUnreadableUserSettings();
    QSettings ini(UserSettingsPath(), QSettings::IniFormat);
    TUserSettings s;
    s.pdfDpi = IntIn(ini, "print/pdf-dpi", s.pdfDpi, vcl::MinDotsPerInch, vcl::MaxDotsPerInch);
    s.barWidthReduction = IntIn(ini, "print/bar-width-reduction", s.barWidthReduction, 0, MaxReduction);
    s.centreSymbol = ini.value("print/centre-symbol", s.centreSymbol).toBool();
    // An absent key leaves linearModuleMm at 0. A key that is present but unusable gives 25.4 /
    // 96, about 0.265 mm, which is the width of one pixel at 96 dpi.
    if (ini.contains("print/linear-module-mm"))
        s.linearModuleMm =
            DoubleIn(ini, QStringLiteral("print/linear-module-mm"), 25.4 / 96, MinLinearModuleMm, MaxLinearModuleMm);
    s.fit = ini.value("print/fit", s.fit).toBool();
    bool ok = false;
    // The colour is hexadecimal text without a prefix: "ff0000" gives 0xFF0000. Empty text fails
    // to parse, and "1000000" parses but exceeds six digits' range; both leave the colour unset.
    const uint colour = ini.value("window/caption-colour").toString().toUInt(&ok, 16);
    if (ok && colour <= 0xFFFFFF) s.captionColour = colour;
    if (const QSize size = ini.value("window/size").toSize();
        size.width() > 0 && size.height() > 0 && size.width() <= MaxWindowSide && size.height() <= MaxWindowSide)
        s.windowSize = size;
    s.windowMaximised = ini.value("window/maximised", false).toBool();

    s.templateName = ini.value("sheet/template").toString().toStdString();
    s.startLabel = IntIn(ini, "sheet/start-label", s.startLabel, 1, MaxStartLabel);
    s.labels = IntIn(ini, "sheet/labels", s.labels, 0, MaxLabels);
    // The range test alone would let 45 through, so the two turns that differ from the default are
    // picked out by name.
    if (const int turn = IntIn(ini, "sheet/turn", 0, 0, 180); turn == 90 || turn == 180) s.turn = turn;
    // Inside this group, childGroups lists the queue names and the keys are relative to it. The
    // group must be ended before the symbol keys are read, or they would be sought under
    // calibration.
    ini.beginGroup(QStringLiteral("calibration"));
    for (const QString& queue : ini.childGroups()) {
        TCalibration c;
        c.offsetXMm = DoubleIn(ini, queue + "/offset-x", 0, -MaxCalibrationOffsetMm, MaxCalibrationOffsetMm);
        c.offsetYMm = DoubleIn(ini, queue + "/offset-y", 0, -MaxCalibrationOffsetMm, MaxCalibrationOffsetMm);
        c.scalePercent = DoubleIn(ini, queue + "/scale", 100, MinCalibrationScale, MaxCalibrationScale);
        // An identity calibration is not kept, since looking up an absent queue gives the same
        // result.
        if (c != TCalibration{}) s.calibrations[queue.toStdString()] = c;
    }
    ini.endGroup();

    s.content = ini.value("symbol/content").toString();
    s.moduleMm = DoubleIn(ini, QStringLiteral("symbol/module-mm"), s.moduleMm, MinModuleMm, MaxModuleMm);
    s.ecc = ini.value("symbol/ecc").toString().toStdString();

    s.fromList = ini.value("labels/from-list", false).toBool();
    s.listFile = ini.value("labels/file").toString();
    s.listColumn = ini.value("labels/column").toString();
    // Blanks around the address are dropped, so one made only of blanks counts as empty: no shared
    // series.
    s.series = ini.value("series/address").toString().trimmed().toStdString();
    return s;
}

void SaveUserSettings(const TUserSettings& s) {
    // Both checks run before QSettings touches the path, so a refused file or folder is left as it
    // was.
    RefuseUnknownUserSettingsFolder();
    RefuseUnreadableUserSettings();
    QSettings ini(UserSettingsPath(), QSettings::IniFormat);
    ini.setValue("print/pdf-dpi", s.pdfDpi);
    ini.setValue("print/bar-width-reduction", s.barWidthReduction);
    ini.setValue("print/centre-symbol", s.centreSymbol);
    // 0 must be stored as an absent key: written out, it would fall below MinLinearModuleMm and
    // load as 25.4 / 96 instead of 0.
    if (s.linearModuleMm > 0)
        ini.setValue("print/linear-module-mm", s.linearModuleMm);
    else
        ini.remove("print/linear-module-mm");
    ini.setValue("print/fit", s.fit);
    // Padding to six digits keeps leading zeros: 0xFF is written as "0000ff".
    if (s.captionColour)
        ini.setValue("window/caption-colour", QString::number(*s.captionColour, 16).rightJustified(6, '0'));
    else
        ini.remove("window/caption-colour");
    // A default QSize is -1 x -1 and so invalid; its key is removed and loading finds no size.
    if (s.windowSize.isValid())
        ini.setValue("window/size", s.windowSize);
    else
        ini.remove("window/size");
    ini.setValue("window/maximised", s.windowMaximised);

    ini.setValue("sheet/template", QString::fromStdString(s.templateName));
    ini.setValue("sheet/start-label", s.startLabel);
    ini.setValue("sheet/labels", s.labels);
    ini.setValue("sheet/turn", s.turn);
    // The whole group goes first; otherwise queues no longer in the map, or reset to the identity,
    // would keep their old entries in the file.
    ini.remove("calibration");
    for (const auto& [queue, c] : s.calibrations) {
        if (c == TCalibration{}) continue;
        const QString group = "calibration/" + QString::fromStdString(queue);
        ini.setValue(group + "/offset-x", c.offsetXMm);
        ini.setValue(group + "/offset-y", c.offsetYMm);
        ini.setValue(group + "/scale", c.scalePercent);
    }

    ini.setValue("symbol/content", s.content);
    ini.setValue("symbol/module-mm", s.moduleMm);
    ini.setValue("symbol/ecc", QString::fromStdString(s.ecc));

    ini.setValue("labels/from-list", s.fromList);
    ini.setValue("labels/file", s.listFile);
    ini.setValue("labels/column", s.listColumn);
    if (!s.series.empty())
        ini.setValue("series/address", QString::fromStdString(s.series));
    else
        ini.remove("series/address");
    // setValue only changes QSettings' memory, and a failed write raises nothing by itself.
    // Syncing here forces the write, so that status() can tell whether it worked.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw vcl::EFileError(
            ToMessage(QCoreApplication::translate("app::UserSettings", "Cannot write the user settings \"%1\"")
                          .arg(UserSettingsPath())));
}

TCalibration CalibrationOfQueue(const TUserSettings& s, const std::string& queue) {
    return CalibrationOfQueue(s.calibrations, queue);
}

TCalibration CalibrationOfQueue(const std::map<std::string, TCalibration>& calibrations, const std::string& queue) {
    // Queue names match exactly, case included. find leaves the map as it is, and an unknown queue
    // gets the identity calibration.
    const auto it = calibrations.find(queue);
    return it == calibrations.end() ? TCalibration{} : it->second;
}

} // namespace app
