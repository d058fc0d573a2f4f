#include "core/db/Engine.h"

#include "core/db/DatabaseLocation.h"
#include "core/db/PostgresEngine.h"
#include "core/db/SqliteEngine.h"

namespace hrm {

void Engine::prepareStatement(Database&) const {}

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
