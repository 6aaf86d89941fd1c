/*
 * Expands backup patterns into a list of regular-file paths. buildBackupList trims each pattern,
 * splits off a trailing " /s", turns its folder into an absolute normalised path and hands it to a
 * ListBuilder. The builder walks folders through readFolder, matches names with matchesWildcard,
 * and drops repeats, the archive's own volumes, the state file and, in incremental mode, files
 * whose archive flag is clear. take() finally removes the journal files of listed SQLite
 * databases.
 */
#include "FileList.h"

#include "ArchiveFlags.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orbalt::backup {

namespace {

std::string trimmed(std::string_view s)
{
    auto const ws = " \t\r\n";
    auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos)
        return {};
    auto e = s.find_last_not_of(ws);
    // e - b + 1 is the length: "  a b " gives b = 2, e = 4, so "a b".
    return std::string(s.substr(b, e - b + 1));
}

bool globMatch(std::string_view p, std::string_view n)
{
    // starP and starN remember the last '*' and the name position when it was met, for
    // backtracking.
    size_t pi = 0, ni = 0, starP = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || std::tolower((unsigned char)p[pi]) == std::tolower((unsigned char)n[ni]))) {
            ++pi, ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last '*' absorbs one more name character and matching resumes
            // after it: "*b" on "abb" first pairs b with the middle b, then backtracks so it ends
            // on the last one.
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the name.
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

struct DirEntry {
    std::string name;
    struct stat st;
};

std::vector<DirEntry> readFolder(std::string const& dir)
{
    std::vector<DirEntry> out;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return out;
    while (dirent* e = readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        DirEntry entry{e->d_name, {}};
        // AT_SYMLINK_NOFOLLOW describes links themselves, so they are never taken as files or
        // folders; entries whose stat fails are left out.
        if (fstatat(dirfd(d), e->d_name, &entry.st, AT_SYMLINK_NOFOLLOW) == 0)
            out.push_back(std::move(entry));
    }
    closedir(d);
    // Sorting by bytes makes the order independent of readdir's order.
    std::sort(out.begin(), out.end(), [](DirEntry const& a, DirEntry const& b) { return a.name < b.name; });
    return out;
}

std::string joinPath(std::string const& dir, std::string const& name)
{
    // Avoids "//name" under the root.
    return dir == "/" ? dir + name : dir + '/' + name;
}

class ListBuilder {
public:
    ListBuilder(ListRules const& rules, ArchiveFlags& flags) : m_rules(rules), m_flags(flags)
    {
        // Normalised like the pattern folders so addFile's string comparison can match it.
        if (!rules.stateFile.empty())
            m_stateFile = fs::absolute(rules.stateFile).lexically_normal().string();
    }

    void addPattern(std::string const& dir, std::string const& namePattern, bool recursive)
    {
        auto entries = readFolder(dir);
        // Subfolders first, recursively, then the folder's own files.
        if (recursive)
            for (auto const& e : entries)
                if (S_ISDIR(e.st.st_mode))
                    addPattern(joinPath(dir, e.name), namePattern, true);
        for (auto const& e : entries)
            if (S_ISREG(e.st.st_mode) && matchesWildcard(namePattern, e.name))
                addFile(dir, e.name, e.st);
    }

    std::vector<ListedFile> take()
    {
        // The snapshot of a database holds its journal's committed state; a separately copied
        // -wal or -journal from another moment would be replayed over it on the first open.
        std::set<std::string> sidecars;
        for (auto const& f : m_list)
            if (f.sqlite)
                for (char const* suffix : {"-wal", "-shm", "-journal"})
                    sidecars.insert(f.path + suffix);
        // A sidecar is dropped whenever its database is listed, whichever came first.
        std::erase_if(m_list, [&](ListedFile const& f) { return sidecars.count(f.path) != 0; });
        return std::move(m_list);
    }

private:
    void addFile(std::string const& dir, std::string const& name, struct stat const& st)
    {
        std::string path = joinPath(dir, name);
        // m_seen keeps a file at the position of its first match when patterns overlap.
        if (m_seen.count(path) || isOwnVolume(st) || path == m_stateFile)
            return;
        if (m_rules.incrementalOnly && !m_flags.isSet(path, st))
            return;
        m_seen.insert(path);
        m_list.push_back({path, isSqliteDatabase(path)});
    }

    bool isOwnVolume(struct stat const& st) const
    {
        if (!m_rules.ownVolumes)
            return false;
        // The lock is held only for the check, as OwnVolumes requires contains to be called under
        // hold().
        auto lock = m_rules.ownVolumes->hold();
        return m_rules.ownVolumes->contains(st);
    }

    ListRules const& m_rules;
    ArchiveFlags& m_flags;
    std::string m_stateFile;
    std::set<std::string> m_seen;
    std::vector<ListedFile> m_list;
};

} // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name)
{
    if (globMatch(pattern, name))
        return true;
    // "*.*" on "README" fails the first match for want of a dot, then "*" matches the dotless
    // name.
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*"
        && name.find('.') == std::string_view::npos && globMatch(pattern.substr(0, pattern.size() - 2), name);
}

bool isSqliteDatabase(std::string const& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    char head[16];
    // 16 bytes are the text plus its terminating NUL; a shorter file is not a database.
    bool yes = ::read(fd, head, sizeof head) == ssize_t(sizeof head) && std::memcmp(head, "SQLite format 3", 16) == 0;
    ::close(fd);
    return yes;
}

std::vector<ListedFile> buildBackupList(std::vector<std::string> const& patterns, ListRules const& rules,
                                        ArchiveFlags& flags)
{
    ListBuilder builder(rules, flags);
    for (auto const& raw : patterns) {
        // " /s" at the end takes the subfolders. Only at the end, after a blank: on this
        // platform "/s" also begins folder names ("/srv").
        std::string text = trimmed(raw);
        bool recursive = false;
        if (text.size() >= 3 && text[text.size() - 2] == '/' && std::tolower((unsigned char)text.back()) == 's'
            && std::isspace((unsigned char)text[text.size() - 3])) {
            recursive = true;
            text = trimmed(std::string_view(text).substr(0, text.size() - 2));
        }
        if (text.empty())
            continue;
        auto slash = text.rfind('/');
        // "a.db" gives dir ".", "/a.db" gives "/", and "x/y/a.db" gives "x/y".
        std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : text.substr(0, slash);
        std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
        std::string absDir = fs::absolute(dir).lexically_normal().string();
        // lexically_normal can leave a trailing slash, as for "x/."; removing it lets joinPath add
        // exactly one.
        if (absDir.size() > 1 && absDir.back() == '/')
            absDir.pop_back();
        builder.addPattern(absDir, name, recursive);
    }
    return builder.take();
}

} // namespace orbalt::backup
