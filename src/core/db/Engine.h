#pragma once

#include "core/db/Dialect.h"
#include "core/db/Schema.h"
#include "core/platform/Progress.h"

#include <QString>
#include <QStringList>

#include <memory>

class QSqlDatabase;

namespace hrm {

class BulkInsert;
class Database;
class DatabaseLocation;

// How long a statement waits for another program's lock (the file's write lock, a server's
// writers' lock or a row) before it gives up, so that no window waits for ever on a machine
// that holds a transaction open.
constexpr int kLockWaitSeconds = 10;

// Everything that differs between the database engines, one implementation per engine file
// (SqliteEngine.cpp, PostgresEngine.cpp). The rest of the program goes through Database and
// this interface and never asks which engine runs.
class Engine
{
public:
    virtual ~Engine() = default;

    virtual Dialect dialect() const = 0;
    virtual QString driverName() const = 0;

    // Sets up and opens `db` (already added with driverName()) for `where`. With `create` the
    // database must be new and empty (a file that does not exist yet, a server database that
    // holds no tables); otherwise it must exist. On failure `error` holds the engine's text and
    // `needsPassword` says whether a password would help.
    virtual bool connect(QSqlDatabase& db, const DatabaseLocation& where, bool create,
                         QString* error, bool* needsPassword) const = 0;
    // Whether the connection is known to be gone (the server stopped, the network broke): asked
    // after a statement failed, without a round trip.
    virtual bool connectionBroken(const QSqlDatabase&) const { return false; }
    // Removes what a create left behind when the schema could not be written.
    virtual void discardCreated(const DatabaseLocation& where) const = 0;

    // Statements that open a write transaction. Writers wait for each other here, so a step
    // that reads and then writes (taking a number, checking a number is free) sees no other
    // writer in between, whatever the engine.
    virtual QStringList beginStatements() const = 0;
    // Whether a write outside a transaction must take the writers' lock for itself (a server
    // lets it run beside a writer's transaction, the file engine never does).
    virtual bool lockSingleWrites() const { return false; }
    // Whether writes to several tables go best as one statement (a server's data-modifying
    // WITH: one round trip instead of one a table).
    virtual bool chainsWrites() const { return false; }
    // Put after a query that reads a row a transaction is about to write over, so that no
    // writer outside this program's lock changes it in between ("" where the transaction's
    // own lock already keeps every writer out).
    virtual QString rowLockClause() const { return {}; }
    // Called before each statement: brings the session up to date with the program (a fixed
    // clock in tests). Cheap when nothing changed.
    virtual void prepareStatement(Database& db) const;

    // Schema pieces in the engine's own terms: each engine names its types in one table.
    struct SchemaTerms
    {
        QString text; // Text and LongText
        QString integer;
        QString real; // Float
        QString date;
        QString dateTime;
        QString boolean;
        QString binary;
        QString trueLiteral;
        QString falseLiteral;
        QString keySuffix; // after the key column's name: "<type> ... PRIMARY KEY"
    };
    virtual const SchemaTerms& schemaTerms() const = 0;
    QString columnType(ColumnType type) const;
    QString booleanType() const { return schemaTerms().boolean; }
    QString booleanLiteral(bool on) const
    {
        return on ? schemaTerms().trueLiteral : schemaTerms().falseLiteral;
    }
    QString keyColumn(const QString& name) const { return name + u' ' + schemaTerms().keySuffix; }
    virtual QStringList schemaPreamble() const = 0; // before the tables of a schema
    // Gather the planner's statistics of the whole database, after a bulk load.
    virtual QStringList statisticsStatements() const { return {QStringLiteral("ANALYZE")}; }
    // Run before the connection closes (the file engine refreshes statistics that went stale).
    virtual QStringList closingStatements() const { return {}; }
    virtual QString indexNamesQuery() const = 0; // one column: index names
    virtual QString userTablesQuery() const = 0; // one column: table names
    // Long text that once compared with regard to case compares without, in place.
    virtual bool makeLongTextCaseInsensitive(Database& db, const TableDef& table,
                                             QString* error) const = 0;
    // Rows appended in bulk to `table` (BulkInsert::open checked `columns` against it): a
    // prepared insert, unless the engine has a faster way.
    virtual std::unique_ptr<BulkInsert> bulkInsert(Database& db, const TableDef& table,
                                                   const QStringList& columns,
                                                   QString* error) const;
    // After rows were written with their keys: new rows get keys above the highest one.
    virtual bool continueKeys(Database& db, const TableDef& table, QString* error) const = 0;

    // Backups. The file engine's backup is a copy of the file (core/admin); a server's is a
    // dump that the server's own tools write and read, and these do it.
    virtual bool backsUpByDump() const { return false; }
    // Writes a consistent dump of the open database into `file` (made anew); `progress` gets
    // tables dumped and tables in all.
    virtual bool writeDump(Database& db, const QString& file, const Progress& progress,
                           QString* error) const;
    // Whether `file` is a dump this engine can restore: of this program's schema, at a version
    // no newer than the program's.
    virtual bool checkDump(const QString& file, QString* error) const;
    // Replaces every table of the open database by the dump's in one transaction of its own;
    // on failure the database is as it was.
    virtual bool restoreDump(Database& db, const QString& file, QString* error) const;

    static const Engine& of(Dialect dialect);
    static const Engine& of(const DatabaseLocation& where);
};

} // namespace hrm
