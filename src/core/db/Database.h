#pragma once

#include "core/db/DatabaseLocation.h"
#include "core/db/Dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

class QSqlError;

namespace hrm {

class Engine;

// One connection to the database. The data module owns the program's connection; a worker
// thread (the department tree) opens its own on the same database, since a connection must not
// be shared between threads.
class Database
{
public:
    explicit Database(const QString& connectionName = QStringLiteral("hrm"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database of any engine (a file, a server database). On failure the
    // connection stays closed, `error` holds the engine's text and needsPassword() says
    // whether the server asked for a password that was not given.
    bool open(const DatabaseLocation& where, QString* error);
    // Opens a new, empty database: a file that must not exist yet, or a server database that
    // must hold no tables. The caller writes the schema.
    bool create(const DatabaseLocation& where, QString* error);
    bool openSqlite(const QString& filePath, QString* error) { return open(filePath, error); }
    bool createSqlite(const QString& filePath, QString* error) { return create(filePath, error); }
    // Opens `other`'s database on this connection (a worker thread's own connection).
    bool openLike(const Database& other, QString* error);
    void close();
    // After open() or create() failed: the server wants a password.
    bool needsPassword() const { return m_needsPassword; }

    // Open, also while a broken server connection waits to be opened again.
    bool isOpen() const;
    Dialect dialect() const;
    const Engine& engine() const { return *m_engine; }
    const DatabaseLocation& location() const { return m_location; }
    QString path() const; // the file in use, or the server database's URL (without password)
    QString connectionName() const { return m_name; }
    QSqlDatabase connection() const;
    // Called before every statement (the engine brings the session up to date).
    void prepareStatement();

    // Runs one statement in the Jet dialect; `rowsAffected` receives the count for updates.
    bool exec(const QString& jetSql, const QVariantMap& params = {}, QString* error = nullptr,
              int* rowsAffected = nullptr);
    // First column of the first row, std::nullopt when there is no row or on error.
    std::optional<QVariant> scalar(const QString& jetSql, const QVariantMap& params = {},
                                   QString* error = nullptr);

    // Brings the planner's statistics up to date after a bulk load (import, copy, migration,
    // demo data), so that the plans of later statements fit the data's size. The rows are
    // committed already, so a failure here is reported but changes nothing.
    bool gatherStatistics(QString* error = nullptr);

    bool tableExists(const QString& table) const;
    QStringList columnsOf(const QString& table) const; // as stored, in order

    // Transactions nest: only the outermost begin/commit reaches the engine; an inner rollback
    // marks the whole transaction for rollback.
    bool begin(QString* error = nullptr);
    bool commit(QString* error = nullptr);
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

    // A server connection that breaks (the server restarted, the network failed) is opened
    // again with the location held in memory, password included, and nothing is repeated by
    // itself: a transaction that was cut fails whole (the server rolled it back) and the
    // connection is opened again when it ends; a statement outside one fails and the
    // connection is opened again at once. Either way the next action finds it working.
    //
    // What a failed statement (`jetSql`, empty for the transaction's own statements) tells
    // the user; notes a broken connection and, outside a transaction, reconnects. With
    // `retry`, for a statement that changed nothing (a read, the opening of a transaction),
    // a connection opened again sets it and the caller runs the statement once more.
    QString failureText(const QSqlError& error, const QString& jetSql, bool* retry = nullptr);
    // Before a statement: reconnects a broken connection, or fails inside a cut transaction.
    bool ensureConnected(QString* error);
    // Receives what the user should see while a broken connection is opened again and how
    // that ended (the status bar, standard error). Called on the thread of the connection.
    static void setConnectionNotice(std::function<void(const QString&)> notice);

private:
    bool connectTo(const DatabaseLocation& where, bool create, QString* error);
    bool reconnect(QString* error);
    QString cutTransaction();

    QString m_name;
    DatabaseLocation m_location;
    const Engine* m_engine;
    bool m_needsPassword = false;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    bool m_broken = false; // the server connection broke and is not open again yet
};

// Runs a block of writes as one unit: rolls back unless commit() was called and succeeded.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool started() const { return m_started; }
    const QString& error() const { return m_error; }
    bool commit(QString* error = nullptr);

private:
    Database& m_db;
    bool m_started = false;
    bool m_done = false;
    QString m_error;
};

// A value as the database should receive it: dates as 'yyyy-mm-dd', date-times as
// 'yyyy-mm-dd hh:mm:ss', null variants as NULL. Booleans stay booleans: the drivers write them
// as the engine stores them (1/0, true/false).
QVariant toEngineValue(const QVariant& value);

// A value as read from any engine, in the file engine's terms: NULL reads as a null text whatever
// the column's type (a server's null number would read as "0" as text), a flag as 1 or 0 (a
// server's reads as "true"/"false" as text).
QVariant readValue(const QVariant& value);

} // namespace hrm
