#pragma once

#include <QString>

namespace hrm {

class TdmHRM;

// Whether `file` can take the place of the program's database (prepareBackup()): a whole
// database of this program with exactly its schema, nothing else in it, and the super user.
// An older file is upgraded in place; check a copy of a file that must stay unchanged.
bool checkBackupFile(const QString& file, QString* error);

struct RestoreResult
{
    bool restored = false;
    // The data under the operator changed: the caller makes the operator log in again before
    // going on (the operators and their rights came back with the backup, too).
    bool mustLogInAgain = false;
    QString database; // the database file that was replaced
    QString keptCopy; // the replaced file, kept beside it under a dated name
    QString error;    // why nothing was restored
};

// Replaces the contents of the program's own database file by the backup `backupFile`.
//
// The backup is checked first (on a copy, so the chosen file stays as it is) and refused when
// it is no database of this program; the database in use is then left alone. A restore is
// refused, too, while another database file is in use (a network database), since replacing
// the local file would change nothing the program works on.
//
// Other programs may have the database open, and this one keeps its connection. So the file
// is never swapped under them: the restore takes the database's write lock, keeps the
// contents as they are at that moment in a dated copy next to the file, and writes the backup
// into the database through the engine, all under that one lock. Whatever another program
// committed before is in the dated copy; whatever it commits after goes into the restored
// data; its connection stays valid. Only a local file that no longer opens as a database at
// all is replaced as a file (kept first, too). On any failure the database is as it was.
RestoreResult restoreDatabase(TdmHRM& dm, const QString& backupFile);

} // namespace hrm
