// The QString forms of the settings file's first readers and writers.
#include "app/settings/SettingsFile.h"

#include "platform/FileReplace.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace app {

bool ReadSettingsFile(const QString& path, SheetSettings& record, std::optional<vcl::TFont>& font) {
    std::optional<LOGFONTA> lf;
    if (!ReadSettingsLeniently(QFile::encodeName(path).toStdString(), record, lf)) return false;
    if (lf) font = FontOfLogFont(*lf);
    return true;
}

void WriteFileReplacing(const QString& path, const QByteArray& bytes, const char* what) {
    vcl::WriteFileReplacing(QFile::encodeName(path).toStdString(),
                            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), what);
}

void WriteSettingsFile(const QString& path, const SheetSettings& record, const vcl::TFont& font) {
    const std::string name = QFile::encodeName(path).toStdString();
    RefuseUnreadableSettings(name);
    WriteSettings(name, EncodeSettings(record, font));
}

} // namespace app
