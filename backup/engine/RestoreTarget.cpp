/*
 * Maps a name stored in an archive to the place it is restored, and writes that file so nothing
 * outside the target is touched. The stored name is split into parts, with any ".." refused.
 * `mapRestoreTarget` then chooses a `base` folder, which is entered as it is, and the `below`
 * parts, which are entered one at a time without following links. `RestoreOutput` walks those
 * parts through directory descriptors and writes into a hidden temporary file beside the target.
 * `commit` checks SQLite databases and renames the file into place, or removes it. Call `open`
 * first, then `write` and `setStamp`, then `commit` or `abandon`.
 */
#include "RestoreTarget.h"

#include "ArchiveFormat.h"
#include "FileList.h"
#include "LiveDatabase.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalt::backup {

namespace {

// Any name that does not start with '/' counts as a Windows name, the empty one too: both
// "c:\data\a.db" and "data/a.db" are treated as Windows names here.
bool isWindowsName(std::string const& name)
{
    return name.empty() || name[0] != '/';
}

// Splits a stored name below its root: drive letter and leading separators go, "." parts are
// dropped. Returns false for a ".." part or an embedded zero byte.
bool splitStoredName(std::string const& name, std::vector<std::string>& parts)
{
    // The drive letter is skipped only for Windows names: "c:\data\a.db" is read from index 2 and
    // gives the parts "data" and "a.db".
    bool const windows = isWindowsName(name);
    size_t i = 0;
    if (windows && name.size() >= 2 && std::isalpha((unsigned char)name[0]) && name[1] == ':')
        i = 2;
    std::string part;
    // Empty parts (from doubled separators) and "." are dropped. A ".." part makes the whole name
    // fail, wherever it appears.
    auto flush = [&] {
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
        return true;
    };
    for (; i < name.size(); ++i) {
        char c = name[i];
        // A zero byte would silently cut the name short once it is passed to the system as a C
        // string.
        if (c == '\0')
            return false;
        // In a '/' name a backslash is an ordinary character of a file name. Only Windows names
        // split on it.
        if (c == '/' || (windows && c == '\\')) {
            if (!flush())
                return false;
        } else {
            part += c;
        }
    }
    // The last part has no separator after it, so it is flushed here; a trailing ".." is therefore
    // refused too.
    return flush();
}

// A '/' is added only when `base` does not already end with one: `joined("/", {"data","a.db"})`
// gives "/data/a.db". With no parts, `base` comes back unchanged.
std::string joined(std::string base, std::vector<std::string> const& parts)
{
    for (auto const& p : parts) {
        if (base.empty() || base.back() != '/')
            base += '/';
        base += p;
    }
    return base;
}

// The parts of a folder's absolute path, or none when it is empty or not absolute.
std::vector<std::string> folderParts(std::filesystem::path const& folder)
{
    std::vector<std::string> parts;
    // `relative_path` drops the leading "/". A trailing separator yields an empty last element,
    // which the check below skips.
    if (folder.is_absolute())
        for (auto const& p : folder.lexically_normal().relative_path())
            if (!p.empty())
                parts.push_back(p.string());
    return parts;
}

// How many leading parts of a stored name are the root's (as given, or with its links
// resolved), or 0 when the name does not lie below the root.
size_t rootPartsOf(std::vector<std::string> const& parts, std::string const& root)
{
    std::error_code ec;
    // If `weakly_canonical` fails, it sets `ec` and returns an empty path; `folderParts` then
    // gives nothing and that form is skipped.
    for (auto const& form : {std::filesystem::path(root), std::filesystem::weakly_canonical(root, ec)}) {
        auto const rootParts = folderParts(form);
        // The name needs at least one part more than the root, so a name equal to the root gives
        // 0. For example, root "/data" and name "/data/a.db" return 1.
        if (!rootParts.empty() && parts.size() > rootParts.size()
            && std::equal(rootParts.begin(), rootParts.end(), parts.begin()))
            return rootParts.size();
    }
    return 0;
}

} // namespace

