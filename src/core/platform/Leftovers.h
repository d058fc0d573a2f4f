#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace hrm {

// What a killed backup or restore leaves behind: the partial copy a backup writes under its
// final name plus ".part" (a migration's or a copy's new database too: "NAME.migrate-*.part",
// "NAME.copy-*.part"), the copy a restore checks ("DidED.db.restore"), and the engine's log files
// of either. A running backup or restore keeps its files fresh, so only files untouched for
// `staleAfter` are taken; a ".part" file must also be a database (or empty), so that a partial
// download of another program in a backup folder is left alone.
//
// Removes them from `folder` and gives their names. Called at start-up, before a backup (its
// folder) and before a restore (the database's folder).
QStringList removeLeftovers(const QString& folder,
                            std::chrono::seconds staleAfter = std::chrono::minutes(15));

} // namespace hrm
