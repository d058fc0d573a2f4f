#pragma once

#include "core/db/Schema.h"
#include "core/migration/MigrationSource.h"
#include "core/platform/Progress.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace hrm {
class Database;
class DatabaseLocation;
} // namespace hrm

namespace hrm::migration {

struct TableCopy
{
    QString table;               // our table
    QString sourceTable;         // as the old file spells it
    qint64 rows = 0;             // rows copied
    QStringList missingColumns;  // ours the old table lacks (left at their defaults)
    QStringList unplacedColumns; // the old table's columns that have no place here
};

// A calculated attendance item whose formula the month's calculation will refuse.
struct RefusedFormula
{
    QString item;    // the item's name
    QString formula; // its column formula as stored
    QString reason;
};

struct MigrationReport
{
    QList<TableCopy> tables;               // in the old file's order
    QStringList unplacedTables;            // old tables that have no place here (nothing copied)
    QStringList notes;                     // what the operator should know (no super user, ...)
    QList<RefusedFormula> refusedFormulas; // in item number order
    qint64 rows = 0;                       // all rows copied

    // Plain lines for the command line and the switch window.
    QStringList lines() const;
};

// Brings the old database over into `db`, which is open and empty: creates the program's
// schema and copies every table of `source` that has a name of ours (without regard to case),
// column by column by name, converting the values as the old engine meant them. Employee-link
// copies and flags the old tables lack are filled from the master rows, row keys are assigned,
// the tables' own identities and the employee number rule continue after the highest copied
// values, and old operator digests are kept (wrapped as an upgraded database's are). All in one
// transaction: on failure nothing is left and `error` names table, row and column where a value
// could not be converted. The calculated attendance items' formulas are checked as the month's
// calculation checks them, and those it would refuse are listed in the report.
bool migrate(Source& source, Database& db, MigrationReport* report, QString* error,
             const Progress& progress = {});

// migrate() into a new database at `where`: a file that does not exist yet, or a server
// database that holds no tables (its owner made it for the office). On failure nothing is left:
// a file is built beside its final name ("NAME.migrate-*.part") and renamed into place only after
// the commit, so that even a killed run leaves no half-made database under that name; on a
// server the transaction that created the tables is rolled back. `needsPassword` says whether
// the server refused for want of a password.
bool migrateTo(Source& source, const DatabaseLocation& where, MigrationReport* report,
               QString* error, const Progress& progress = {}, bool* needsPassword = nullptr);

// migrateTo() a new file at `path`.
bool migrateToFile(Source& source, const QString& path, MigrationReport* report, QString* error,
                   const Progress& progress = {});

// One value of the old file as our column wants it: a null variant for NULL. False with `why`
// when it cannot be converted.
bool convertValue(const QVariant& value, ColumnType to, QVariant* out, QString* why);

} // namespace hrm::migration
