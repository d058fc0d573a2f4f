#include "core/db/SqliteEngine.h"
#include "core/db/EngineError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace hrm::sqlite {

void setConnectOptions(QSqlDatabase& db)
{
    // Other programs may hold the file for a moment: wait for them instead of failing.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
}

sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

bool configure(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    // The first read proves the file is a database at all ("file is not a database").
    // WAL lets readers go on while one program writes; NORMAL sync is safe with WAL.
    // An archive of 100,000 employees and their linked rows is a few hundred megabytes: a
    // 64 MB page cache (negative: in KiB) and a 256 MB memory map keep a second pass over the
    // employee table from reading it from the file again.
    const char* pragmas[] = {"PRAGMA schema_version",     "PRAGMA journal_mode=WAL",
                             "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=OFF",
                             "PRAGMA cache_size=-65536",  "PRAGMA mmap_size=268435456"};
    for (const char* p : pragmas) {
        if (!q.exec(QString::fromLatin1(p))) {
            if (error)
                *error = engineErrorText(q.lastError());
            return false;
        }
    }
    sqlite3* handle = handleOf(db);
    if (!handle) {
        if (error)
            *error = QStringLiteral("SQLite handle not available");
        return false;
    }
    return registerFunctions(handle, error);
}

} // namespace hrm::sqlite
