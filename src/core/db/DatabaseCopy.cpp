#include "core/db/DatabaseCopy.h"

#include "core/db/Database.h"
#include "core/db/Engine.h"
#include "core/db/Schema.h"
#include "core/db/SchemaSetup.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

QVariant nullValue()
{
    return QVariant(QMetaType(QMetaType::QString));
}

bool isBlank(const QVariant& v)
{
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

// The value as the target stores a column of `type`; false when it is not one.
bool convert(const QVariant& v, ColumnType type, QVariant* out)
{
    if (!v.isValid() || v.isNull()) {
        *out = type == ColumnType::Boolean ? QVariant(false) : nullValue();
        return true;
    }
    switch (type) {
    case ColumnType::Date: {
        if (isBlank(v)) {
            *out = nullValue(); // older files kept an empty date as ''
            return true;
        }
        QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
        if (!d.isValid())
            d = QDate::fromString(v.toString().trimmed().left(10), u"yyyy-MM-dd"_s);
        *out = d;
        return d.isValid();
    }
    case ColumnType::DateTime: {
        if (isBlank(v)) {
            *out = nullValue();
            return true;
        }
        QDateTime t = v.toDateTime();
        if (!t.isValid())
            t = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
        *out = t;
        return t.isValid();
    }
    case ColumnType::Integer: {
        if (isBlank(v)) {
            *out = nullValue();
            return true;
        }
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        *out = n;
        return ok;
    }
    case ColumnType::Float: {
        if (isBlank(v)) {
            *out = nullValue();
            return true;
        }
        bool ok = false;
        const double n = v.toDouble(&ok);
        *out = n;
        return ok;
    }
    case ColumnType::Boolean:
        *out = v.toBool();
        return true;
    case ColumnType::Binary:
        *out = v.toByteArray();
        return true;
    case ColumnType::Text:
    case ColumnType::LongText:
        *out = v.typeId() == QMetaType::QDate ? v.toDate().toString(u"yyyy-MM-dd"_s) : v.toString();
        return true;
    }
    return false;
}

// Rows go to the target a batch at a time: one statement of many rows is one round trip to a
// server instead of many.
constexpr int kBatchRows = 100;

class TableCopy
{
public:
    TableCopy(Database& target, const TableDef& table) : m_target(target), m_table(table)
    {
        m_columns = QStringList{table.key} + table.columnNames();
        m_types << ColumnType::Integer;
        for (const ColumnDef& c : table.columns)
            m_types << c.type;
    }

    bool run(Database& source, qint64* rows, QString* error)
    {
        QSqlQuery read(source.connection());
        read.setForwardOnly(true);
        if (!read.exec(u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(m_columns.join(u", "_s), m_table.name,
                                                              m_table.key)))
            return fail(error, u"%1: %2"_s.arg(m_table.name, read.lastError().text()));
        QVariantList batch;
        qint64 count = 0;
        while (read.next()) {
            for (int c = 0; c < m_columns.size(); ++c) {
                QVariant v;
                const QVariant raw = read.value(c);
                if (!convert(raw, m_types.at(c), &v))
                    return fail(error, u"数据表 %1 中 %2=%3 的行：字段 %4 的值“%5”无法转换"_s.arg(
                                           m_table.name, m_table.key, read.value(0).toString(),
                                           m_columns.at(c), raw.toString()));
                batch << toEngineValue(v);
            }
            if (++count % kBatchRows == 0) {
                if (!write(batch, kBatchRows, error))
                    return false;
                batch.clear();
            }
        }
        if (read.lastError().isValid())
            return fail(error, u"%1: %2"_s.arg(m_table.name, read.lastError().text()));
        if (!batch.isEmpty() && !write(batch, int(count % kBatchRows), error))
            return false;
        *rows = count;
        return m_target.engine().continueKeys(m_target, m_table, error);
    }

private:
    bool prepare(QSqlQuery& insert, int rowCount, QString* error) const
    {
        insert = QSqlQuery(m_target.connection());
        const QStringList marks(m_columns.size(), u"?"_s);
        const QStringList rows(rowCount, u'(' + marks.join(u", "_s) + u')');
        if (!insert.prepare(u"INSERT INTO %1 (%2) VALUES %3"_s.arg(
                m_table.name, m_columns.join(u", "_s), rows.join(u", "_s))))
            return fail(error, u"%1: %2"_s.arg(m_table.name, insert.lastError().text()));
        return true;
    }

    bool write(const QVariantList& values, int rowCount, QString* error)
    {
        QSqlQuery last;
        if (rowCount == kBatchRows && !m_fullPrepared) {
            if (!prepare(m_full, kBatchRows, error))
                return false;
            m_fullPrepared = true;
        } else if (rowCount != kBatchRows && !prepare(last, rowCount, error)) {
            return false;
        }
        QSqlQuery& insert = rowCount == kBatchRows ? m_full : last;
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values.at(i));
        if (!insert.exec())
            return fail(error, u"%1: %2"_s.arg(m_table.name, insert.lastError().text()));
        return true;
    }

    Database& m_target;
    const TableDef& m_table;
    QStringList m_columns;
    QList<ColumnType> m_types;
    QSqlQuery m_full;
    bool m_fullPrepared = false;
};

} // namespace

bool copyDatabase(Database& source, Database& target, QList<CopiedTable>* copied, QString* error,
                  const Progress& progress)
{
    if (!source.isOpen() || !target.isOpen())
        return fail(error, u"数据库未连接"_s);
    if (!checkSchema(source, error))
        return false;
    if (databaseSchemaVersion(source, error) != schema::currentVersion())
        return fail(error, u"源数据库的版本不是当前版本，请先用本程序打开它以完成升级"_s);
    {
        QSqlQuery q(target.connection());
        if (!q.exec(target.engine().userTablesQuery()))
            return fail(error, q.lastError().text());
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        if (!tables.isEmpty())
            return fail(error, occupiedDatabaseText(target.location().text(), tables));
    }
    // The source is read in one transaction, so the copy is one state of it; its writers wait.
    Transaction reading(source);
    if (!reading.started())
        return fail(error, reading.error());
    Transaction transaction(target);
    if (!transaction.started())
        return fail(error, transaction.error());
    if (!createEmptySchema(target, error))
        return false;
    QList<CopiedTable> counts;
    const QList<TableDef>& tables = schema::tables();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        CopiedTable c{tables.at(i).name, 0};
        TableCopy copy(target, tables.at(i));
        if (!copy.run(source, &c.rows, error))
            return false;
        counts << c;
        if (progress)
            progress(i + 1, tables.size());
    }
    if (!transaction.commit(error))
        return false;
    target.gatherStatistics();
    if (copied)
        *copied = counts;
    return true;
}

} // namespace hrm
