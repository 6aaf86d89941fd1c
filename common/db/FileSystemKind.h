#pragma once
// What kind of file system holds a folder: SQLite's journal and lock choices depend on it.

#include <QString>

namespace orbalt::db {

struct FileSystemKind {
    QString name;          // "ext2/3/4", "tmpfs", "NFS", "CIFS", …; the magic number when unknown
    bool network = false;  // locks and shared memory are not reliable between machines
    bool known = true;     // false when the folder could not be examined
};

// The kind for a statfs f_type value.
FileSystemKind fileSystemKind(unsigned long fsType);
// The kind of the file system holding `dir` (an existing folder).
FileSystemKind fileSystemOf(QString const& dir);

} // namespace orbalt::db
