#pragma once

#include <QString>

namespace hrm::fileswap {

// Whether two paths name the same file (existing files by their resolved path).
bool sameFile(const QString& a, const QString& b);

// Moves `from` onto `to` in one step, replacing `to`: a reader sees either file whole, never a
// half-written one. Both must be on the same file system (same folder in practice).
bool renameOver(const QString& from, const QString& to, QString* error);

// Removes the files SQLite keeps beside a database file (-wal, -shm, -journal). Only for a file
// no connection has open: a log left behind would be applied to whatever file takes the name.
void removeSidecars(const QString& dbFile);

} // namespace hrm::fileswap
