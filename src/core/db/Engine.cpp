#include "core/db/Engine.h"

#include "core/db/DatabaseLocation.h"
#include "core/db/PostgresEngine.h"
#include "core/db/SqliteEngine.h"

namespace hrm {

void Engine::prepareStatement(Database&) const {}

const Engine& Engine::of(Dialect dialect)
{
    return dialect == Dialect::PostgreSQL ? postgres::engine() : sqlite::engine();
}

const Engine& Engine::of(const DatabaseLocation& where)
{
    return where.isServer() ? postgres::engine() : sqlite::engine();
}

} // namespace hrm
