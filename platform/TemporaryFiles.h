// Temporary files that a signal must not leave behind. Their paths live in
// a fixed registry that a signal handler can walk without allocating or
// locking: it unlinks them, then the signal takes its default course.
#pragma once

#include <csignal>
#include <string>

namespace vcl {

// Handlers for SIGHUP, SIGINT, SIGQUIT and SIGTERM that remove the
// registered paths and then end the program as the signal would have; a
// signal the program was started with ignored (nohup) stays ignored.
// SIGXFSZ and SIGPIPE are ignored, so that a file size limit and a closed
// pipe make a write fail (EFBIG, EPIPE) and are answered as a full disk is,
// instead of killing the program with its files half-written. Once, at the
// start of main.
void InstallTemporaryFileCleanup();

// A path held in the registry while the object lives: a file (unlinked on
// a signal) or a folder (removed after the files, when empty). A full
// registry holds nothing more; the path is then only removed as usual.
class TTemporaryPath {
public:
    enum Kind { File, Folder };
    TTemporaryPath() = default;
    explicit TTemporaryPath(const std::string& path, Kind kind = File);
    ~TTemporaryPath() { Release(); }
    TTemporaryPath(const TTemporaryPath&) = delete;
    TTemporaryPath& operator=(const TTemporaryPath&) = delete;
    TTemporaryPath(TTemporaryPath&& other) noexcept : FSlot(other.FSlot) { other.FSlot = -1; }
    TTemporaryPath& operator=(TTemporaryPath&& other) noexcept;

    // No longer the signal handler's to remove (put in place, or removed).
    void Release() noexcept;
    bool Held() const { return FSlot >= 0; }

private:
    int FSlot = -1;
};

// While it lives, the cleanup signals wait in this thread, so that a file
// made and then registered is never left between the two.
class TCleanupSignalsHeld {
public:
    TCleanupSignalsHeld();
    ~TCleanupSignalsHeld();
    TCleanupSignalsHeld(const TCleanupSignalsHeld&) = delete;
    TCleanupSignalsHeld& operator=(const TCleanupSignalsHeld&) = delete;

private:
    sigset_t FPrevious;
};

// What the handler does, for tests: removes every registered path now.
void RemoveTemporaryPaths() noexcept;

} // namespace vcl
