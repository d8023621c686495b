#include "app/settings/SettingsFile.h"

#include "platform/SysUtils.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace app {

std::array<char, SettingsFileSize> EncodeSettings(const SheetSettings& record, const vcl::TFont& font) {
    std::array<char, SettingsFileSize> bytes{};
    const LOGFONTA lf = LogFontOf(font);
    std::memcpy(bytes.data(), &record, sizeof record);
    std::memcpy(bytes.data() + sizeof record, &lf, sizeof lf);
    return bytes;
}

bool ReadSettingsFile(const QString& path, SheetSettings& record, std::optional<vcl::TFont>& font) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Never more than the two records is read, whatever lies on disk.
    const qint64 got = file.read(reinterpret_cast<char*>(&record), sizeof record);
    if (got == static_cast<qint64>(sizeof record)) {
        LOGFONTA lf{};
        if (file.read(reinterpret_cast<char*>(&lf), sizeof lf) == static_cast<qint64>(sizeof lf))
            font = FontOfLogFont(lf);
    }
    return true;
}

void WriteFileReplacing(const QString& path, const QByteArray& bytes, const char* what) {
    const QFileInfo info(path);
    auto fail = [&](const std::string& reason) {
        throw vcl::EFileError(vcl::Format("Cannot write %s \"%s\": %s", what,
                                          info.absoluteFilePath().toLatin1().constData(), reason.c_str()));
    };
    if (info.isDir()) fail("a folder of that name is in the way");
    // Qt's own save file reports success after a short write, so the
    // writing is done here, every byte checked.
    const std::string target = QFile::encodeName(info.absoluteFilePath()).toStdString();
    std::string temp = QFile::encodeName(info.absolutePath() + "/." + info.fileName()).toStdString() + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) fail(std::strerror(errno));
    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        fail(std::strerror(error));
    };
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) abandon(errno);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) abandon(n < 0 ? errno : EIO);
        data += n;
        left -= n;
    }
    if (::fsync(fd) != 0) abandon(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        fail(std::strerror(error));
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        fail(std::strerror(error));
    }
}

void WriteSettingsFile(const QString& path, const SheetSettings& record, const vcl::TFont& font) {
    const auto bytes = EncodeSettings(record, font);
    WriteFileReplacing(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "the settings file");
}

} // namespace app
