#include "core/db/PostgresEngine.h"

#include "core/db/BulkInsert.h"
#include "core/db/Database.h"
#include "core/db/DatabaseLocation.h"
#include "core/db/Engine.h"
#include "core/db/EngineError.h"
#include "core/db/PostgresCopy.h"
#include "core/db/PostgresDump.h"
#include "core/db/SchemaSetup.h"
#include "core/platform/Clock.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

#include <libpq-fe.h>

namespace hrm::postgres {

using namespace Qt::Literals::StringLiterals;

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
    // Mostly run while connecting, where a failure is the connection's (the server stopping).
    if (!q.exec(sql))
        return fail(error, serverErrorText(q.lastError().text()));
    return true;
}

// Every writer of one database takes this lock for the length of its transaction (it goes with
// the commit or rollback), so writers follow each other as on the embedded engine.
constexpr qint64 kWriterLock = 0x48524d0001;

// The session's now() in tests that fix the program's clock; empty means the real clock.
const char* const kClockProperty = "hrmSessionNow";

bool isPasswordProblem(const QString& text)
{
    return text.contains(u"no password supplied"_s, Qt::CaseInsensitive) ||
           text.contains(u"password authentication failed"_s, Qt::CaseInsensitive);
}

bool setSessionValue(QSqlDatabase db, const QString& name, const QString& value)
{
    QSqlQuery q(db);
    q.prepare(u"SELECT set_config(?, ?, false)"_s);
    q.addBindValue(name);
    q.addBindValue(value);
    return q.exec();
}

class PostgresEngine final : public Engine
{
public:
    Dialect dialect() const override { return Dialect::PostgreSQL; }
    QString driverName() const override { return u"QPSQL"_s; }

    bool connect(QSqlDatabase& db, const DatabaseLocation& where, bool create, QString* error,
                 bool* needsPassword) const override
    {
        if (needsPassword)
            *needsPassword = false;
        db.setHostName(where.host());
        db.setPort(where.port());
        db.setDatabaseName(where.databaseName());
        db.setUserName(where.user());
        // Without one, libpq looks in PGPASSWORD, the password file and the service file.
        if (!where.password().isEmpty())
            db.setPassword(where.password());
        QStringList options = where.options().split(u';', Qt::SkipEmptyParts);
        const auto has = [&options](const QString& key) {
            return std::any_of(options.cbegin(), options.cend(),
                               [&key](const QString& o) { return o.startsWith(key + u'='); });
        };
        // A server that stopped answering is noticed in seconds, not after the system's two
        // hours: keep-alives probe an idle connection, and data the server does not take
        // within tcp_user_timeout breaks the connection.
        const QStringList defaults = {u"connect_timeout=10"_s,    u"application_name=hrm"_s,
                                      u"keepalives=1"_s,          u"keepalives_idle=10"_s,
                                      u"keepalives_interval=3"_s, u"keepalives_count=3"_s,
                                      u"tcp_user_timeout=15000"_s};
        for (const QString& option : defaults) {
            if (!has(option.section(u'=', 0, 0)))
                options << option;
        }
        db.setConnectOptions(options.join(u';'));
        if (!db.open()) {
            const QString why = db.lastError().text();
            if (needsPassword)
                *needsPassword = isPasswordProblem(why);
            return fail(error, serverErrorText(why));
        }
        if (!configure(db, create, where, error)) {
            db.close();
            return false;
        }
        return true;
    }

    bool connectionBroken(const QSqlDatabase& db) const override
    {
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        // The driver declares the handle as PGconn*; the type system may name it by its struct.
        const char* type = handle.typeName();
        if (!type || (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0))
            return false;
        PGconn* conn = *static_cast<PGconn* const*>(handle.data());
        return conn && PQstatus(conn) == CONNECTION_BAD;
    }

    void discardCreated(const DatabaseLocation&) const override
    {
        // The schema is written in one transaction, which the failure rolled back.
    }

    QStringList beginStatements() const override
    {
        return {u"BEGIN"_s, u"SELECT pg_advisory_xact_lock(%1)"_s.arg(kWriterLock)};
    }

    bool lockSingleWrites() const override { return true; }
    bool chainsWrites() const override { return true; }
    QString rowLockClause() const override { return u" for update"_s; }

    void prepareStatement(Database& db) const override
    {
        const QDateTime fixed = Clock::fixedMoment();
        const QString wanted =
            fixed.isValid() ? fixed.toString(u"yyyy-MM-dd HH:mm:ss"_s) : QString();
        QSqlDatabase c = db.connection();
        QSqlDriver* driver = c.driver();
        if (!driver)
            return;
        if (driver->property(kClockProperty).toString() == wanted)
            return;
        // A rollback takes back a setting made inside a transaction: one made there is made
        // again before the next statement.
        if (setSessionValue(c, u"hrm.now"_s, wanted))
            driver->setProperty(kClockProperty, db.inTransaction() ? u"?"_s : wanted);
    }

