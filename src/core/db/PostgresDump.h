#pragma once

#include "core/platform/Progress.h"

#include <QString>

namespace hrm {
class Database;
}

// The server engine's backups: pg_dump writes them (custom format), pg_restore reads them and
// psql applies them. Part of the PostgreSQL engine; the rest of the program goes through Engine.
namespace hrm::postgres {

bool writeDump(Database& db, const QString& file, const Progress& progress, QString* error);
bool checkDump(const QString& file, QString* error);
bool restoreDump(Database& db, const QString& file, QString* error);

} // namespace hrm::postgres
