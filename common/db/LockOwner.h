#pragma once
// Who holds a record lock, and whether that owner still lives. Plain C++: the backup program,
// which links no database layer, judges the lock rows of a database file by the same rule.

#include <cstdint>
#include <string>

namespace orbalt::db {

struct LockOwner {
    std::string host;
    int64_t pid = 0;
    int64_t pstart = 0;      // the process's start time, tells a live owner from a reused pid
    int64_t heartbeat = 0;   // seconds since the epoch, refreshed while the owner runs
};

inline constexpr int kLockHeartbeatSeconds = 30;
inline constexpr int kLockExpirySeconds = 120;

// Start time of a process (clock ticks since boot), or -1 when there is no such process.
int64_t processStart(int64_t pid);

// An owner on this host is dead when its process is gone or its pid now names another process;
// an owner on another host when its heartbeat is older than the expiry.
bool lockOwnerIsDead(LockOwner const& owner, std::string const& thisHost, int64_t nowSeconds);

} // namespace orbalt::db
