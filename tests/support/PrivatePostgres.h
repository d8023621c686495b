// A private PostgreSQL server for database tests: its own cluster in a
// temporary folder, reached only through a Unix socket in that folder (no
// network). As root the server runs as the unprivileged account "postgres",
// since PostgreSQL refuses to run as root.
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <string>

namespace testsupport {

class PrivatePostgres {
public:
    // Makes the cluster and starts the server. When that fails, Available()
    // is false and Reason() says why.
    PrivatePostgres();
    // Stops the server and removes its folder.
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    bool Available() const { return FPid > 0; }
    const std::string& Reason() const { return FReason; }
    const std::string& Folder() const { return FDir; }
    // A postgresql:// address of the server's database "postgres".
    std::string Address() const;

    // Kills the server and every process of it at once, as a crash would.
    void Kill();
    // Starts it again on the same cluster (after Kill: with crash recovery)
    // and waits until it answers. False with Reason() on failure.
    bool Start();

private:
    bool Make();
    std::string LogTail() const;

    std::string FDir;
    std::string FBin; // the folder of initdb and postgres
    std::string FReason;
    pid_t FPid = -1;
    uid_t FUid = 0;
    gid_t FGid = 0;
};

// In a test body: skips when no private server could start, but fails under
// CI, where a missing server is a broken set-up.
#define VANTREL_REQUIRE_POSTGRES(pg)                                                                                   \
    do {                                                                                                               \
        if (!(pg).Available()) {                                                                                       \
            if (std::getenv("CI")) FAIL() << "private PostgreSQL unavailable: " << (pg).Reason();                      \
            GTEST_SKIP() << "private PostgreSQL unavailable: " << (pg).Reason();                                       \
        }                                                                                                              \
    } while (0)

} // namespace testsupport
