// List export: rows per second for a worksheet and for CSV, and how far the process's peak
// memory grows while writing. The rows are generated one at a time, as a grid serves them, so
// any growth is the writer's own; it should not rise with the number of rows.
#include "core/data/Exporters.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using namespace Qt::Literals::StringLiterals;

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// An employee-like list of twelve columns.
hrm::ExportRows employeeRows(qint64 count)
{
    hrm::ExportRows r;
    r.headers = {u"工号"_s,     u"姓名"_s,     u"性别"_s,     u"所属部门"_s,
                 u"职务"_s,     u"在岗状态"_s, u"学历"_s,     u"身份证号"_s,
                 u"出生日期"_s, u"年龄"_s,     u"联系电话"_s, u"备注信息"_s};
    r.numeric = {false, false, false, false, false, false, false, false, false, true};
    r.expectedRows = count;
    r.next = [i = qint64(0), count](QStringList& cells) mutable {
        if (i >= count)
            return false;
        cells = {u"%1"_s.arg(i, 6, 10, QLatin1Char('0')),
                 u"员工%1"_s.arg(i),
                 i % 2 ? u"男"_s : u"女"_s,
                 u"第%1车间"_s.arg(i % 40),
                 u"技术员"_s,
                 u"在岗"_s,
                 u"本科"_s,
                 u"1101051990%1"_s.arg(i % 100000000, 8, 10, QLatin1Char('0')),
                 u"1990-01-%1"_s.arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                 QString::number(20 + i % 40),
                 u"138%1"_s.arg(i % 100000000, 8, 10, QLatin1Char('0')),
                 i % 7 ? QString() : u"调入，\"优秀\"员工"_s};
        ++i;
        return true;
    };
    return r;
}

void BM_Export(benchmark::State& state, hrm::ExportFormat format)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"list."_s + hrm::exportExtension(format));
    const qint64 rows = state.range(0);
    const long before = peakKb();
    for (auto _ : state) {
        hrm::ExportRows source = employeeRows(rows);
        const hrm::ExportResult r = hrm::exportRows(format, file, source);
        if (!r.ok()) {
            state.SkipWithError(r.error.toUtf8().constData());
            return;
        }
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_growth_kb"] = double(peakKb() - before);
}

// Small first, so the larger run shows only the growth the extra rows cause.
BENCHMARK_CAPTURE(BM_Export, xlsx, hrm::ExportFormat::Xlsx)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, csv, hrm::ExportFormat::Csv)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
