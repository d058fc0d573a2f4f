// Employee import: rows per second from a generated CSV file and worksheet into a fresh SQLite
// database, reading the file included. Run at two sizes, the rate should hold as rows grow.
#include "ArchiveCases.h"
#include "BenchFixtures.h"

#include "core/archive/EmployeeImport.h"
#include "core/data/Exporters.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace Qt::Literals::StringLiterals;

void BM_Import(benchmark::State& state, hrm::ExportFormat format)
{
    QTemporaryDir dir;
    const qint64 rows = state.range(0);
    const QString file = dir.filePath(u"employees."_s + hrm::exportExtension(format));
    hrm::ExportRows source = hrm::bench::employeeRows(rows);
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
    hrm::bench::importRounds(state, db, file, rows);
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
