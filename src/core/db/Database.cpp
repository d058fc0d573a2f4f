#include "core/db/Database.h"
#include "core/db/EngineError.h"

#include "core/db/Dataset.h"
#include "core/db/Engine.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace hrm {

Database::Database(const QString& connectionName)
    : m_name(connectionName), m_engine(&Engine::of(Dialect::SQLite))
{}

Database::~Database()
{
    close();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Database::isOpen() const
{
    return m_broken || (QSqlDatabase::contains(m_name) && connection().isOpen());
}

Dialect Database::dialect() const
{
    return m_engine->dialect();
}

QString Database::path() const
{
    return m_location.text();
}

bool Database::open(const DatabaseLocation& where, QString* error)
{
    return connectTo(where, false, error);
}

bool Database::create(const DatabaseLocation& where, QString* error)
{
    return connectTo(where, true, error);
}

bool Database::openLike(const Database& other, QString* error)
{
    return open(other.location(), error);
}

bool Database::connectTo(const DatabaseLocation& where, bool create, QString* error)
{
    close();
    m_needsPassword = false;
    if (!where.isValid()) {
        if (error)
            *error = where.error();
        return false;
    }
    const Engine& engine = Engine::of(where);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(engine.driverName(), m_name);
        QString why;
        if (!db.isValid())
            why = QStringLiteral("缺少数据库驱动 %1").arg(engine.driverName());
        else
            engine.connect(db, where, create, &why, &m_needsPassword);
        if (!db.isOpen()) {
            if (error)
                *error = why;
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            return false;
        }
    }
    m_engine = &engine;
    m_location = where;
    m_depth = 0;
    m_rollbackOnly = false;
    m_broken = false;
    return true;
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            if (m_depth > 0)
                db.rollback();
            // Best effort: statistics only steer the planner.
            QSqlQuery q(db);
            for (const QString& sql : m_engine->closingStatements())
                q.exec(sql);
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
    m_depth = 0;
    m_rollbackOnly = false;
    m_broken = false;
}

void Database::prepareStatement()
{
    m_engine->prepareStatement(*this);
}

bool Database::exec(const QString& jetSql, const QVariantMap& params, QString* error,
                    int* rowsAffected)
{
    Dataset ds(*this);
    ds.setSql(jetSql);
    ds.bindAll(params);
    if (!ds.exec()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    if (rowsAffected)
        *rowsAffected = ds.rowsAffected();
    return true;
}

bool Database::gatherStatistics(QString* error)
{
    QSqlQuery q(connection());
    for (const QString& sql : m_engine->statisticsStatements()) {
        if (!q.exec(sql)) {
            if (error)
                *error = engineErrorText(q.lastError());
            return false;
        }
    }
    return true;
}

std::optional<QVariant> Database::scalar(const QString& jetSql, const QVariantMap& params,
                                         QString* error)
{
    Dataset ds(*this);
    ds.setSql(jetSql);
    ds.bindAll(params);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return std::nullopt;
    }
    if (!ds.next())
        return std::nullopt;
    return ds.value(0);
}

namespace {
// The table's name as the engine stores it (SQLite keeps the spelling of its creation, a server
// folds unquoted names to lower case); empty when there is no such table.
QString storedName(const QSqlDatabase& db, const QString& table)
{
    const QStringList tables = db.tables();
    for (const QString& t : tables) {
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return t;
    }
    return {};
}
} // namespace

bool Database::tableExists(const QString& table) const
{
    return !storedName(connection(), table).isEmpty();
}

QStringList Database::columnsOf(const QString& table) const
{
    QStringList names;
    const QString stored = storedName(connection(), table);
    if (stored.isEmpty())
        return names;
    const QSqlRecord rec = connection().record(stored);
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names;
}

bool Database::begin(QString* error)
{
    if (m_depth > 0) {
        ++m_depth;
        return true;
    }
    // Nothing is done before the transaction has begun: when its opening statements find the
    // connection broken, it begins once more on the connection opened again.
    for (bool first = true; ensureConnected(error); first = false) {
        m_rollbackOnly = false;
        QSqlQuery q(connection());
        const QStringList statements = m_engine->beginStatements();
        const auto failed = std::find_if(statements.cbegin(), statements.cend(),
                                         [&q](const QString& sql) { return !q.exec(sql); });
        if (failed == statements.cend()) {
            m_depth = 1;
            return true;
        }
        const QSqlError failure = q.lastError();
        if (failed != statements.cbegin() && !m_engine->connectionBroken(connection()))
            QSqlQuery(connection()).exec(QStringLiteral("ROLLBACK"));
        bool retry = false;
        const QString text = failureText(failure, {}, first ? &retry : nullptr);
        if (retry)
            continue;
        if (error)
            *error = text;
        return false;
    }
    return false;
}

bool Database::commit(QString* error)
{
    if (m_depth == 0)
        return false;
    if (--m_depth > 0)
        return true;
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (m_broken) {
        m_rollbackOnly = false;
        const QString text = cutTransaction();
        reconnect(nullptr);
        return fail(text);
    }
    QSqlQuery q(connection());
    if (m_rollbackOnly) {
        q.exec(QStringLiteral("ROLLBACK"));
        m_rollbackOnly = false;
        return fail(QStringLiteral("事务已回滚"));
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QSqlError failure = q.lastError();
        if (isConnectionLoss(failure) || m_engine->connectionBroken(connection())) {
            const QString text = cutTransaction();
            reconnect(nullptr);
            return fail(text);
        }
        QSqlQuery(connection()).exec(QStringLiteral("ROLLBACK"));
        return fail(failureText(failure, {}));
    }
    return true;
}

void Database::rollback()
{
    if (m_depth == 0)
        return;
    if (--m_depth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    // The server took back what a cut transaction did when the connection broke.
    if (m_broken || m_engine->connectionBroken(connection()))
        reconnect(nullptr);
    else
        QSqlQuery(connection()).exec(QStringLiteral("ROLLBACK"));
}

Transaction::Transaction(Database& db) : m_db(db)
{
    m_started = m_db.begin(&m_error);
}

Transaction::~Transaction()
{
    if (m_started && !m_done)
        m_db.rollback();
}

bool Transaction::commit(QString* error)
{
    if (!m_started || m_done) {
        if (error)
            *error = m_error;
        return false;
    }
    m_done = true;
    const bool ok = m_db.commit(&m_error);
    if (!ok && error)
        *error = m_error;
    return ok;
}

QVariant toEngineValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    switch (value.typeId()) {
    case QMetaType::QDate: {
        // The ISO form is the same text for the years 1 to 9999 and costs far less than a
        // format read for each value (an import writes dates by the hundred thousand).
        const QDate date = value.toDate();
        if (date.year() >= 1 && date.year() <= 9999)
            return date.toString(Qt::ISODate);
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value;
    }
}

QVariant readValue(const QVariant& value)
{
    if (value.isNull() && value.typeId() != QMetaType::QString)
        return QVariant(QMetaType(QMetaType::QString));
    if (value.typeId() == QMetaType::Bool)
        return QVariant(qlonglong(value.toBool() ? 1 : 0));
    return value;
}

} // namespace hrm
