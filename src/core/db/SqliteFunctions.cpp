// Functions that translated Jet statements call on SQLite.
#include "core/db/SqliteEngine.h"

#include "core/platform/Clock.h"

#include <sqlite3.h>

namespace hrm::sqlite {

namespace {

// Jet's now(), read from the program's clock so that a fixed clock fixes the database's too.
void jetNow(sqlite3_context* context, int, sqlite3_value**)
{
    const QByteArray text = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

} // namespace

bool registerFunctions(sqlite3* handle, QString* error)
{
    // Marked deterministic so that a statement evaluates it once, not once or more per row
    // (reading the clock is slow: it consults the time zone); a new statement reads it again.
    const int rc =
        sqlite3_create_function_v2(handle, "jet_now", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, jetNow, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
    return true;
}

} // namespace hrm::sqlite
