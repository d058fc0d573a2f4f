#pragma once

#include "core/admin/Restore.h"
#include "core/platform/Progress.h"

#include <QString>

namespace hrm {

class Database;
class TdmHRM;

// Backup and restore of a database whose engine backs up by dump (a server database), under the
// same DIDED_ file names as the copies of a database file.

// Writes a dump of the open database to `target`, replacing a file of that name: written under
// a temporary name and renamed at the end, so `target` is the old file or the whole new dump.
// The dump is one snapshot, consistent while others go on working.
bool dumpDatabase(Database& db, const QString& target, QString* error,
                  const Progress& progress = {});

// Replaces every table of the server database in use by the backup's. The backup is checked
// first (a dump of this program at a version no newer than the program's); then, while the
// other programs' writes wait, the current data is dumped into a dated file in the backup
// folder and the backup is restored in one transaction. On any failure the database is as it
// was. Afterwards the connection is opened again (an older backup is upgraded in place) and the
// operator must log in again.
RestoreResult restoreFromDump(TdmHRM& dm, const QString& backupFile);

} // namespace hrm
