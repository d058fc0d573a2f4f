#include "core/db/Engine.h"

#include "core/db/BulkInsert.h"
#include "core/db/DatabaseLocation.h"
#include "core/db/PostgresEngine.h"
#include "core/db/SqliteEngine.h"

namespace hrm {

void Engine::prepareStatement(Database&) const {}

std::unique_ptr<BulkInsert> Engine::bulkInsert(Database& db, const TableDef& table,
                                               const QStringList& columns, QString* error) const
{
    return preparedBulkInsert(db, table, columns, error);
}

QString Engine::columnType(ColumnType type) const
{
    const SchemaTerms& t = schemaTerms();
    switch (type) {
    case ColumnType::Text:
    case ColumnType::LongText:
        return t.text;
    case ColumnType::Integer:
        return t.integer;
    case ColumnType::Float:
        return t.real;
    case ColumnType::Date:
        return t.date;
    case ColumnType::DateTime:
        return t.dateTime;
    case ColumnType::Boolean:
        return t.boolean;
    case ColumnType::Binary:
        return t.binary;
    }
    return t.text;
}

namespace {
bool noDumps(QString* error)
{
    if (error)
        *error = QStringLiteral("这种数据库不用转储文件备份");
    return false;
}
} // namespace

bool Engine::writeDump(Database&, const QString&, const Progress&, QString* error) const
{
    return noDumps(error);
}

bool Engine::checkDump(const QString&, QString* error) const
{
    return noDumps(error);
}

bool Engine::restoreDump(Database&, const QString&, QString* error) const
{
    return noDumps(error);
}

const Engine& Engine::of(Dialect dialect)
{
    return dialect == Dialect::PostgreSQL ? postgres::engine() : sqlite::engine();
}

const Engine& Engine::of(const DatabaseLocation& where)
{
    return where.isServer() ? postgres::engine() : sqlite::engine();
}

} // namespace hrm
