#pragma once
// A consistent copy of a live SQLite database, taken with the library's online backup.

#include <string>

namespace orbalt::backup {

// Copies `database` into a new file in the temporary folder and returns an open read-only
// descriptor of that copy (already unlinked, so nothing is left behind), or -1 with `error` set.
// Writers of the database may go on meanwhile; the copy is one committed state.
int snapshotSqliteDatabase(std::string const& database, std::string& error);

} // namespace orbalt::backup
