// Statement translation: every execution goes through the cache, a first use through the
// translator itself.
#include "core/db/JetSql.h"
#include "core/db/JetTranslator.h"

#include <benchmark/benchmark.h>

namespace {

// The text has CRLF line breaks and nested IIf and datediff calls, a heavier translation than
// kBrowser, which is one select with a named parameter.
const QString kSeniority =
    QStringLiteral("UPDATE rs_Ygxx SET Bdwgl =\r\n"
                   "IIf((month(now())>month(Rzrq)),datediff('yyyy',Rzrq,now()),\r\n"
                   "IIf((month(now())<month(Rzrq)),datediff('yyyy',Rzrq,now())-1,\r\n"
                   "IIf((day(now())>=day(Rzrq)),datediff('yyyy',Rzrq,now()),\r\n"
                   "datediff('yyyy',Rzrq,now())-1)))");

const QString kBrowser =
    QStringLiteral("select * from rs_Htxx where LzFlag=:_LzFlag order by HtID Desc");

void BM_Uncached(benchmark::State& state, const QString& text)
{
    // DoNotOptimize keeps each result alive so the call cannot be optimised away.
    for (auto _ : state)
        benchmark::DoNotOptimize(hrm::jet::translateUncached(text, hrm::Dialect::SQLite));
}

void BM_Cached(benchmark::State& state, const QString& text)
{
    // The gap between this and BM_Uncached on the same text is what the cache saves per call.
    for (auto _ : state)
        benchmark::DoNotOptimize(hrm::JetSql::translate(text, hrm::Dialect::SQLite));
}

// Each text is run both ways.
BENCHMARK_CAPTURE(BM_Uncached, seniority, kSeniority);
BENCHMARK_CAPTURE(BM_Cached, seniority, kSeniority);
BENCHMARK_CAPTURE(BM_Uncached, browser, kBrowser);
BENCHMARK_CAPTURE(BM_Cached, browser, kBrowser);

} // namespace

BENCHMARK_MAIN();
