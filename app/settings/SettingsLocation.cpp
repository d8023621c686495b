/*
 * Builds the path of the settings file in the user's data folder and makes that folder on request.
 * One helper inspects the environment and gives either a translated problem or an empty string;
 * the raising path function throws that text, while its quiet twin turns it into an empty path.
 */
#include "app/settings/SettingsLocation.h"

#include "app/i18n/Translators.h"
#include "app/settings/SettingsFile.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

namespace {

// Why the user's data folder is unknown; empty when it is known.
QString DataFolderProblem() {
    // HOME is not examined once XDG_DATA_HOME has a value, so a missing home raises nothing then.
    if (!qEnvironmentVariableIsEmpty("XDG_DATA_HOME")) return {};
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        return Translate(
            "app::UserSettings",
            "The user's data folder is unknown: HOME is not set (--settings FILE names the settings file instead)");
    if (!QFileInfo(home).isDir())
        return Translate("app::UserSettings", "The user's data folder is unknown: HOME \"%1\" is no "
                                              "folder (--settings FILE names the settings file "
                                              "instead)")
            .arg(home);
    return {};
}

QString PathOfUserSeries() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + '/' +
           QString::fromLatin1(SettingsFileName);
}

} // namespace

QString UserSeriesSettingsPath() {
    if (const QString problem = DataFolderProblem(); !problem.isEmpty()) throw vcl::EFileError(ToMessage(problem));
    return PathOfUserSeries();
}

QString UserSeriesSettingsPathIfKnown() { return DataFolderProblem().isEmpty() ? PathOfUserSeries() : QString(); }

void MakeUserSeriesFolder() {
    // Asking for the path first lets an unknown data folder raise before anything is created.
    // mkpath also succeeds on a folder that already exists, so repeated calls are harmless.
    const QString folder = QFileInfo(UserSeriesSettingsPath()).absolutePath();
    if (!QDir().mkpath(folder))
        throw vcl::EFileError(
            ToMessage(QCoreApplication::translate("app::UserSettings", "Cannot make the folder \"%1\"").arg(folder)));
}

} // namespace app
