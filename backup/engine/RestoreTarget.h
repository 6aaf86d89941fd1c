#pragma once
// Where an archived name is restored, and opening it so that nothing outside the target is
// written: names with "..", links inside a restore folder and links as the target are refused.

#include <string>
#include <vector>

namespace orbalt::backup {

struct RestoreTarget {
    std::string path;                 // the file to write (for messages and OnRestoreFile)
    std::string base;                 // created and entered as it is (the user's own folder)
    std::vector<std::string> below;   // parts under base, each entered without following links
    std::string refusal;              // non-empty: the name must not be restored; why
    bool outside = false;             // refused because it lies outside the restore root
};

// Maps a stored name. Stored names are full paths as their platform wrote them: "/data/a.db"
// here, "c:\data\a.db" from Windows (backslashes, drive letter). restoreFolder empty: the stored
// path itself, which must be a full path of this platform. Otherwise the folder plus the stored
// path below its root (fullPath) or plus the last part only. A stored path restored as it is
// must lie inside `root` when one is given; the parts below the root are then entered without
// following links.
RestoreTarget mapRestoreTarget(std::string const& storedName, std::string const& restoreFolder, bool fullPath,
                               std::string const& root = {});

// Why opening the target would be refused for a link or file in the way, or empty; touches nothing.
std::string linkInTheWay(RestoreTarget const& target);

// A target a handler chose: its folder is taken as it is, the file itself must not be a link.
RestoreTarget plainRestoreTarget(std::string const& path);

// An output file being restored: written to a new file beside the target and put in its place
// by commit(), so an interrupted restore leaves the old file whole and a hard link of the old
// file elsewhere is never written through. A SQLite database must pass its quick check first,
// is not put over a database in use, and takes the old file's -wal, -shm and -journal away
// with it: a stale journal must never be applied to the new file.
class RestoreOutput {
public:
    RestoreOutput() = default;
    RestoreOutput(RestoreOutput const&) = delete;
    RestoreOutput& operator=(RestoreOutput const&) = delete;
    ~RestoreOutput();   // abandons an uncommitted file

    // False with `refusal` set for a link in the way, with folderBlocked() when a plain file
    // stands where a folder must be made, or with errno for other failures.
    bool open(RestoreTarget const& target, std::string& refusal);
    bool folderBlocked() const { return m_blocked; }
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    bool write(void const* data, size_t n);
    bool setStamp(uint32_t dosStamp);
    enum class Refused { No, InUse, Damaged };
    // False with errno, or with `refused` and `why` set; the old file is then left as it was.
    bool commit(std::string const& host, Refused& refused, std::string& why);
    void abandon();

private:
    int m_dirFd = -1;
    int m_fd = -1;
    bool m_blocked = false;
    std::string m_name, m_tempName;
};

} // namespace orbalt::backup