RestoreTarget mapRestoreTarget(std::string const& storedName, std::string const& restoreFolder, bool fullPath,
                               std::string const& root)
{
    RestoreTarget t;
    std::vector<std::string> parts;
    // For example, "/" or "c:\" splits into no parts at all.
    if (!splitStoredName(storedName, parts) || parts.empty()) {
        t.refusal = "the name is empty or leaves its folder";
        return t;
    }
    if (restoreFolder.empty() && !root.empty()) {
        // A Windows name can never lie inside a root of this system, so it is always refused and
        // marked `outside`.
        size_t const inRoot = isWindowsName(storedName) ? 0 : rootPartsOf(parts, root);
        if (inRoot == 0) {
            t.refusal = "not inside " + root;
            t.outside = true;
            return t;
        }
        // Root "/data" with "/data/A1/x.db" gives base "/data" and below {"A1","x.db"}. The
        // folders under the root are then entered without following links.
        t.base = joined("/", {parts.begin(), parts.begin() + long(inRoot)});
        t.below = {parts.begin() + long(inRoot), parts.end()};
    } else if (restoreFolder.empty()) {
        if (isWindowsName(storedName)) {
            t.refusal = "the name is not a full path of this system; restore it into a folder";
            return t;
        }
        // With no root, every folder of the stored path becomes `base` and is followed as it is;
        // only the file name is entered as a part.
        t.base = joined("/", {parts.begin(), parts.end() - 1});
        t.below = {parts.back()};
    } else {
        t.base = restoreFolder;
        // With folder "/r", "c:\data\a.db" maps to "/r/data/a.db" under `fullPath`, and to
        // "/r/a.db" without it.
        t.below = fullPath ? parts : std::vector<std::string>{parts.back()};
    }
    t.path = joined(t.base, t.below);
    return t;
}

RestoreTarget plainRestoreTarget(std::string const& path)
{
    RestoreTarget t;
    std::filesystem::path p(path);
    // A path such as "" or "dir/" has no file name.
    if (!p.has_filename()) {
        t.refusal = "no file name";
        return t;
    }
    t.path = path;
    // A bare "a.db" has no parent, so it is written in the current folder.
    t.base = p.has_parent_path() ? p.parent_path().string() : ".";
    t.below = {p.filename().string()};
    return t;
}

std::string linkInTheWay(RestoreTarget const& target)
{
    // This follows the same parts `open` enters, but uses `lstat` so that links are seen rather
    // than followed.
    std::string path = target.base;
    for (size_t i = 0; i < target.below.size(); ++i) {
        path = joined(path, {target.below[i]});
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return {};   // made by the restore
        bool const last = i + 1 == target.below.size();
        if (last && S_ISLNK(st.st_mode))
            return "the target is a link";
        // A plain file in the way only keeps that file from being restored; a link is refused.
        if (!last && S_ISLNK(st.st_mode))
            return "a link or file stands in the way of the folder " + target.below[i];
        // A plain file where a folder should be is not refused here; `open` reports it through
        // `folderBlocked()` instead.
        if (!last && !S_ISDIR(st.st_mode))
            return {};
    }
    return {};
}

RestoreOutput::~RestoreOutput()
{
    abandon();
}

