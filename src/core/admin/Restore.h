#pragma once

#include <QString>

namespace hrm {

class TdmHRM;

// Whether `file` is a database of this program that can be used: it opens, the engine finds
// no damage in it and it holds this program's tables at a version no newer than the program's.
// The file is opened as it is; check a copy of a file that must stay unchanged.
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

// Replaces the program's own database file by the backup `backupFile`.
//
// The backup is checked first (on a copy, so the chosen file stays as it is) and refused when
// it is no database of this program; the database in use is then left alone. A restore is
// refused, too, while another database file is in use (a network database), since replacing
// the local file would change nothing the program works on.
//
// Otherwise the database in use is first kept as a dated copy next to it; then the connection
// is closed, the checked copy takes the database's name in one rename and the connection is
// opened again. On any failure the previous database is opened again as it was.
RestoreResult restoreDatabase(TdmHRM& dm, const QString& backupFile);

} // namespace hrm
