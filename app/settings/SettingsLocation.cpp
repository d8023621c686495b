#include "app/settings/SettingsLocation.h"

#include "app/settings/SettingsFile.h"
#include "platform/SysUtils.h"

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
    if (!QDir().mkpath(folder))
        throw vcl::EFileError(vcl::Format("Cannot make the folder \"%s\"", folder.toLocal8Bit().constData()));
}

} // namespace app
