#include "LiveDatabase.h"

#include "FileList.h"
#include "db/LockOwner.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalt::backup {

namespace {

// The unix VFS's lock bytes: the database file's pending, reserved and shared bytes, and the
// "dead-man switch" byte of the -shm file that every connection in WAL mode holds shared.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kLockBytes = 2 + 510;
constexpr off_t kShmDeadManSwitch = 120 + 8;

// The process that holds any lock on the byte range, or 0. Our own locks are not reported,
// and none are taken: the descriptor is only asked.
pid_t lockHolder(std::string const& path, off_t start, off_t length)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    pid_t holder = fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK ? (fl.l_pid > 0 ? fl.l_pid : -1) : 0;
    ::close(fd);
    return holder;
}

std::string processText(pid_t pid)
{
    return pid > 0 ? "process " + std::to_string(pid) : "another process";
}

// The first lock of the RecordLocks table whose owner still runs, as text, or empty.
std::string liveRecordLock(std::string const& path, std::string const& host)
{
    // Without a journal the file alone is the whole state: read as immutable, it takes no lock
    // and leaves no -wal or -shm behind.
    struct stat wal;
    bool const fileAlone = ::stat((path + "-wal").c_str(), &wal) != 0 || wal.st_size == 0;
    std::string uri = "file:";
    for (char c : path)
        uri += c == '%' ? "%25" : c == '?' ? "%3f" : c == '#' ? "%23" : std::string(1, c);
    if (fileAlone)
        uri += "?immutable=1";
    sqlite3* db = nullptr;
    std::string found;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT TableName, RecKey, Host, Pid, PStart, Heartbeat FROM RecordLocks", -1, &st,
                               nullptr)
            == SQLITE_OK) {
            while (found.empty() && sqlite3_step(st) == SQLITE_ROW) {
                auto text = [&](int i) {
                    auto const* t = sqlite3_column_text(st, i);
                    return t ? std::string(reinterpret_cast<char const*>(t)) : std::string();
                };
                db::LockOwner const owner{text(2), sqlite3_column_int64(st, 3), sqlite3_column_int64(st, 4),
                                          sqlite3_column_int64(st, 5)};
                if (!db::lockOwnerIsDead(owner, host, int64_t(std::time(nullptr))))
                    found = "a record of " + text(0) + " is locked by a running program on " + owner.host + " ("
                        + processText(pid_t(owner.pid)) + ")";
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return found;
}

void removeSidecars(std::string const& path)
{
    for (char const* suffix : {"-wal", "-shm", "-journal"})
        ::unlink((path + suffix).c_str());
}

} // namespace

std::string hostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string databaseInUse(std::string const& path, std::string const& host)
{
    if (!isSqliteDatabase(path))
        return {};
    if (pid_t pid = lockHolder(path + "-shm", kShmDeadManSwitch, 1))
        return "open in " + processText(pid);
    if (pid_t pid = lockHolder(path, kPendingByte, kLockBytes))
        return "open in " + processText(pid);
    return liveRecordLock(path, host);
}

std::string databaseProblem(std::string const& path)
{
    sqlite3* db = nullptr;
    std::string problem;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(5)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            auto const* t = reinterpret_cast<char const*>(sqlite3_column_text(st, 0));
            std::string line = t ? t : "";
            if (line != "ok")
                problem += (problem.empty() ? "" : "; ") + line;
        }
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK && problem.empty())
        problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_finalize(st);
    sqlite3_close(db);
    removeSidecars(path);
    return problem;
}

} // namespace orbalt::backup
