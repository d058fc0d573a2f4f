#include "core/db/JetSql.h"

#include "core/db/JetTranslator.h"

#include <QHash>
#include <QReadWriteLock>

namespace hrm {

namespace {

// Statements built with values in their text (department filters and names) make the set of
// texts open-ended: the cache starts afresh when it grows past this many per dialect.
constexpr qsizetype kCacheLimit = 4096;

struct Cache
{
    QReadWriteLock lock;
    QHash<QString, EngineStatement> byDialect[2];
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

} // namespace

EngineStatement JetSql::translate(const QString& jetStatement, Dialect dialect)
{
    Cache& c = cache();
    QHash<QString, EngineStatement>& map = c.byDialect[dialect == Dialect::PostgreSQL ? 1 : 0];
    {
        QReadLocker read(&c.lock);
        const auto it = map.constFind(jetStatement);
        if (it != map.cend())
            return it.value();
    }
    EngineStatement translated = jet::translateUncached(jetStatement, dialect);
    QWriteLocker write(&c.lock);
    if (map.size() >= kCacheLimit)
        map.clear();
    map.insert(jetStatement, translated);
    return translated;
}

} // namespace hrm
