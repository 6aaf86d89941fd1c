/*
 * Makes folders and empty files of the data tree with POSIX calls that set the mode at creation,
 * and strips the others' bits from paths that already exist.
 */
#include "DataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalt::db {

bool makeDataPath(QString const& dir)
{
    QString const path = QDir::cleanPath(QDir(dir).absolutePath());
    if (QFileInfo(path).isDir())
        return true;
    QString const parent = QFileInfo(path).path();
    // The recursion creates ancestors first. At the filesystem root the parent equals the path
    // itself, which ends it.
    if (parent != path && !makeDataPath(parent))
        return false;
    // The mode is given at creation, so the folder is never open to others, not even briefly.
    return ::mkdir(QFile::encodeName(path).constData(), 0770) == 0 || (errno == EEXIST && QFileInfo(path).isDir());
}

bool createDataFile(QString const& path)
{
    // O_CREAT without O_EXCL opens an existing file unchanged, so its mode and contents stay as
    // they were.
    int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0660);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool closeToOthers(QString const& path)
{
    QByteArray const name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return false;
    // Nothing is done when no other-bits are set. Otherwise the mask clears them and keeps owner,
    // group and special bits: 0755 becomes 0750.
    return (st.st_mode & S_IRWXO) == 0 || ::chmod(name.constData(), st.st_mode & 07770) == 0;
}

} // namespace orbalt::db
