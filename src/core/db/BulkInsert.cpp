#include "core/db/BulkInsert.h"

#include "core/db/Database.h"
#include "core/db/Engine.h"
#include "core/db/EngineError.h"
#include "core/db/Schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

class PreparedInsert final : public BulkInsert
{
public:
    PreparedInsert(Database& db, const QString& table, QList<bool> flags)
        : BulkInsert(table), m_query(db.connection()), m_flags(std::move(flags))
    {}

    bool prepare(const QStringList& columns, QString* error)
    {
        const QStringList marks(columns.size(), u"?"_s);
        const QString sql = columns.isEmpty()
                                ? u"INSERT INTO %1 DEFAULT VALUES"_s.arg(m_table)
                                : u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
                                      m_table, columns.join(u", "_s), marks.join(u", "_s));
        if (m_query.prepare(sql))
            return true;
        if (error)
            *error = engineErrorText(m_query.lastError());
        return false;
    }

    bool add(const QVariantList& values, QString* error) override
    {
        for (qsizetype i = 0; i < m_flags.size(); ++i) {
            const QVariant& v = values.at(i);
            m_query.bindValue(int(i), m_flags.at(i) ? QVariant(v.toBool()) : toEngineValue(v));
        }
        if (!m_query.exec()) {
            m_failedRow = m_count;
            if (error)
                *error = engineErrorText(m_query.lastError());
            return false;
        }
        ++m_count;
        return true;
    }

    bool finish(QString*) override
    {
        m_query.finish();
        return true;
    }

private:
    QSqlQuery m_query;
    QList<bool> m_flags; // per column: a boolean, written as the engine stores one
};

} // namespace

std::unique_ptr<BulkInsert> BulkInsert::open(Database& db, const QString& table,
                                             const QStringList& columns, QString* error)
{
    const TableDef* def = schema::findTable(table);
    if (!def) {
        if (error)
            *error = u"没有数据表 %1"_s.arg(table);
        return nullptr;
    }
    QStringList names;
    for (const QString& c : columns) {
        if (c.compare(def->key, Qt::CaseInsensitive) == 0) {
            names << def->key;
        } else if (const ColumnDef* column = def->column(c)) {
            names << column->name;
        } else {
            if (error)
                *error = u"数据表 %1 没有字段 %2"_s.arg(def->name, c);
            return nullptr;
        }
    }
    // Rows of nothing but defaults have no stream to travel in.
    if (names.isEmpty())
        return preparedBulkInsert(db, *def, names, error);
    return db.engine().bulkInsert(db, *def, names, error);
}

std::unique_ptr<BulkInsert> preparedBulkInsert(Database& db, const TableDef& table,
                                               const QStringList& columns, QString* error)
{
    QList<bool> flags;
    for (const QString& c : columns) {
        const ColumnDef* column = table.column(c);
        flags << (column && column->type == ColumnType::Boolean);
    }
    auto insert = std::make_unique<PreparedInsert>(db, table.name, flags);
    if (!insert->prepare(columns, error))
        return nullptr;
    return insert;
}

} // namespace hrm
