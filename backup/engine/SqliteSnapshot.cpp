#include "SqliteSnapshot.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace orbalt::backup {

namespace {

std::string tempFolder()
{
    char const* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

void removeWithSidecars(std::string const& path)
{
    for (char const* suffix : {"", "-journal", "-wal", "-shm"})
        ::unlink((path + suffix).c_str());
}

} // namespace

int snapshotSqliteDatabase(std::string const& database, std::string& error)
{
    std::string temp = tempFolder() + "/orbalt-snapshot-XXXXXX";
    int tfd = mkstemp(temp.data());
    if (tfd < 0) {
        error = "cannot create a temporary file";
        return -1;
    }
    ::close(tfd);

    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    int rc = sqlite3_open_v2(database.c_str(), &src, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(temp.c_str(), &dst, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(src, 10000);
        if (sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main")) {
            // One step copies every page under one read transaction: a single committed state.
            // A writer holding the file exclusively (rollback journal) makes it retry a while.
            auto const giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                if (std::chrono::steady_clock::now() > giveUp)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            sqlite3_backup_finish(b);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        } else {
            rc = sqlite3_errcode(dst);
        }
    }
    if (rc != SQLITE_OK)
        error = sqlite3_errstr(rc);
    sqlite3_close(dst);
    sqlite3_close(src);

    int fd = rc == SQLITE_OK ? ::open(temp.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    removeWithSidecars(temp);
    return fd;
}

} // namespace orbalt::backup
