#include "RestoreTarget.h"

#include "ArchiveFormat.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalt::backup {

namespace {

bool isWindowsName(std::string const& name)
{
    return name.empty() || name[0] != '/';
}

// Splits a stored name below its root: drive letter and leading separators go, "." parts are
// dropped. Returns false for a ".." part or an embedded zero byte.
bool splitStoredName(std::string const& name, std::vector<std::string>& parts)
{
    bool const windows = isWindowsName(name);
    size_t i = 0;
    if (windows && name.size() >= 2 && std::isalpha((unsigned char)name[0]) && name[1] == ':')
        i = 2;
    std::string part;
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
        if (c == '\0')
            return false;
        if (c == '/' || (windows && c == '\\')) {
            if (!flush())
                return false;
        } else {
            part += c;
        }
    }
    return flush();
}

std::string joined(std::string base, std::vector<std::string> const& parts)
{
    for (auto const& p : parts) {
        if (base.empty() || base.back() != '/')
            base += '/';
        base += p;
    }
    return base;
}

} // namespace

RestoreTarget mapRestoreTarget(std::string const& storedName, std::string const& restoreFolder, bool fullPath)
{
    RestoreTarget t;
    std::vector<std::string> parts;
    if (!splitStoredName(storedName, parts) || parts.empty()) {
        t.refusal = "the name is empty or leaves its folder";
        return t;
    }
    if (restoreFolder.empty()) {
        if (isWindowsName(storedName)) {
            t.refusal = "the name is not a full path of this system; restore it into a folder";
            return t;
        }
        t.base = joined("/", {parts.begin(), parts.end() - 1});
        t.below = {parts.back()};
    } else {
        t.base = restoreFolder;
        t.below = fullPath ? parts : std::vector<std::string>{parts.back()};
    }
    t.path = joined(t.base, t.below);
    return t;
}

RestoreTarget plainRestoreTarget(std::string const& path)
{
    RestoreTarget t;
    std::filesystem::path p(path);
    if (!p.has_filename()) {
        t.refusal = "no file name";
        return t;
    }
    t.path = path;
    t.base = p.has_parent_path() ? p.parent_path().string() : ".";
    t.below = {p.filename().string()};
    return t;
}

RestoreOutput::~RestoreOutput()
{
    abandon();
}

bool RestoreOutput::open(RestoreTarget const& target, std::string& refusal)
{
    abandon();
    std::error_code ec;
    std::filesystem::create_directories(target.base, ec);
    int dir = ::open(target.base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    for (size_t i = 0; i + 1 < target.below.size(); ++i) {
        char const* part = target.below[i].c_str();
        if (mkdirat(dir, part, 0777) != 0 && errno != EEXIST) {
            ::close(dir);
            return false;
        }
        int next = openat(dir, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int err = errno;
        ::close(dir);
        if (next < 0) {
            if (err == ELOOP || err == ENOTDIR)
                refusal = "a link or file stands in the way of the folder " + target.below[i];
            errno = err;
            return false;
        }
        dir = next;
    }
    std::string const& name = target.below.back();
    struct stat old;
    bool const exists = fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(old.st_mode)) {
        refusal = "the target is a link";
        ::close(dir);
        return false;
    }
    std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_tempName = "." + name.substr(0, 200) + ".restore-" + std::to_string(random() % 1000000000);
        m_fd = openat(dir, m_tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        int err = errno;
        ::close(dir);
        errno = err;
        return false;
    }
    if (exists && S_ISREG(old.st_mode))
        fchmod(m_fd, old.st_mode & 07777);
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
    times[0].tv_sec = times[1].tv_sec = time_t(format::timeFromDosStamp(dosStamp));
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return futimens(m_fd, times) == 0;
}

bool RestoreOutput::commit()
{
    if (m_fd < 0)
        return false;
    bool ok = ::close(m_fd) == 0;
    m_fd = -1;
    ok = ok && renameat(m_dirFd, m_tempName.c_str(), m_dirFd, m_name.c_str()) == 0;
    if (!ok)
        unlinkat(m_dirFd, m_tempName.c_str(), 0);
    ::close(m_dirFd);
    m_dirFd = -1;
    return ok;
}

void RestoreOutput::abandon()
{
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
