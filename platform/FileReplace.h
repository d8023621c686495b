// Durable replacement of a file: the new content is written beside the
// target under a temporary name, checked, synced and renamed over it, so the
// target holds either its old content or the whole new one, also after a
// crash or a power cut.
#pragma once

#include "platform/TemporaryFiles.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vcl {

// The file a path finally names: symlinks are followed (relative ones from
// their own folder) as far as they go; a missing last target is returned as
// it would be created. Absolute. Raises EFileError on a loop of links or a
// folder that cannot be searched: what, translated, with %1 the path and %2
// the reason (as in "Cannot read the settings file \"%1\": %2").
std::string FinalTarget(const std::string& path, const std::string& what);

// Why path must not be replaced or read as a file: "" for a regular file or
// a missing one, otherwise "it is a folder, not a file", "it is a FIFO, not
// a file" and so on. Looks at the path itself (lstat), not through a link.
std::string NotAFileReason(const std::string& path);

// What a replacement may write to besides a regular file.
enum class TTargets : std::uint8_t {
    Files,
    // Outputs: a character device that is no terminal (/dev/null) is
    // written straight through, as a shell's redirection would.
    FilesAndDevices,
};

class TFileReplace {
public:
    // Opens a temporary file beside the final target of path. Refuses
    // (EFileError "Cannot write <what> \"<abs path>\": <reason>") a target
    // that exists and is not a regular file, one the user may not write
    // (replacing it through a writable folder would take it over), and a
    // folder that cannot take the temporary file. what comes translated, in
    // the locale's encoding, as the messages are. The temporary file is
    // removed on a signal too (see InstallTemporaryFileCleanup).
    TFileReplace(const std::string& path, const std::string& what, TTargets targets = TTargets::Files);
    // Without Commit the temporary file goes and the target stays as it was.
    ~TFileReplace();
    TFileReplace(const TFileReplace&) = delete;
    TFileReplace& operator=(const TFileReplace&) = delete;

    // Buffered; every byte is checked, failures raise EFileError (full disk,
    // file size limit) and the target stays untouched.
    void Write(const char* data, std::size_t size);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }

    // Flushes, syncs, gives the file the replaced file's mode and owner (a
    // new file 0666 & ~umask), renames it over the target and syncs the
    // folder. Raises EFileError; after a failed sync of the folder the new
    // content may already stand.
    void Commit();

    bool Committed() const { return FCommitted; }
    // The file replaced: the final target, absolute.
    const std::string& Target() const { return FTarget; }
    // Accepted so far, buffered or written.
    std::size_t BytesWritten() const { return FWritten + FBuffer.size(); }

private:
    [[noreturn]] void Fail(const std::string& reason) const;
    void Flush();
    void WriteOut(const char* data, std::size_t size);
    void Discard() noexcept;

    std::string FWhat;
    std::string FShown; // the path as given, absolute, for messages
    std::string FTarget;
    std::string FTemp;
    TTemporaryPath FTempHeld;
    int FFd = -1;
    bool FDevice = false; // written straight through
    bool FExisted = false;
    mode_t FMode = 0;
    uid_t FUid = 0;
    gid_t FGid = 0;
    bool FCommitted = false;
    std::size_t FWritten = 0;
    std::string FBuffer;
};

// The whole content at once, through TFileReplace.
void WriteFileReplacing(const std::string& path, std::string_view bytes, const std::string& what,
                        TTargets targets = TTargets::Files);

} // namespace vcl
