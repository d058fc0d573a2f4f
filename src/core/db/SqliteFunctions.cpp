// Functions that translated Jet statements call on SQLite.
#include "core/db/SqliteEngine.h"

#include "core/platform/Clock.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>

namespace hrm::sqlite {

namespace {

// Jet's now(), read from the program's clock so that a fixed clock fixes the database's too.
void jetNow(sqlite3_context* context, int, sqlite3_value**)
{
    const QByteArray text = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// The attendance formulas' whole-number operations (core/attendance): half to even, then the
// remainder or the bits. A NULL operand gives NULL, and so do a divisor 0 and a number beyond
// 64 bits, which the calculation's row check refuses before it writes.
bool wholeNumber(sqlite3_value* value, std::int64_t* out)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return false;
    const double r = std::nearbyint(sqlite3_value_double(value));
    if (!(std::abs(r) < 9.2e18))
        return false;
    *out = std::int64_t(r);
    return true;
}

void formulaRint(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        sqlite3_result_double(context, std::nearbyint(sqlite3_value_double(argv[0])));
}

template <typename Op> void formulaWhole(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    std::int64_t a = 0;
    std::int64_t b = 0;
    if (!wholeNumber(argv[0], &a) || (argc > 1 && !wholeNumber(argv[1], &b))) {
        sqlite3_result_null(context);
        return;
    }
    std::int64_t r = 0;
    if (!Op()(a, b, &r)) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, double(r));
}

struct Remainder
{
    bool operator()(std::int64_t a, std::int64_t b, std::int64_t* r) const
    {
        if (b == 0)
            return false;
        *r = b == -1 ? 0 : a % b;
        return true;
    }
};
struct BitAnd
{
    bool operator()(std::int64_t a, std::int64_t b, std::int64_t* r) const
    {
        *r = a & b;
        return true;
    }
};
struct BitOr
{
    bool operator()(std::int64_t a, std::int64_t b, std::int64_t* r) const
    {
        *r = a | b;
        return true;
    }
};
struct BitXor
{
    bool operator()(std::int64_t a, std::int64_t b, std::int64_t* r) const
    {
        *r = a ^ b;
        return true;
    }
};
struct BitNot
{
    bool operator()(std::int64_t a, std::int64_t, std::int64_t* r) const
    {
        *r = ~a;
        return true;
    }
};

} // namespace

bool registerFunctions(sqlite3* handle, QString* error)
{
    // Marked deterministic so that a statement evaluates it once, not once or more per row
    // (reading the clock is slow: it consults the time zone); a new statement reads it again.
    int rc = sqlite3_create_function_v2(handle, "jet_now", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                        nullptr, jetNow, nullptr, nullptr, nullptr);
    struct Function
    {
        const char* name;
        int arguments;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    const Function formulaFunctions[] = {
        {"hrm_rint", 1, formulaRint},         {"hrm_mod", 2, formulaWhole<Remainder>},
        {"hrm_and", 2, formulaWhole<BitAnd>}, {"hrm_or", 2, formulaWhole<BitOr>},
        {"hrm_xor", 2, formulaWhole<BitXor>}, {"hrm_not", 1, formulaWhole<BitNot>},
    };
    for (const Function& f : formulaFunctions) {
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(handle, f.name, f.arguments,
                                            SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                            nullptr, f.call, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
    return true;
}

} // namespace hrm::sqlite
