#include "core/db/SqliteEngine.h"
#include "core/db/EngineError.h"

#include "core/db/Database.h"
#include "core/db/DatabaseLocation.h"
#include "core/db/Engine.h"
#include "core/platform/PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace hrm::sqlite {

using namespace Qt::Literals::StringLiterals;

sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

namespace {

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

bool run(QSqlDatabase db, const QString& sql, QString* error)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        return fail(error, engineErrorText(q.lastError()));
    return true;
}

bool configure(QSqlDatabase& db, QString* error)
{
    // The first read proves the file is a database at all ("file is not a database").
    // WAL lets readers go on while one program writes; NORMAL sync is safe with WAL.
    // An archive of 100,000 employees and their linked rows is a few hundred megabytes: a
    // 256 MB memory map lets a second pass over the employee table read it where the system
    // keeps the file, without copying it into the page cache. The page cache then mostly
    // holds pages a transaction changed; 16 MB (negative: in KiB) is as fast for every row of
    // the employee table rewritten as 64 MB was, and keeps a long import's memory flat: once
    // it is full, changed pages go to the log file ahead of the commit.
    const char* pragmas[] = {"PRAGMA schema_version",     "PRAGMA journal_mode=WAL",
                             "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=OFF",
                             "PRAGMA cache_size=-16384",  "PRAGMA mmap_size=268435456"};
    for (const char* p : pragmas) {
        if (!run(db, QString::fromLatin1(p), error))
            return false;
    }
    sqlite3* handle = handleOf(db);
    if (!handle)
        return fail(error, u"SQLite handle not available"_s);
    return registerFunctions(handle, error);
}

class SqliteEngine final : public Engine
{
public:
    Dialect dialect() const override { return Dialect::SQLite; }
    QString driverName() const override { return u"QSQLITE"_s; }

    bool connect(QSqlDatabase& db, const DatabaseLocation& where, bool create, QString* error,
                 bool* needsPassword) const override
    {
        if (needsPassword)
            *needsPassword = false;
        const QString path = where.filePath();
        const QFileInfo info(path);
        if (create && info.exists())
            return fail(error, u"数据库文件已存在：%1"_s.arg(path));
        if (!create && (!info.exists() || !info.isFile()))
            return fail(error, u"数据库文件不存在：%1"_s.arg(path));
        // The engine gives its log files the database file's permissions: owner only.
        if (create && path != u":memory:" && !createPrivateFile(path, error))
            return false;
        db.setDatabaseName(path);
        // Other programs may hold the file for a moment: wait for them instead of failing, but
        // not for ever.
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(kLockWaitSeconds * 1000));
        QString why;
        if (!db.open())
            why = engineErrorText(db.lastError());
        else if (!configure(db, &why))
            db.close();
        if (why.isEmpty())
            return true;
        if (create)
            discardCreated(where);
        return fail(error, why);
    }

    void discardCreated(const DatabaseLocation& where) const override
    {
        const QString path = where.filePath();
        QFile::remove(path);
        for (const char* suffix : {"-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
    }

    // IMMEDIATE takes the write lock at once, so two writers wait for each other instead of
    // failing when a read lock would have to be upgraded.
    QStringList beginStatements() const override { return {u"BEGIN IMMEDIATE"_s}; }

    const SchemaTerms& schemaTerms() const override
    {
        static const SchemaTerms terms{
            // Text compares without regard to case in '=', 'like' and ordering.
            .text = u"TEXT COLLATE NOCASE"_s,
            .integer = u"INTEGER"_s,
            .real = u"REAL"_s,
            .date = u"TEXT"_s,
            .dateTime = u"TEXT"_s,
            // No boolean type: INTEGER keeps 1/0 and never -1.
            .boolean = u"INTEGER"_s,
            .binary = u"BLOB"_s,
            .trueLiteral = u"1"_s,
            .falseLiteral = u"0"_s,
            // AUTOINCREMENT: a deleted row's key is never handed out again.
            .keySuffix = u"INTEGER PRIMARY KEY AUTOINCREMENT"_s,
        };
        return terms;
    }
    QStringList schemaPreamble() const override { return {}; }
    // A bounded sample per index keeps this quick at any size; the engine's advice for
    // long-lived connections is to run its optimize step before closing.
    QStringList statisticsStatements() const override
    {
        return {u"PRAGMA analysis_limit=1000"_s, u"ANALYZE"_s};
    }
    QStringList closingStatements() const override
    {
        return {u"PRAGMA analysis_limit=1000"_s, u"PRAGMA optimize"_s};
    }
    QString indexNamesQuery() const override
    {
        return u"SELECT name FROM sqlite_master WHERE type = 'index'"_s;
    }
    QString userTablesQuery() const override
    {
        return u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
               "'sqlite\\_%' ESCAPE '\\'"_s;
    }

    // SQLite cannot change a column's collation, so the table is rebuilt under its own name
    // with its rows, its indexes and its key sequence (deleted keys stay unused).
    bool makeLongTextCaseInsensitive(Database& db, const TableDef& t, QString* error) const override
    {
        const QSqlDatabase c = db.connection();
        const QString old = t.name + u"_v1"_s;
        QStringList indexes;
        {
            QSqlQuery q(c);
            if (!q.exec(u"SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT "
                        "NULL AND tbl_name = '%1' COLLATE NOCASE"_s.arg(t.name)))
                return fail(error, engineErrorText(q.lastError()));
            while (q.next())
                indexes << q.value(0).toString();
        }
        for (const QString& index : std::as_const(indexes)) {
            if (!run(c, u"DROP INDEX \"%1\""_s.arg(index), error))
                return false;
        }
        if (!run(c, u"ALTER TABLE %1 RENAME TO %2"_s.arg(t.name, old), error))
            return false;
        for (const QString& sql : schema::createStatements(t, Dialect::SQLite)) {
            if (!run(c, sql, error))
                return false;
        }
        const QString columns = (QStringList{t.key} + t.columnNames()).join(u", "_s);
        return run(c, u"INSERT INTO %1 (%3) SELECT %3 FROM %2"_s.arg(t.name, old, columns),
                   error) &&
               run(c, u"DELETE FROM sqlite_sequence WHERE name = '%1'"_s.arg(t.name), error) &&
               run(c,
                   u"UPDATE sqlite_sequence SET name = '%1' WHERE name = '%2'"_s.arg(t.name, old),
                   error) &&
               run(c, u"DROP TABLE %1"_s.arg(old), error);
    }

    // AUTOINCREMENT remembers the highest key ever written, also one given explicitly.
    bool continueKeys(Database&, const TableDef&, QString*) const override { return true; }
};

} // namespace

const Engine& engine()
{
    static const SqliteEngine instance;
    return instance;
}

} // namespace hrm::sqlite
