#pragma once
// The "archive attribute" of a file on a file system that has none: a file needs archiving until
// a backup records the modification time and size it archived. The record lives in the extended
// attribute user.orbalt.archive; where the file system (or the file's permissions) refuse that,
// in a small state file. Without a state file such a file simply stays flagged.

#include <map>
#include <string>
#include <sys/stat.h>

namespace orbalt::backup {

class ArchiveFlags {
public:
    static constexpr char const* kAttributeName = "user.orbalt.archive";

    // stateFile: where records go when the extended attribute cannot be used; empty: nowhere.
    // useAttribute false keeps every record in the state file.
    explicit ArchiveFlags(std::string stateFile, bool useAttribute = true);

    // True when the file changed since a backup last archived it (or was never archived).
    bool isSet(std::string const& path, struct stat const& st);
    // Records st (taken when the file was opened for the backup) as archived.
    void clear(std::string const& path, struct stat const& st);
    // Writes the state file if a record went there.
    bool save();

    std::string const& stateFile() const { return m_stateFile; }

private:
    static std::string recordOf(struct stat const& st);
    void load();

    std::string m_stateFile;
    bool m_useAttribute;
    bool m_loaded = false;
    bool m_dirty = false;
    std::map<std::string, std::string> m_records;   // path -> record
};

} // namespace orbalt::backup
