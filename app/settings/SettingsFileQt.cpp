// The QString form of the durable file replacement, for the outputs of the
// window and the command line.
#include "app/settings/SettingsFile.h"

#include "platform/FileReplace.h"
#include "platform/SysUtils.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace app {

void WriteFileReplacing(const QString& path, const QByteArray& bytes, const char* what) {
    vcl::WriteFileReplacing(QFile::encodeName(path).toStdString(),
                            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                            vcl::Tr("vcl::FileReplace", what), vcl::TTargets::FilesAndDevices);
}

} // namespace app
