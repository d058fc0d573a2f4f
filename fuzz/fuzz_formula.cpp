// The attendance formula grammar: the display formula's brace translation, the parse that
// decides what reaches a statement, and the engine's results against the reference evaluator
// of the old engine's rules on random row values.
#include "FuzzSupport.h"

#include "attendance/FormulaReference.h"
#include "core/attendance/AttendanceFormula.h"
#include "core/db/JetTranslator.h"
#include "core/db/SqliteEngine.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <optional>

using namespace hrm;

namespace {

// A table with the sixty summary columns and one row, as the calculation's statements see them
// (through the statement translation and with the program's functions).
sqlite3* summaryTable()
{
    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        if (sqlite3_open(":memory:", &handle) != SQLITE_OK ||
            !sqlite::registerFunctions(handle, nullptr))
            std::abort();
        QString columns;
        for (int i = 1; i <= 60; ++i)
            columns +=
                QStringLiteral("%1Kq%2 REAL").arg(i > 1 ? QStringLiteral(", ") : QString()).arg(i);
        const QByteArray sql = QStringLiteral("CREATE TABLE T (%1); INSERT INTO T (Kq1) VALUES (0)")
                                   .arg(columns)
                                   .toUtf8();
        if (sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        return handle;
    }();
    return db;
}

// Row values drawn from the input: many zeros, halves and negatives, where the rules differ.
std::array<double, 61> rowValues(const uint8_t* data, size_t size)
{
    uint64_t state = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
        state = (state ^ data[i]) * 1099511628211ull;
    std::array<double, 61> kq{};
    for (int i = 1; i <= 60; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const uint32_t r = uint32_t(state >> 33);
        switch (r % 6) {
        case 0:
            kq[size_t(i)] = 0;
            break;
        case 1:
            kq[size_t(i)] = double(int(r % 21) - 10);
            break;
        case 2:
            kq[size_t(i)] = (double(int(r % 41) - 20)) / 2;
            break;
        case 3:
            kq[size_t(i)] = double(int(r % 200001) - 100000) / 100;
            break;
        case 4:
            kq[size_t(i)] = double(int(r % 2001) - 1000) / 8;
            break;
        default:
            kq[size_t(i)] = double(r % 1000) * 1e6;
            break;
        }
    }
    return kq;
}

void setRow(const std::array<double, 61>& kq)
{
    QString sets;
    for (int i = 1; i <= 60; ++i)
        sets += QStringLiteral("%1Kq%2 = %3")
                    .arg(i > 1 ? QStringLiteral(", ") : QString())
                    .arg(i)
                    .arg(QString::number(kq[size_t(i)], 'g', 17));
    const QByteArray sql = (QStringLiteral("UPDATE T SET ") + sets).toUtf8();
    if (sqlite3_exec(summaryTable(), sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
}

void report(const QString& formula, const char* what, double engine, double reference)
{
    std::fprintf(stderr, "formula %s: %s (engine %.17g, reference %.17g)\n",
                 formula.toUtf8().constData(), what, engine, reference);
    std::abort();
}

void checkAccepted(const ColumnFormula& f)
{
    HRM_FUZZ_CHECK(!f.sql.isEmpty() && f.reason.isEmpty());
    for (int column : f.columns)
        HRM_FUZZ_CHECK(column >= 1 && column <= 60);
}

// The formula's value and its row check on the row, as the engine computes them.
void compareWithReference(const QString& formula, const ColumnFormula& f,
                          const std::array<double, 61>& kq)
{
    const QString check = f.check.isEmpty() ? QStringLiteral("0") : f.check;
    const EngineStatement st = jet::translateUncached(
        QStringLiteral("select %1, case when %2 then 1 else 0 end from T").arg(f.sql, check),
        Dialect::SQLite);
    HRM_FUZZ_CHECK(st.parameters.isEmpty());
    const QByteArray sql = st.sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc =
        sqlite3_prepare_v2(summaryTable(), sql.constData(), int(sql.size()), &stmt, &tail);
    // One statement, nothing after it.
    HRM_FUZZ_CHECK(rc == SQLITE_OK && stmt && tail && *tail == '\0');
    HRM_FUZZ_CHECK(sqlite3_step(stmt) == SQLITE_ROW);
    const bool isNull = sqlite3_column_type(stmt, 0) == SQLITE_NULL;
    const double engine = sqlite3_column_double(stmt, 0);
    const bool fails = sqlite3_column_int(stmt, 1) != 0;
    sqlite3_finalize(stmt);

    const test::FormulaReference::Result ref = test::FormulaReference::evaluate(formula, kq);
    switch (ref.outcome) {
    case test::FormulaReference::Outcome::Overflow:
        // Beyond a double's range: the calculation's check of the written results decides.
        return;
    case test::FormulaReference::Outcome::Fails:
        if (!fails)
            report(formula, "the row check misses a failure", engine, ref.value);
        return;
    case test::FormulaReference::Outcome::Value:
        break;
    }
    if (fails)
        report(formula, "the row check fails a row the rules evaluate", engine, ref.value);
    if (isNull)
        report(formula, "the engine gives no value", engine, ref.value);
    const double tolerance = 1e-9 * std::max(1.0, std::abs(ref.value));
    if (!(std::abs(engine - ref.value) <= tolerance))
        report(formula, "different values", engine, ref.value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const ColumnFormula parsed = parseColumnFormula(text, Dialect::SQLite);
    if (parsed.ok) {
        checkAccepted(parsed);
        const std::array<double, 61> kq = rowValues(data, size);
        setRow(kq);
        compareWithReference(text, parsed, kq);
        // The server's form is written from the same parse.
        const ColumnFormula server = parseColumnFormula(text, Dialect::PostgreSQL);
        HRM_FUZZ_CHECK(server.ok && server.columns == parsed.columns);
    } else {
        HRM_FUZZ_CHECK(!parsed.reason.isEmpty());
    }

    // Items named 事假, 病假 and one letter each; any other name is unknown.
    const ItemNumberLookup lookup = [](const QString& name, QString*) -> std::optional<int> {
        if (name == QStringLiteral("事假"))
            return 1;
        if (name == QStringLiteral("病假"))
            return 60;
        if (name.size() == 1 && name.at(0).isLetter())
            return int(name.at(0).unicode() % 60) + 1;
        return std::nullopt;
    };
    const FormulaTranslation translated = translateFormula(text, lookup);
    // A blank result is an empty formula, as a blank display formula is.
    if (translated.ok && !translated.columnFormula.trimmed().isEmpty())
        checkAccepted(parseColumnFormula(translated.columnFormula));
    return 0;
}
