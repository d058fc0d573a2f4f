#pragma once

#include "core/db/Dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace hrm {

// One connection to the database. The data module owns the program's connection; a worker
// thread (the department tree) opens its own on the same file, since a connection must not be
// shared between threads.
class Database
{
public:
    explicit Database(const QString& connectionName = QStringLiteral("hrm"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing SQLite file and checks that it is a database. On failure the
    // connection stays closed and `error` holds the engine's text.
    bool openSqlite(const QString& filePath, QString* error);
    // Creates a new, empty SQLite file (it must not exist) and opens it.
    bool createSqlite(const QString& filePath, QString* error);
    void close();

    bool isOpen() const;
    Dialect dialect() const { return m_dialect; }
    QString path() const { return m_path; } // the file in use, or the server's description
    QString connectionName() const { return m_name; }
    QSqlDatabase connection() const;

    // Runs one statement in the Jet dialect; `rowsAffected` receives the count for updates.
    bool exec(const QString& jetSql, const QVariantMap& params = {}, QString* error = nullptr,
              int* rowsAffected = nullptr);
    // First column of the first row, std::nullopt when there is no row or on error.
    std::optional<QVariant> scalar(const QString& jetSql, const QVariantMap& params = {},
                                   QString* error = nullptr);

    bool tableExists(const QString& table) const;
    QStringList columnsOf(const QString& table) const; // as stored, in order

    // Transactions nest: only the outermost begin/commit reaches the engine; an inner rollback
    // marks the whole transaction for rollback.
    bool begin(QString* error = nullptr);
    bool commit(QString* error = nullptr);
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

private:
    bool openFile(const QString& filePath, QString* error);

    QString m_name;
    QString m_path;
    Dialect m_dialect = Dialect::SQLite;
    int m_depth = 0;
    bool m_rollbackOnly = false;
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
// 'yyyy-mm-dd hh:mm:ss', booleans as 1/0, null variants as NULL.
QVariant toEngineValue(const QVariant& value);

} // namespace hrm
