#pragma once
// Building the backup list: the engine's file patterns expanded into full paths.

#include <string>
#include <string_view>
#include <vector>

namespace orbalt::backup {

class ArchiveFlags;

struct ListedFile {
    std::string path;     // full path, as stored in the archive
    bool sqlite = false;  // a SQLite database: archived as a snapshot, its -wal/-shm/-journal left out
};

struct ListRules {
    bool incrementalOnly = false;  // only files whose archive flag is set
    std::string archivePath;       // never listed, nor its further volumes
    std::string stateFile;         // the archive-flag state file, never listed
};

// Each text is a file name or a wildcard pattern ("DIR/*.db"), optionally followed by " /s" to
// take the subfolders too (depth first, subfolders before the files of a folder, names in byte
// order). Only regular files are listed; links and special files are left out. A file is listed
// once, in the order it was first matched.
std::vector<ListedFile> buildBackupList(std::vector<std::string> const& patterns, ListRules const& rules,
                                        ArchiveFlags& flags);

// DOS-style match, ASCII letters without regard to case: '*' any run, '?' one character;
// a pattern ending in ".*" also matches the name without any extension ("*.*" matches all).
bool matchesWildcard(std::string_view pattern, std::string_view name);

bool isSqliteDatabase(std::string const& path);

} // namespace orbalt::backup