bool RestoreOutput::open(RestoreTarget const& target, std::string& refusal)
{
    // Any earlier uncommitted temporary file is removed before the new one is opened.
    abandon();
    m_blocked = false;
    std::error_code ec;
    // Errors here are ignored. The open below reports a `base` that could not be made.
    std::filesystem::create_directories(target.base, ec);
    int dir = ::open(target.base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        m_blocked = errno == ENOTDIR;
        return false;
    }
    for (size_t i = 0; i + 1 < target.below.size(); ++i) {
        char const* part = target.below[i].c_str();
        // `EEXIST` is accepted whatever the existing entry is. The `openat` below, with
        // `O_NOFOLLOW`, decides whether it may be entered.
        if (mkdirat(dir, part, 0770) != 0 && errno != EEXIST) {   // books: no access for others
            ::close(dir);
            return false;
        }
        int next = openat(dir, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // `errno` is saved before `fstatat` and `close` can overwrite it.
        int err = errno;
        struct stat inWay;
        bool const plainFile = next < 0 && fstatat(dir, part, &inWay, AT_SYMLINK_NOFOLLOW) == 0
            && !S_ISDIR(inWay.st_mode) && !S_ISLNK(inWay.st_mode);
        ::close(dir);
        if (next < 0) {
            if (plainFile)
                m_blocked = true;
            else if (err == ELOOP || err == ENOTDIR)
                refusal = "a link or file stands in the way of the folder " + target.below[i];
            // Any other failure leaves neither `refusal` nor `m_blocked` set, and returns only
            // `errno`.
            errno = err;
            return false;
        }
        dir = next;
    }
    std::string const& name = target.below.back();
    struct stat old;
    // The target itself is checked without following it. A missing target simply means `exists` is
    // false.
    bool const exists = fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(old.st_mode)) {
        refusal = "the target is a link";
        ::close(dir);
        return false;
    }
    std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        // Cutting the name to 200 bytes keeps the temporary name within 1+200+9+9 = 219 bytes. The
        // leading dot hides the file.
        m_tempName = "." + name.substr(0, 200) + ".restore-" + std::to_string(random() % 1000000000);
        m_fd = openat(dir, m_tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0660);
        // A name clash leads to another random name, up to 100 tries. Any other error stops at
        // once.
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        int err = errno;
        ::close(dir);
        errno = err;
        return false;
    }
    // Only an old regular file passes on its permission bits. Otherwise the file keeps 0660, less
    // the umask.
    if (exists && S_ISREG(old.st_mode))
        fchmod(m_fd, old.st_mode & 07777);
    // The folder descriptor is kept so that `commit` renames within the very folder that was
    // checked.
    m_dirFd = dir;
    m_name = name;
    return true;
}

bool RestoreOutput::write(void const* data, size_t n)
{
    auto const* p = static_cast<char const*>(data);
    while (n > 0) {
        ssize_t w = ::write(m_fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

bool RestoreOutput::setStamp(uint32_t dosStamp)
{
    timespec times[2];
    // The access and modification times are both set to the stamp's whole seconds.
    times[0].tv_sec = times[1].tv_sec = time_t(format::timeFromDosStamp(dosStamp));
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return futimens(m_fd, times) == 0;
}

bool RestoreOutput::commit(std::string const& host, Refused& refused, std::string& why)
{
    refused = Refused::No;
    if (m_fd < 0)
        return false;
    char head[16];
    // The 16 bytes compared are the 15 characters of the literal plus its terminating zero byte.
    // The header is read before `m_fd` is closed.
    bool const database = pread(m_fd, head, sizeof head, 0) == ssize_t(sizeof head)
        && std::memcmp(head, "SQLite format 3", 16) == 0;
    // A failing `close` can mean the data was not written, so it counts as a failure.
    bool ok = ::close(m_fd) == 0;
    m_fd = -1;
    // The folder through its open descriptor: the files checked are the ones renamed.
    std::string const folder = "/proc/self/fd/" + std::to_string(m_dirFd) + "/";
    // The checks also run when only the old file is a database, so a live database is never
    // replaced by a file of another kind.
    if (ok && (database || isSqliteDatabase(folder + m_name))) {
        if (database && !(why = databaseProblem(folder + m_tempName)).empty())
            refused = Refused::Damaged;
        else if (!(why = databaseInUse(folder + m_name, host)).empty())
            refused = Refused::InUse;
        else
            for (char const* suffix : {"-wal", "-shm", "-journal"})
                unlinkat(m_dirFd, (m_name + suffix).c_str(), 0);
        ok = refused == Refused::No;
    }
    ok = ok && renameat(m_dirFd, m_tempName.c_str(), m_dirFd, m_name.c_str()) == 0;
    // `errno` is saved before `unlinkat` and `close` below can change it.
    int const err = errno;
    // On any failure the temporary file goes, and the old file stays as it was.
    if (!ok)
        unlinkat(m_dirFd, m_tempName.c_str(), 0);
    ::close(m_dirFd);
    m_dirFd = -1;
    errno = err;
    return ok;
}

void RestoreOutput::abandon()
{
    // After `commit`, `m_fd` is already -1, so a committed file is never unlinked here.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        unlinkat(m_dirFd, m_tempName.c_str(), 0);
    }
    if (m_dirFd >= 0) {
        ::close(m_dirFd);
        m_dirFd = -1;
    }
}

} // namespace orbalt::backup
