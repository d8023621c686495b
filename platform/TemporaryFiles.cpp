#include "platform/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace vcl {

namespace {

// A run holds a few at once: a PDF's and a settings file's replacements,
// a queue's job, the folder of a job for standard output.
constexpr int Slots = 32;

enum State : int { Free, Writing, Ready, Claimed };

struct TSlot {
    std::atomic<int> state{Free};
    TTemporaryPath::Kind kind = TTemporaryPath::File;
    char path[PATH_MAX];
};

TSlot Registry[Slots];

void RemoveKind(TTemporaryPath::Kind kind) noexcept {
    for (TSlot& slot : Registry) {
        int ready = Ready;
        if (slot.kind != kind || !slot.state.compare_exchange_strong(ready, Claimed)) continue;
        if (kind == TTemporaryPath::File)
            (void)::unlink(slot.path);
        else
            (void)::rmdir(slot.path);
        slot.state.store(Free);
    }
}

sigset_t CleanupSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&set, signal);
    return set;
}

void OnSignal(int signal) {
    const int saved = errno;
    RemoveTemporaryPaths();
    // Ends the program as the signal would have, once this handler returns
    // and the signal is no longer blocked.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
    errno = saved;
}

} // namespace

void RemoveTemporaryPaths() noexcept {
    RemoveKind(TTemporaryPath::File);
    RemoveKind(TTemporaryPath::Folder);
}

void InstallTemporaryFileCleanup() {
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnSignal;
        // Every cleanup signal waits while one is handled.
        action.sa_mask = CleanupSignals();
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

TCleanupSignalsHeld::TCleanupSignalsHeld() {
    const sigset_t set = CleanupSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, &FPrevious);
}

TCleanupSignalsHeld::~TCleanupSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &FPrevious, nullptr); }

TTemporaryPath::TTemporaryPath(const std::string& path, Kind kind) {
    if (path.empty() || path.size() >= PATH_MAX) return;
    for (int i = 0; i < Slots; ++i) {
        int free = Free;
        if (!Registry[i].state.compare_exchange_strong(free, Writing)) continue;
        Registry[i].kind = kind;
        std::memcpy(Registry[i].path, path.c_str(), path.size() + 1);
        Registry[i].state.store(Ready);
        FSlot = i;
        return;
    }
}

TTemporaryPath& TTemporaryPath::operator=(TTemporaryPath&& other) noexcept {
    if (this != &other) {
        Release();
        FSlot = other.FSlot;
        other.FSlot = -1;
    }
    return *this;
}

void TTemporaryPath::Release() noexcept {
    if (FSlot < 0) return;
    // A handler that has claimed the slot is removing the path already.
    int ready = Ready;
    Registry[FSlot].state.compare_exchange_strong(ready, Free);
    FSlot = -1;
}

} // namespace vcl
