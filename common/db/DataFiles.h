#pragma once
// Folders and files of the data tree are made without any access for others; the group keeps
// what the umask gives it, so an office can share the data root with its group.

#include <QString>

namespace orbalt::db {

// Like QDir::mkpath; each folder it makes has no rights for others.
bool makeDataPath(QString const& dir);
// Creates an empty file (mode 0660 less the umask) unless one exists; false when it cannot.
bool createDataFile(QString const& path);
// Takes the rights of others away from an existing file or folder (a copied template).
bool closeToOthers(QString const& path);

} // namespace orbalt::db
