// The attendance formula grammar: the display formula's brace translation and the parse that
// decides what reaches a statement.
#include "FuzzSupport.h"

#include "core/attendance/AttendanceFormula.h"

#include <sqlite3.h>

#include <optional>

using namespace hrm;

namespace {

// A table with the sixty summary columns, for proving that an accepted formula is one
// expression over them and nothing else.
sqlite3* summaryTable()
{
    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        if (sqlite3_open(":memory:", &handle) != SQLITE_OK)
            std::abort();
        QString columns;
        for (int i = 1; i <= 60; ++i)
            columns +=
                QStringLiteral("%1Kq%2 REAL").arg(i > 1 ? QStringLiteral(", ") : QString()).arg(i);
        const QByteArray sql = QStringLiteral("CREATE TABLE T (%1)").arg(columns).toUtf8();
        if (sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        return handle;
    }();
    return db;
}

void checkAccepted(const ColumnFormula& f)
{
    HRM_FUZZ_CHECK(!f.sql.isEmpty() && f.reason.isEmpty());
    for (int column : f.columns)
        HRM_FUZZ_CHECK(column >= 1 && column <= 60);
    const QByteArray sql = QStringLiteral("SELECT %1 FROM T").arg(f.sql).toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(summaryTable(), sql.constData(), int(sql.size()), &st, &tail);
    // One statement, nothing after it.
    HRM_FUZZ_CHECK(rc == SQLITE_OK && st && tail && *tail == '\0');
    sqlite3_finalize(st);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const ColumnFormula parsed = parseColumnFormula(text);
    if (parsed.ok)
        checkAccepted(parsed);
    else
        HRM_FUZZ_CHECK(!parsed.reason.isEmpty());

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
