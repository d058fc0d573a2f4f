// Printing the employee list at HRM_BENCH_EMPLOYEES employees (10000,100000 by default):
//   preview_first_page  what the preview does before it shows: the list's document (its
//                       columns, its row count) and the first page drawn as a picture; it
//                       should not grow with the list
//   pdf_whole_list      the whole list written as a PDF a page at a time, with pages per
//                       second and how far the process's peak memory grew while writing; the
//                       growth should not follow the number of rows
// HRM_BENCH_PRINT_DATABASE=FILE measures a database made before (hrmctl demo) instead, at the
// size it holds.
#include "core/archive/DemoData.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"
#include "print/ListDocument.h"
#include "print/Printouts.h"

#include "ArchiveCases.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <map>

namespace {

using namespace Qt::Literals::StringLiterals;

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

std::map<int, std::unique_ptr<hrm::Database>>& databases()
{
    static std::map<int, std::unique_ptr<hrm::Database>> made;
    return made;
}

// One demo database per size, made on first use and kept open.
hrm::Database* database(int employees, QString* error)
{
    auto& db = databases()[employees];
    if (db)
        return db.get();
    db = std::make_unique<hrm::Database>(u"bench-print-%1"_s.arg(employees));
    const QString given = qEnvironmentVariable("HRM_BENCH_PRINT_DATABASE");
    if (!given.isEmpty())
        return db->openSqlite(given, error) ? db.get() : nullptr;
    const QString file = folder().filePath(u"demo-%1.db"_s.arg(employees));
    if (!db->createSqlite(file, error) || !hrm::createDatabaseSchema(*db, u"bench"_s, error))
        return nullptr;
    hrm::DemoOptions options;
    options.employees = employees;
    options.regionFile =
        QCoreApplication::applicationDirPath() + u"/../bin/database/regioncode.dat"_s;
    QElapsedTimer timer;
    timer.start();
    const hrm::DemoResult r = hrm::generateDemoData(*db, options);
    if (!r.ok()) {
        *error = r.error;
        return nullptr;
    }
    std::fprintf(stderr, "demo database: %d employees in %.1f s\n", employees,
                 timer.elapsed() / 1000.0);
    return db.get();
}

void previewFirstPage(benchmark::State& state, int employees)
{
    QString error;
    hrm::Database* db = database(employees, &error);
    if (!db) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    int pages = 0;
    for (auto _ : state) {
        std::unique_ptr<hrm::print::ListDocument> doc = hrm::print::roster(*db, {}, &error);
        const std::optional<int> count = doc ? doc->pageCount(&error) : std::nullopt;
        const QImage page = count ? hrm::print::renderPage(*doc, 0, 110, &error) : QImage();
        if (page.isNull()) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        pages = *count;
        benchmark::DoNotOptimize(page.constBits());
    }
    state.counters["pages"] = pages;
}

void pdfWholeList(benchmark::State& state, int employees)
{
    QString error;
    hrm::Database* db = database(employees, &error);
    if (!db) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    const QString file = folder().filePath(u"roster-%1.pdf"_s.arg(employees));
    const long before = peakKb();
    int pages = 0;
    for (auto _ : state) {
        std::unique_ptr<hrm::print::ListDocument> doc = hrm::print::roster(*db, {}, &error);
        if (!doc || !hrm::print::writePdf(*doc, file, &error, [&pages](qint64 done, qint64) {
                pages = int(done);
                return true;
            })) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_growth_kb"] = double(peakKb() - before);
    state.counters["pdf_kb"] = double(QFile(file).size() / 1024);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Small first, so the larger run's memory growth is its own.
    const QList<int> sizes = qEnvironmentVariableIsEmpty("HRM_BENCH_PRINT_DATABASE")
                                 ? hrm::bench::employeeSizes()
                                 : QList<int>{0};
    for (int n : sizes) {
        benchmark::RegisterBenchmark(("preview_first_page/" + std::to_string(n)).c_str(),
                                     [n](benchmark::State& s) { previewFirstPage(s, n); })
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("pdf_whole_list/" + std::to_string(n)).c_str(),
                                     [n](benchmark::State& s) { pdfWholeList(s, n); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed while the application still stands.
    databases().clear();
    return 0;
}
