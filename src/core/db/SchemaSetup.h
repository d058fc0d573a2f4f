#pragma once

#include <QString>
#include <QStringList>

namespace hrm {

class Database;
struct TableDef;

// The table that records which schema version a database has.
QString schemaVersionTable(); // "xt_Version"

// Why a new database cannot be made in a server database that holds `tables` already: when
// they are this program's (an earlier copy or migration finished there), says so and how to
// start again, otherwise names a few of them.
QString occupiedDatabaseText(const QString& database, const QStringList& tables);

// Creates every table and index of a new, empty database, records the schema version and
// writes the initial rows (grid columns, import mapping, number rule, tips, dictionaries and
// the super user "sa" with `saStoredPassword`, the password as it is stored), all in one
// transaction: on failure the database is left as it was and `error` holds the engine's text.
bool createDatabaseSchema(Database& db, const QString& saStoredPassword, QString* error);

// The tables and indexes of the current schema with its version, and nothing in them, in the
// caller's transaction: the start of a copy of another database.
bool createEmptySchema(Database& db, QString* error);

// A bulk load into empty tables builds their indexes once over all the rows instead of growing
// them row by row, which costs more per row the larger they get: dropIndexes() before the rows,
// createIndexes() after them, both in the load's transaction (a stopped load leaves them as
// they were).
bool dropIndexes(Database& db, const TableDef& table, QString* error);
bool createIndexes(Database& db, const TableDef& table, QString* error);

// The version recorded in the open database; 0 when it records none (not a database of this
// program), -1 when it cannot be read.
int databaseSchemaVersion(Database& db, QString* error = nullptr);

// Whether the open database was made by this program and can be used by it: it records a
// version no newer than the program's and holds the core tables. Used when a database is
// opened and before a backup copy is restored.
bool checkSchema(Database& db, QString* error);

// Brings the open database up to the current version in place: refuses a database newer than
// the program, adds the tables, columns and indexes it lacks (with the initial rows of tables
// it did not have and the grid columns of grid keys it has no rows for), and records the
// current version. Everything in one transaction; nothing is written when nothing is missing.
// Then wraps every unsalted password digest an older version left (wrapLegacyDigest()), in a
// transaction of its own.
bool upgradeSchema(Database& db, QString* error);

} // namespace hrm
