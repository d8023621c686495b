/*
 * Names the settings file in the user's application data folder and makes that folder. Asking for
 * the path creates nothing, so the folder must exist before a first write.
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

QString UserSeriesSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + '/' +
           QString::fromLatin1(SettingsFileName);
}

void MakeUserSeriesFolder() {
    const QString folder = QFileInfo(UserSeriesSettingsPath()).absolutePath();
    // mkpath also makes missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw vcl::EFileError(ToLocalMessage(
            QCoreApplication::translate("app::UserSettings", "Cannot make the folder \"%1\"").arg(folder)));
}

} // namespace app
