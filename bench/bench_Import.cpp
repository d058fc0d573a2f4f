// Employee import: rows per second from a generated CSV file and worksheet into a fresh SQLite
// database, reading the file included. Run at two sizes, the rate should hold as rows grow.
#include "core/archive/EmployeeImport.h"
#include "core/data/Exporters.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace Qt::Literals::StringLiterals;

// Employees with the mapping's captions as headers: texts with leading zeros, two dates, an
// age and a department; every seventh has a remark with a quote and a comma.
hrm::ExportRows employeeRows(qint64 count)
{
    hrm::ExportRows r;
    r.headers = {u"员工工号"_s, u"姓名"_s,     u"性别"_s,     u"所属部门"_s,
                 u"职务"_s,     u"学历"_s,     u"身份证号"_s, u"出生日期"_s,
                 u"年龄"_s,     u"入职日期"_s, u"联系电话"_s, u"个人简历"_s};
    r.numeric = {false, false, false, false, false, false, false, false, true};
    r.expectedRows = count;
    r.next = [i = qint64(0), count](QStringList& cells) mutable {
        if (i >= count)
            return false;
        cells = {u"%1"_s.arg(i, 6, 10, QLatin1Char('0')),
                 u"员工%1"_s.arg(i),
                 i % 2 ? u"男"_s : u"女"_s,
                 u"第%1车间"_s.arg(i % 40),
                 u"技术员"_s,
                 u"本科"_s,
                 u"1101051990%1"_s.arg(i % 100000000, 8, 10, QLatin1Char('0')),
                 u"1990/%1/%2"_s.arg(i % 12 + 1).arg(i % 28 + 1),
                 QString::number(20 + i % 40),
                 u"2015-%1-%2"_s.arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                     .arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                 u"138%1"_s.arg(i % 100000000, 8, 10, QLatin1Char('0')),
                 i % 7 ? QString() : u"调入，\"优秀\"员工"_s};
        ++i;
        return true;
    };
    return r;
}

void BM_Import(benchmark::State& state, hrm::ExportFormat format)
{
    QTemporaryDir dir;
    const qint64 rows = state.range(0);
    const QString file = dir.filePath(u"employees."_s + hrm::exportExtension(format));
    hrm::ExportRows source = employeeRows(rows);
    const hrm::ExportResult written = hrm::exportRows(format, file, source);
    if (!written.ok()) {
        state.SkipWithError(written.error.toUtf8().constData());
        return;
    }
    hrm::Database db(u"bench_import"_s);
    QString error;
    if (!db.createSqlite(dir.filePath(u"bench.db"_s), &error) ||
        !hrm::createDatabaseSchema(db, u"pw"_s, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        db.exec(u"delete from rs_Ygxx"_s);
        state.ResumeTiming();
        hrm::EmployeeImport import(db);
        if (!import.loadMapping(&error) || !import.openFile(file, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        const hrm::ImportOutcome outcome = import.run();
        if (!outcome.ok() || outcome.rows != rows) {
            state.SkipWithError(outcome.error.toUtf8().constData());
            return;
        }
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_Import, csv, hrm::ExportFormat::Csv)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, xlsx, hrm::ExportFormat::Xlsx)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the database driver is a plugin
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
