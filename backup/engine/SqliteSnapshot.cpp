#include "SqliteSnapshot.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orbalt::backup {

namespace {

constexpr off_t kWalHeaderBytes = 32;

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

bool writeAll(int fd, uint8_t const* p, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w, n -= size_t(w);
    }
    return true;
}

// One step copies every page under one read transaction: a single committed state. A writer
// holding the file exclusively (rollback journal) makes it retry a while.
int copyPageByPage(sqlite3* src, std::string const& temp)
{
    sqlite3* dst = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &dst, SQLITE_OPEN_READWRITE, nullptr);
    // The copy is a throw-away file: no journal, and no waiting for the disk on each commit.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(dst, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        if (sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main")) {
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
    sqlite3_close(dst);
    return rc;
}

// Whether every committed frame of the log is in the database file. Asked of a second connection
// while a read transaction is open: the reader sees the newest commit then, and no checkpoint
// writes past a reader's mark into the file, so the file alone stays its state. A passive
// checkpoint moves frames over without waiting for anyone; it needs the file writable.
bool logAllInFile(std::string const& database)
{
    sqlite3* db = nullptr;
    int inLog = -1, inFile = -1;
    // A first read opens the log; till then the connection knows no log to checkpoint.
    bool const yes = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &inLog, &inFile) == SQLITE_OK
        && inLog >= 0 && inLog == inFile;
    sqlite3_close(db);
    return yes;
}

int64_t pragmaNumber(sqlite3* db, char const* sql)
{
    sqlite3_stmt* st = nullptr;
    int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return value;
}

bool exists(std::string const& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A read-only connection that closes last cannot remove the log and its shared-memory file,
// so a database that had neither would keep two empty ones. A connection that may write,
// closed last, checkpoints and removes them; while a program has the database open they stay,
// being that program's.
void removeOwnSidecars(std::string const& database)
{
    if (!exists(database + "-wal") && !exists(database + "-shm"))
        return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

SqliteSnapshot::~SqliteSnapshot() { close(); }

void SqliteSnapshot::close()
{
    if (m_db) {
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        if (m_madeSidecars)
            removeOwnSidecars(m_database);
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_db = nullptr;
    m_file = nullptr;
    m_fd = -1;
}

bool SqliteSnapshot::open(std::string const& database, std::string& error)
{
    close();
    m_at = 0;
    m_database = database;
    m_madeSidecars = !exists(database + "-wal") && !exists(database + "-shm");
    int rc = sqlite3_open_v2(database.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(m_db, 10000);
        if (readInPlace(database))
            return true;
    }

    std::string temp = tempFolder() + "/orbalt-snapshot-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot create a temporary file";
        close();
        return false;
    }
    // The open read transaction, if any, holds a rollback journal's writers out of the file.
    bool const copied = m_file && copyAsItStands(fd);
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (!copied && ::ftruncate(fd, 0) == 0 && rc == SQLITE_OK)
        rc = copyPageByPage(m_db, temp);
    sqlite3_close(m_db);
    m_db = nullptr;
    m_file = nullptr;
    if (m_madeSidecars)
        removeOwnSidecars(database);
    struct stat st;
    if ((copied || rc == SQLITE_OK) && ::fstat(fd, &st) == 0 && ::lseek(fd, 0, SEEK_SET) == 0) {
        m_fd = fd;
        m_size = st.st_size;
    } else {
        ::close(fd);
        error = sqlite3_errstr(rc == SQLITE_OK ? SQLITE_IOERR : rc);
    }
    removeWithSidecars(temp);
    return m_fd >= 0;
}

// Under a read transaction the file as it stands is the committed state the transaction sees
// when the database keeps a rollback journal (the shared lock keeps writers out of the file) or
// a write-ahead log whose frames are all in the file (see logAllInFile). Returns true when it is
// to be read in place: the log case, where writers go on meanwhile. Reads go through the
// connection's own handle: closing another descriptor of the file would drop the connection's
// locks.
bool SqliteSnapshot::readInPlace(std::string const& database)
{
    if (sqlite3_exec(m_db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // Frames are moved into the file before its size and header are read: a young database may
    // have nothing but its log yet.
    struct stat st;
    bool const frames = ::stat((database + "-wal").c_str(), &st) == 0 && st.st_size > kWalHeaderBytes;
    bool const fileAlone = !frames || logAllInFile(database);
    uint8_t head[100];
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &m_file) != SQLITE_OK || !m_file
        || !m_file->pMethods || m_file->pMethods->xFileSize(m_file, &size) != SQLITE_OK || size < sqlite3_int64(sizeof head)
        || m_file->pMethods->xRead(m_file, head, sizeof head, 0) != SQLITE_OK) {
        m_file = nullptr;
        return false;
    }
    m_size = size;
    bool const wal = head[18] == 2 || head[19] == 2;
    if (!wal)
        return false;
    // The state's own size: the file may hold pages past its end.
    int64_t const pages = pragmaNumber(m_db, "PRAGMA page_count"), pageSize = pragmaNumber(m_db, "PRAGMA page_size");
    if (!fileAlone || pages < 0 || pageSize <= 0 || pages * pageSize > size) {
        m_file = nullptr;
        return false;
    }
    m_size = pages * pageSize;
    return true;
}

bool SqliteSnapshot::copyAsItStands(int fd)
{
    std::vector<uint8_t> buffer(1 << 20);
    for (ssize_t n; (n = read(buffer.data(), buffer.size())) != 0;)
        if (n < 0 || !writeAll(fd, buffer.data(), size_t(n)))
            return false;
    m_at = 0;
    return true;
}

ssize_t SqliteSnapshot::read(uint8_t* buffer, size_t length)
{
    size_t const n = size_t(std::min<int64_t>(int64_t(length), m_size - m_at));
    if (n == 0)
        return 0;
    if (m_file) {
        if (m_file->pMethods->xRead(m_file, buffer, int(n), m_at) != SQLITE_OK)
            return -1;
    } else {
        for (size_t got = 0; got < n;) {
            ssize_t r = ::read(m_fd, buffer + got, n - got);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return -1;
            got += size_t(r);
        }
    }
    m_at += int64_t(n);
    return ssize_t(n);
}

} // namespace orbalt::backup
