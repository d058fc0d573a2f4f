#pragma once

#include <QString>

namespace hrm::fileswap {

// Whether two paths name the same file (existing files by their resolved path).
bool sameFile(const QString& a, const QString& b);

// Moves `from` onto `to` in one step, replacing `to`: a reader sees either file whole, never a
// half-written one. Both must be on the same file system (same folder in practice).
bool renameOver(const QString& from, const QString& to, QString* error);

// Moves `from` to `to` in one step when `to` does not exist, and refuses when it does (a file
// that appeared meanwhile is never replaced); then makes the new name last through a power
// failure. Same file system, as renameOver().
bool renameNew(const QString& from, const QString& to, QString* error);

// A name beside `target` that no file has, "<target>.<purpose>-<random>.part", for a file that is
// built there and takes `target`'s name with renameNew() only when whole: a run killed half-way
// leaves nothing under `target`, and the start-up's leftover sweep takes the ".part" file.
QString buildingName(const QString& target, const QString& purpose);

// Removes the files SQLite keeps beside a database file (-wal, -shm, -journal). Only for a file
// no connection has open: a log left behind would be applied to whatever file takes the name.
void removeSidecars(const QString& dbFile);

} // namespace hrm::fileswap
