#include "core/db/Database.h"
#include "core/db/EngineError.h"

#include "core/db/Dataset.h"
#include "core/db/SqliteEngine.h"
#include "core/platform/PrivateFile.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace hrm {

Database::Database(const QString& connectionName) : m_name(connectionName) {}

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
    return QSqlDatabase::contains(m_name) && connection().isOpen();
}

bool Database::openSqlite(const QString& filePath, QString* error)
{
    close();
    const QFileInfo info(filePath);
    if (!info.exists() || !info.isFile()) {
        if (error)
            *error = QStringLiteral("数据库文件不存在：%1").arg(filePath);
        return false;
    }
    return openFile(filePath, error);
}

bool Database::createSqlite(const QString& filePath, QString* error)
{
    close();
    if (QFileInfo::exists(filePath)) {
        if (error)
            *error = QStringLiteral("数据库文件已存在：%1").arg(filePath);
        return false;
    }
    // The engine gives its log files the database file's permissions.
    if (filePath != u":memory:" && !createPrivateFile(filePath, error))
        return false;
    if (!openFile(filePath, error)) {
        QFile::remove(filePath);
        return false;
    }
    return true;
}

bool Database::openFile(const QString& filePath, QString* error)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(filePath);
        sqlite::setConnectOptions(db);
        QString why;
        if (!db.open())
            why = engineErrorText(db.lastError());
        else if (!sqlite::configure(db, &why))
            db.close();
        if (!why.isEmpty()) {
            if (error)
                *error = why;
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            return false;
        }
    }
    m_dialect = Dialect::SQLite;
    m_path = QFileInfo(filePath).absoluteFilePath();
    m_depth = 0;
    m_rollbackOnly = false;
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
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
    m_depth = 0;
    m_rollbackOnly = false;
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

bool Database::tableExists(const QString& table) const
{
    const QStringList tables = connection().tables();
    for (const QString& t : tables) {
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList Database::columnsOf(const QString& table) const
{
    QStringList names;
    const QSqlRecord rec = connection().record(table);
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names;
}

bool Database::begin(QString* error)
{
    if (m_depth++ > 0)
        return true;
    m_rollbackOnly = false;
    QSqlQuery q(connection());
    // IMMEDIATE takes the write lock at once, so two writers wait for each other instead of
    // failing when a read lock would have to be upgraded.
    const QString sql =
        m_dialect == Dialect::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    if (!q.exec(sql)) {
        m_depth = 0;
        if (error)
            *error = engineErrorText(q.lastError());
        return false;
    }
    return true;
}

bool Database::commit(QString* error)
{
    if (m_depth == 0)
        return false;
    if (--m_depth > 0)
        return true;
    QSqlQuery q(connection());
    if (m_rollbackOnly) {
        q.exec(QStringLiteral("ROLLBACK"));
        m_rollbackOnly = false;
        if (error)
            *error = QStringLiteral("事务已回滚");
        return false;
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        if (error)
            *error = engineErrorText(q.lastError());
        QSqlQuery(connection()).exec(QStringLiteral("ROLLBACK"));
        return false;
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
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

} // namespace hrm
