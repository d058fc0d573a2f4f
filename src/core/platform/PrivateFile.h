#pragma once

#include <QString>

namespace hrm {

// Personnel data is for its owner's eyes: the database, its backups and their copies are
// readable and writable by the owner only.

// Creates the empty file `path` with owner-only permissions; false when it exists or cannot be
// made. An empty file is what the engine takes for a new database.
bool createPrivateFile(const QString& path, QString* error = nullptr);

// Creates the folder `path` and any missing folders above it for the owner only, whatever the
// process's umask; folders that exist are left as they are. False with the reason when a folder
// cannot be made.
bool makePrivateFolder(const QString& path, QString* error = nullptr);

// Narrows an existing file to owner-only permissions (a copied file takes its source's).
bool makePrivate(const QString& path);

} // namespace hrm
