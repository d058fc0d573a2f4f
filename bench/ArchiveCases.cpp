#include "ArchiveCases.h"

#include "core/db/Dataset.h"
#include "core/db/Schema.h"

#include <QSqlRecord>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace hrm::bench {

void propagateCase(benchmark::State& state, Database& db, const TManBaseInfo& sample)
{
    Dataset query(db);
    TManBaseInfo info = sample;
    QString error;
    bool changed = false;
    for (auto _ : state) {
        changed = !changed;
        info.bmmc = changed ? sample.bmmc + u"（调整）"_s : sample.bmmc;
        if (!propagateManBaseInfo(query, info, info.yggh, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    if (changed)
        propagateManBaseInfo(query, sample, sample.yggh);
}

void renumberCase(benchmark::State& state, Database& db, const TManBaseInfo& sample)
{
    Dataset query(db);
    QString from = sample.yggh;
    QString to = u"L20240315_"_s + sample.yggh;
    QString error;
    for (auto _ : state) {
        if (!renumberEmployee(query, from, to, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        std::swap(from, to);
    }
    if (from != sample.yggh)
        renumberEmployee(query, from, to);
}

void listCase(benchmark::State& state, Database& db, bool byNumber)
{
    const QString sql =
        schema::findTable(u"rs_Ygxx")->listSelect() + (byNumber ? u" order by Yggh"_s : QString());
    for (auto _ : state) {
        Dataset list(db);
        list.setSql(sql);
        if (!list.open()) {
            state.SkipWithError(list.lastError().toUtf8().constData());
            return;
        }
        const int columns = list.record().count();
        int rows = 0;
        while (rows < 256 && list.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(list.value(c));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
}

} // namespace hrm::bench
