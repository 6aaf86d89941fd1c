#pragma once
// Building the backup list: the engine's file patterns expanded into full paths.

#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace orbalt::backup {

class ArchiveFlags;

struct ListedFile {
    std::string path;     // full path, as stored in the archive
    bool sqlite = false;  // a SQLite database: archived as a snapshot, its -wal/-shm/-journal left out
};

// The volumes of the archive being written, by device and inode: no path that reaches one,
// through a link or a bind mount, makes the archive read itself. A volume is added when it is
// created; the lock keeps a reader from opening a path between its creation and its adding.
class OwnVolumes {
public:
    std::unique_lock<std::mutex> hold() { return std::unique_lock(m_mutex); }
    void add(struct stat const& st) { m_ids.emplace_back(st.st_dev, st.st_ino); }   // under hold()
    bool contains(struct stat const& st) const                                         // under hold()
    {
        for (auto const& [dev, ino] : m_ids)
            if (dev == st.st_dev && ino == st.st_ino)
                return true;
        return false;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<dev_t, ino_t>> m_ids;
};

struct ListRules {
    bool incrementalOnly = false;        // only files whose archive flag is set
    OwnVolumes* ownVolumes = nullptr;    // never listed
    std::string stateFile;               // the archive-flag state file, never listed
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
