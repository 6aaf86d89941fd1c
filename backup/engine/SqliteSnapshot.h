#pragma once
// A consistent read of a live SQLite database: one committed state, while writers may go on.

#include <cstdint>
#include <string>
#include <sys/types.h>

struct sqlite3;
struct sqlite3_file;

namespace orbalt::backup {

class SqliteSnapshot {
public:
    SqliteSnapshot() = default;
    ~SqliteSnapshot();
    SqliteSnapshot(SqliteSnapshot const&) = delete;
    SqliteSnapshot& operator=(SqliteSnapshot const&) = delete;

    // False with `error` set when no consistent state can be had. A database with a write-ahead
    // log whose frames are all in its file (after a passive checkpoint, when the file may be
    // written) is read in place under a read transaction kept until the end: writers only append
    // to the log meanwhile, and neither memory nor the temporary folder grows with its size. Any
    // other is first copied into the temporary folder (the copy is already unlinked, so nothing
    // is left behind): a reader kept on a rollback journal would hold every writer out.
    bool open(std::string const& database, std::string& error);
    // The bytes the snapshot holds, once open.
    int64_t size() const { return m_size; }
    // Like read(2): the bytes read, 0 at the end, -1 on a failure.
    ssize_t read(uint8_t* buffer, size_t length);

private:
    bool readInPlace(std::string const& database);
    bool copyAsItStands(int fd);
    void close();

    std::string m_database;
    bool m_madeSidecars = false;      // the database had no -wal/-shm before this read
    sqlite3* m_db = nullptr;
    sqlite3_file* m_file = nullptr;   // read in place: the connection's own handle
    int64_t m_size = 0;
    int64_t m_at = 0;
    int m_fd = -1;                    // or the copy
};

} // namespace orbalt::backup
