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
};

// Maps a stored name. Stored names are full paths as their platform wrote them: "/data/a.db"
// here, "c:\data\a.db" from Windows (backslashes, drive letter). restoreFolder empty: the stored
// path itself, which must be a full path of this platform. Otherwise the folder plus the stored
// path below its root (fullPath) or plus the last part only.
RestoreTarget mapRestoreTarget(std::string const& storedName, std::string const& restoreFolder, bool fullPath);

// A target a handler chose: its folder is taken as it is, the file itself must not be a link.
RestoreTarget plainRestoreTarget(std::string const& path);

// An output file being restored: written to a new file beside the target and put in its place
// by commit(), so an interrupted restore leaves the old file whole and a hard link of the old
// file elsewhere is never written through.
class RestoreOutput {
public:
    RestoreOutput() = default;
    RestoreOutput(RestoreOutput const&) = delete;
    RestoreOutput& operator=(RestoreOutput const&) = delete;
    ~RestoreOutput();   // abandons an uncommitted file

    // False with `refusal` set for a link in the way, or with errno for other failures.
    bool open(RestoreTarget const& target, std::string& refusal);
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    bool write(void const* data, size_t n);
    bool setStamp(uint32_t dosStamp);
    bool commit();
    void abandon();

private:
    int m_dirFd = -1;
    int m_fd = -1;
    std::string m_name, m_tempName;
};

} // namespace orbalt::backup
