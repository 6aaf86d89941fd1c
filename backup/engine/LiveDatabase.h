#pragma once
// SQLite databases a restore replaces: whether a running program uses one, and whether a
// restored copy is sound before it is put in place.

#include <string>

namespace orbalt::backup {

// Why the database at `path` must not be replaced now, or empty. In use means: another process
// has it open (it holds the shared-memory lock every WAL connection keeps, or a lock on the
// file's lock bytes, as a transaction in rollback-journal mode does), or its RecordLocks table
// holds a lock whose owner still runs. `host` is this machine's name as lock owners record it.
// A missing file or one that is not a database is never in use.
std::string databaseInUse(std::string const& path, std::string const& host);

// The result of `PRAGMA quick_check` on the database at `path` when it is not "ok", or empty.
// Leaves no -wal, -shm or -journal beside it.
std::string databaseProblem(std::string const& path);

// This machine's name, as lock owners record it.
std::string hostName();

} // namespace orbalt::backup
