/*
 * Names the file system holding a folder from the type number statfs reports, and tells whether it
 * is shared over a network. A value missing from the table is named by its hex digits and counted
 * as local.
 */
#include "FileSystemKind.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <sys/vfs.h>
#endif

namespace orbalt::db {

namespace {

struct Known {
    unsigned long magic;
    char const* name;
    bool network;
};

constexpr Known kKnown[] = {
    {0xEF53UL, "ext2/3/4", false},
    {0x01021994UL, "tmpfs", false},
    {0x858458F6UL, "ramfs", false},
    {0x58465342UL, "xfs", false},
    {0x9123683EUL, "btrfs", false},
    {0x794C7630UL, "overlay", false},
    {0x2FC12FC1UL, "zfs", false},
    {0x6969UL, "NFS", true},
    {0x517BUL, "SMB", true},
    {0xFF534D42UL, "CIFS", true},
    {0xFE534D42UL, "SMB2", true},
    {0x65735546UL, "FUSE", true},   // sshfs and the like
    {0x01021997UL, "9p", true},
    {0x00C36400UL, "CephFS", true},
    {0x5346414FUL, "AFS", true},
};

} // namespace

FileSystemKind fileSystemKind(unsigned long fsType)
{
    for (Known const& k : kKnown)
        if (k.magic == fsType)
            return {QString::fromLatin1(k.name), k.network};
    return {QStringLiteral("0x%1").arg(fsType, 0, 16), false};
}

FileSystemKind fileSystemOf(QString const& dir)
{
#ifdef Q_OS_WIN
    // On Windows, as when statfs fails, the kind is "unknown" with known false.
    Q_UNUSED(dir);
    return {QStringLiteral("unknown"), false, false};
#else
    struct statfs st {};
    if (statfs(QFile::encodeName(dir).constData(), &st) != 0)
        return {QStringLiteral("unknown"), false, false};
    return fileSystemKind(static_cast<unsigned long>(st.f_type));
#endif
}

} // namespace orbalt::db