    const SchemaTerms& schemaTerms() const override
    {
        static const SchemaTerms terms{
            // Compares and sorts as SQLite's NOCASE does: letters A-Z without regard to case,
            // everything else by code point, whatever the database's locale (ucs_basic is the
            // C collation of a UTF8 database).
            .text = u"CITEXT COLLATE ucs_basic"_s,
            .integer = u"BIGINT"_s,
            .real = u"DOUBLE PRECISION"_s,
            .date = u"DATE"_s,
            .dateTime = u"TIMESTAMP(0)"_s,
            .boolean = u"BOOLEAN"_s,
            .binary = u"BYTEA"_s,
            .trueLiteral = u"true"_s,
            .falseLiteral = u"false"_s,
            // BY DEFAULT: a copy from another database keeps its keys.
            .keySuffix = u"INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s,
        };
        return terms;
    }
    QStringList schemaPreamble() const override
    {
        // citext is a trusted extension: the database's owner may create it. jet_now() is the
        // translation of Jet's now(): the session's local time, or the moment a test fixed.
        return {u"CREATE EXTENSION IF NOT EXISTS citext"_s,
                u"CREATE OR REPLACE FUNCTION jet_now() RETURNS timestamp(0) LANGUAGE sql STABLE "
                "AS $$ SELECT COALESCE(NULLIF(current_setting('hrm.now', true), '')::timestamp(0), "
                "LOCALTIMESTAMP(0)) $$"_s};
    }
    QString indexNamesQuery() const override
    {
        return u"SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"_s;
    }
    QString userTablesQuery() const override
    {
        return u"SELECT table_name FROM information_schema.tables WHERE table_schema = "
               "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"_s;
    }

    bool makeLongTextCaseInsensitive(Database& db, const TableDef& t, QString* error) const override
    {
        for (const ColumnDef& c : t.columns) {
            if (c.type == ColumnType::LongText &&
                !run(db.connection(),
                     u"ALTER TABLE %1 ALTER COLUMN %2 TYPE %3"_s.arg(t.name, c.name,
                                                                     columnType(c.type)),
                     error))
                return false;
        }
        return true;
    }

    bool backsUpByDump() const override { return true; }
    bool writeDump(Database& db, const QString& file, const Progress& progress,
                   QString* error) const override
    {
        return postgres::writeDump(db, file, progress, error);
    }
    bool checkDump(const QString& file, QString* error) const override
    {
        return postgres::checkDump(file, error);
    }
    bool restoreDump(Database& db, const QString& file, QString* error) const override
    {
        return postgres::restoreDump(db, file, error);
    }

    std::unique_ptr<BulkInsert> bulkInsert(Database& db, const TableDef& table,
                                           const QStringList& columns, QString*) const override
    {
        return copyInsert(db, table, columns);
    }

    bool continueKeys(Database& db, const TableDef& t, QString* error) const override
    {
        return run(db.connection(),
                   u"SELECT setval(pg_get_serial_sequence('%1', '%2'), COALESCE(MAX(%3), 0) + 1, "
                   "false) FROM %1"_s.arg(t.name, t.key.toLower(), t.key),
                   error);
    }

private:
    bool configure(QSqlDatabase& db, bool create, const DatabaseLocation& where,
                   QString* error) const
    {
        if (!run(db, u"SET client_min_messages = warning"_s, error))
            return false;
        // A new session: the clock setting is made again before the next statement.
        db.driver()->setProperty(kClockProperty, QVariant());
        // A statement waits for another machine's lock this long, then fails with the
        // lock's own state (55P03) and takes nothing with it.
        if (!run(db, u"SET lock_timeout = '%1s'"_s.arg(kLockWaitSeconds), error))
            return false;
        // now() is the local time of the machine the program runs on, as with a file.
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        if (!zone.isEmpty())
            setSessionValue(db, u"TimeZone"_s, QString::fromLatin1(zone));
        if (!create)
            return true;
        QSqlQuery q(db);
        if (!q.exec(u"SHOW server_encoding"_s) || !q.next())
            return fail(error, serverErrorText(q.lastError().text()));
        if (q.value(0).toString().compare(u"UTF8"_s, Qt::CaseInsensitive) != 0)
            return fail(error, u"数据库 %1 的编码是 %2，本系统需要 UTF8 编码的数据库"_s.arg(
                                   where.databaseName(), q.value(0).toString()));
        if (!q.exec(userTablesQuery()))
            return fail(error, serverErrorText(q.lastError().text()));
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        if (!tables.isEmpty())
            return fail(error, occupiedDatabaseText(where.databaseName(), tables));
        // What the tables and the translated statements need comes first.
        for (const QString& sql : schemaPreamble()) {
            if (!run(db, sql, error))
                return false;
        }
        return true;
    }
};

} // namespace

const Engine& engine()
{
    static const PostgresEngine instance;
    return instance;
}

} // namespace hrm::postgres
