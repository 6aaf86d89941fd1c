/*
 * Keeps a per-file "archived" record, the modification time with nanoseconds and the size, first
 * in an extended attribute and otherwise in a state file of tab-separated lines. The state file is
 * loaded lazily by the first lookup or store that needs it and held in m_records; clear only
 * changes that map, so save must follow the clears for the records to reach the disk. isSet
 * reports a file as needing archiving unless a stored record equals its current one.
 */
#include "ArchiveFlags.h"

#include <cstdio>
#include <fstream>
#include <sys/xattr.h>
#include <unistd.h>

namespace orbalt::backup {

ArchiveFlags::ArchiveFlags(std::string stateFile, bool useAttribute)
    : m_stateFile(std::move(stateFile)), m_useAttribute(useAttribute)
{
}

// Example: mtime 1700000000 s and 5 ns with size 42 give "1700000000.5:42"; a change of either
// time or size makes the records differ.
std::string ArchiveFlags::recordOf(struct stat const& st)
{
    return std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec) + ':'
        + std::to_string(st.st_size);
}

bool ArchiveFlags::isSet(std::string const& path, struct stat const& st)
{
    std::string const want = recordOf(st);
    if (m_useAttribute) {
        char value[96];
        // A record of more than 96 bytes, a missing attribute or a file system without attributes
        // makes getxattr fail, and the state file decides instead.
        ssize_t n = getxattr(path.c_str(), kAttributeName, value, sizeof value);
        // A matching attribute settles it; a differing one still falls through to the state file.
        if (n >= 0 && std::string(value, size_t(n)) == want)
            return false;
    }
    if (m_stateFile.empty())
        return true;
    load();
    auto it = m_records.find(path);
    return it == m_records.end() || it->second != want;
}

void ArchiveFlags::clear(std::string const& path, struct stat const& st)
{
    std::string const record = recordOf(st);
    // Once the attribute is written, the state file is left alone for this file.
    if (m_useAttribute && setxattr(path.c_str(), kAttributeName, record.data(), record.size(), 0) == 0)
        return;
    // A name with a line break cannot be kept in the state file; that file stays flagged.
    if (m_stateFile.empty() || path.find('\n') != std::string::npos)
        return;
    load();
    m_records[path] = record;
    m_dirty = true;
}

void ArchiveFlags::load()
{
    // Loaded at most once per object, even when the file is missing, which simply leaves the map
    // empty.
    if (m_loaded)
        return;
    m_loaded = true;
    std::ifstream in(m_stateFile);
    std::string line;
    while (std::getline(in, line)) {
        auto tab = line.find('\t');
        // Each line is "record<TAB>path"; splitting at the first tab keeps any tabs inside the
        // path, and lines without a tab are ignored.
        if (tab != std::string::npos)
            m_records[line.substr(tab + 1)] = line.substr(0, tab);
    }
}

bool ArchiveFlags::save()
{
    if (!m_dirty)
        return true;
    // Written beside the state file and renamed over it, so the old state file stays whole until
    // the new one is complete.
    std::string const temp = m_stateFile + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (auto const& [path, record] : m_records)
            out << record << '\t' << path << '\n';
        // A failed write returns false with m_dirty still set, so a later save writes the records
        // again.
        if (!out.flush())
            return false;
    }
    if (std::rename(temp.c_str(), m_stateFile.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    m_dirty = false;
    return true;
}

} // namespace orbalt::backup
