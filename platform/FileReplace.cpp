#include "platform/FileReplace.h"

#include "platform/LocaleText.h"
#include "platform/SysUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vcl {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;
constexpr int MaxLinkHops = 40; // the kernel's own limit

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// umask() can only be read by setting it, which races with other threads
// creating files; the kernel also shows it here.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

std::string FinalTarget(const std::string& path, const std::string& what) {
    std::string current = Absolute(path);
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            // Missing: it will be made here (a missing folder fails then).
            if (errno == ENOENT || errno == ENOTDIR) return current;
            throw EFileError(Fill(what, {PathText(Absolute(path)), SystemErrorText(errno)}));
        }
        if (!S_ISLNK(st.st_mode)) return current;
        if (hops == MaxLinkHops) throw EFileError(Fill(what, {PathText(Absolute(path)), SystemErrorText(ELOOP)}));
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n < 0) throw EFileError(Fill(what, {PathText(Absolute(path)), SystemErrorText(errno)}));
        link.resize(static_cast<std::size_t>(n));
        current = link.starts_with('/') ? link : FolderOf(current) + "/" + link;
    }
}

std::string NotAFileReason(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? "" : SystemErrorText(errno);
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return Tr("vcl::FileReplace", "it is a folder, not a file");
    if (S_ISFIFO(st.st_mode)) return Tr("vcl::FileReplace", "it is a FIFO (named pipe), not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return Tr("vcl::FileReplace", "it is a device, not a file");
    if (S_ISSOCK(st.st_mode)) return Tr("vcl::FileReplace", "it is a socket, not a file");
    if (S_ISLNK(st.st_mode)) return Tr("vcl::FileReplace", "it is a symbolic link");
    return Tr("vcl::FileReplace", "it is not a regular file");
}

TFileReplace::TFileReplace(const std::string& path, const std::string& what, TTargets targets)
    : FWhat(what), FShown(Absolute(path)),
      // The what goes in now; %1 and %2 stay for FinalTarget's path and reason.
      FTarget(FinalTarget(path, Fill(Tr("vcl::FileReplace", "Cannot write %1 \"%2\": %3"), {what, "%1", "%2"}))) {
    struct stat st {};
    if (::lstat(FTarget.c_str(), &st) == 0) {
        if (S_ISCHR(st.st_mode) && targets == TTargets::FilesAndDevices) {
            FFd = ::open(FTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (FFd < 0) Fail(SystemErrorText(errno));
            if (::isatty(FFd) == 1) {
                ::close(FFd);
                FFd = -1;
                Fail(Tr("vcl::FileReplace", "it is a terminal"));
            }
            FDevice = true;
            FBuffer.reserve(BufferSize);
            return;
        }
        if (!S_ISREG(st.st_mode)) Fail(NotAFileReason(FTarget));
        // The rename would replace it all the same, and make it the writer's.
        if (::faccessat(AT_FDCWD, FTarget.c_str(), W_OK, AT_EACCESS) != 0) Fail(SystemErrorText(errno));
        FExisted = true;
        FMode = st.st_mode & 07777;
        FUid = st.st_uid;
        FGid = st.st_gid;
    } else if (errno != ENOENT) {
        Fail(SystemErrorText(errno));
    }
    // Beside the target, so that the rename stays on one file system.
    FTemp = FolderOf(FTarget) + "/." + NameOf(FTarget) + ".XXXXXX";
    const TCleanupSignalsHeld held;
    FFd = ::mkostemp(FTemp.data(), O_CLOEXEC);
    if (FFd < 0) {
        FTemp.clear();
        Fail(SystemErrorText(errno));
    }
    FTempHeld = TTemporaryPath(FTemp);
    FBuffer.reserve(BufferSize);
}

TFileReplace::~TFileReplace() { Discard(); }

void TFileReplace::Fail(const std::string& reason) const {
    // Where a link led is part of the story.
    if (FTarget == FShown)
        throw EFileError(Fill(Tr("vcl::FileReplace", "Cannot write %1 \"%2\": %3"), {FWhat, PathText(FShown), reason}));
    throw EFileError(Fill(Tr("vcl::FileReplace", "Cannot write %1 \"%2\" (a link to \"%3\"): %4"),
                          {FWhat, PathText(FShown), PathText(FTarget), reason}));
}

void TFileReplace::Discard() noexcept {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
    if (!FTemp.empty()) ::unlink(FTemp.c_str());
    FTemp.clear();
    FTempHeld.Release();
    FBuffer.clear();
}

void TFileReplace::Write(const char* data, std::size_t size) {
    if (FFd < 0)
        Fail(FCommitted ? Tr("vcl::FileReplace", "already written")
                        : Tr("vcl::FileReplace", "abandoned after an earlier error"));
    if (FBuffer.size() + size <= BufferSize) {
        FBuffer.append(data, size);
        return;
    }
    Flush();
    if (size < BufferSize)
        FBuffer.append(data, size);
    else
        WriteOut(data, size); // a large piece goes through as it is
}

void TFileReplace::Flush() {
    WriteOut(FBuffer.data(), FBuffer.size());
    FBuffer.clear();
}

void TFileReplace::WriteOut(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(FFd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // With SIGXFSZ ignored a file size limit shows as EFBIG here.
            const int error = n < 0 ? errno : EIO;
            Discard();
            Fail(SystemErrorText(error));
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        FWritten += static_cast<std::size_t>(n);
    }
}

void TFileReplace::Commit() {
    if (FFd < 0)
        Fail(FCommitted ? Tr("vcl::FileReplace", "already written")
                        : Tr("vcl::FileReplace", "abandoned after an earlier error"));
    Flush();
    auto abandon = [this](int error) {
        Discard();
        Fail(SystemErrorText(error));
    };
    if (FDevice) {
        const int fd = FFd;
        FFd = -1;
        if (::close(fd) != 0) abandon(errno);
        FCommitted = true;
        return;
    }
    if (FExisted) {
        // Owner first: a change of owner clears set-id bits that the mode
        // then restores. Only root can give a file away; the group is kept
        // where the writer belongs to it, and otherwise the file becomes the
        // writer's, as with any save by rename.
        struct stat st {};
        if (::fstat(FFd, &st) == 0 && (st.st_uid != FUid || st.st_gid != FGid)) {
            if (::fchown(FFd, FUid, FGid) != 0) (void)::fchown(FFd, static_cast<uid_t>(-1), FGid);
        }
        if (::fchmod(FFd, FMode) != 0) abandon(errno);
    } else if (::fchmod(FFd, 0666 & ~CurrentUmask()) != 0) {
        abandon(errno);
    }
    if (::fsync(FFd) != 0) abandon(errno);
    const int fd = FFd;
    FFd = -1;
    if (::close(fd) != 0) abandon(errno);
    if (std::rename(FTemp.c_str(), FTarget.c_str()) != 0) abandon(errno);
    FTemp.clear();
    FTempHeld.Release();
    FCommitted = true;
    // The rename itself lives in the folder.
    const int dir = ::open(FolderOf(FTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) Fail(Fill(Tr("vcl::FileReplace", "its folder cannot be synced: %1"), {SystemErrorText(errno)}));
    const int synced = ::fsync(dir);
    const int error = errno;
    ::close(dir);
    // Some file systems cannot sync a folder and say so with EINVAL.
    if (synced != 0 && error != EINVAL)
        Fail(Fill(Tr("vcl::FileReplace", "its folder cannot be synced: %1"), {SystemErrorText(error)}));
}

void WriteFileReplacing(const std::string& path, std::string_view bytes, const std::string& what, TTargets targets) {
    TFileReplace file(path, what, targets);
    file.Write(bytes);
    file.Commit();
}

} // namespace vcl
