// The employee cascades and the employee list over demo databases of 10,000 and 100,000
// employees (about ten linked rows each), each once with the Yggh indexes and once in a copy
// without them:
//   propagate   the nine identifying fields of one employee into the 21 linked tables
//   renumber    one employee's number in the 21 tables of a resignation
//   list        the employee window's list (every column but the photo) through the lazily
//               fetching dataset: the first 256 rows
//   list_sorted the same ordered by Yggh, as a click on the number's title sorts it
// The databases are generated once per run in a temporary folder and shared by all cases. At
// the end a summary gives, per case, the ratio without/with indexes and the growth from the
// smallest to the largest size.
//
// Sizes: HRM_BENCH_EMPLOYEES=10000,100000 (the default); a smaller list for a quick look.
#include "ArchiveCases.h"
#include "BenchFixtures.h"

#include "core/archive/DemoData.h"
#include "core/db/Database.h"
#include "core/db/DatabaseLocation.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/db/SchemaSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

using namespace Qt::Literals::StringLiterals;

struct Fixture
{
    QString indexed;          // the database as the program makes it
    QString withoutYggh;      // a copy without the ix_*_Yggh indexes
    hrm::TManBaseInfo sample; // an employee from the middle of the list
    qint64 linkedRows = 0;
};

using hrm::bench::fail;

bool buildFixture(int employees, Fixture* f, QString* error)
{
    QTemporaryDir& folder = hrm::bench::runFolder();
    f->indexed = folder.filePath(u"demo-%1.db"_s.arg(employees));
    f->withoutYggh = folder.filePath(u"demo-%1-without-yggh.db"_s.arg(employees));
    hrm::bench::DemoDatabase made;
    if (!hrm::bench::makeDemoDatabase(hrm::DatabaseLocation::file(f->indexed), employees, &made,
                                      error))
        return false;
    f->sample = made.sample;
    f->linkedRows = made.linkedRows;
    std::fprintf(stderr, "demo database: %d employees, %lld linked rows, generated in %.1f s\n",
                 employees, static_cast<long long>(made.linkedRows), made.seconds);
    // The connection is closed: the write-ahead log is folded into the file, so a copy is whole.
    QFile::remove(f->withoutYggh);
    if (!QFile::copy(f->indexed, f->withoutYggh))
        return fail(error, u"cannot copy %1"_s.arg(f->indexed));
    hrm::Database db(u"bench-drop"_s);
    if (!db.openSqlite(f->withoutYggh, error))
        return false;
    QSqlQuery q(db.connection());
    for (const hrm::TableDef& t : hrm::schema::tables()) {
        if (!t.indexes.contains(u"Yggh"_s))
            continue;
        if (!q.exec(u"DROP INDEX "_s + hrm::schema::indexName(t, u"Yggh"_s)))
            return fail(error, q.lastError().text());
    }
    q.exec(u"VACUUM"_s);
    return true;
}

using Case = hrm::bench::ArchiveCase;

void run(benchmark::State& state, int employees, bool indexed, Case body)
{
    QString error;
    const Fixture* f = hrm::bench::cachedFixture<Fixture>(employees, buildFixture, &error);
    if (!f) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    hrm::Database db(u"bench"_s);
    if (!db.openSqlite(indexed ? f->indexed : f->withoutYggh, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    body(state, db, f->sample);
    state.counters["employees"] = employees;
    state.counters["linked_rows"] = double(f->linkedRows);
}

// The console output, and at the end the ratios between the cases.
class SummaryReporter : public hrm::bench::TimesReporter
{
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const QList<int> all = hrm::bench::employeeSizes();
        std::printf("\nSummary: time per operation, real (cpu)\n");
        for (const char* op : {"propagate", "renumber", "list", "list_sorted"}) {
            const QString name = QString::fromLatin1(op);
            for (int n : all) {
                const Times with = times(name, n, true), without = times(name, n, false);
                if (with.real > 0 && without.real > 0)
                    std::printf("  %-11s %6d employees: with indexes %8.3f (%8.3f) ms, without "
                                "%8.3f (%8.3f) ms, without/with %6.1fx (%6.1fx)\n",
                                op, n, with.real * 1e3, with.cpu * 1e3, without.real * 1e3,
                                without.cpu * 1e3, without.real / with.real,
                                without.cpu / with.cpu);
            }
            if (all.size() >= 2) {
                const int small = all.first(), large = all.last();
                for (bool indexed : {true, false}) {
                    const Times a = times(name, small, indexed), b = times(name, large, indexed);
                    if (a.real > 0 && b.real > 0)
                        std::printf("  %-11s growth %d -> %d employees, %-12s: %6.2fx (%6.2fx)\n",
                                    op, small, large, indexed ? "with indexes" : "without",
                                    b.real / a.real, b.cpu / a.cpu);
                }
            }
        }
        std::fflush(stdout);
    }

private:
    struct Times
    {
        double real = -1;
        double cpu = -1;
    };
    Times times(const QString& op, int n, bool indexed) const
    {
        const QString key =
            u"%1/%2/%3"_s.arg(op).arg(n).arg(indexed ? u"indexed"_s : u"without_yggh_index"_s);
        return {m_real.value(key, -1), m_cpu.value(key, -1)};
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    struct Op
    {
        const char* name;
        int indexedIterations;
        int plainIterations; // a scan of every linked table per round: few rounds
    };
    const Op ops[] = {
        {"propagate", 200, 10}, {"renumber", 200, 10}, {"list", 200, 200}, {"list_sorted", 100, 5}};
    for (int n : hrm::bench::employeeSizes()) {
        for (const Op& op : ops) {
            for (bool indexed : {true, false}) {
                const std::string name = std::string(op.name) + '/' + std::to_string(n) + '/' +
                                         (indexed ? "indexed" : "without_yggh_index");
                const Case body = hrm::bench::archiveCase(op.name);
                benchmark::RegisterBenchmark(
                    name.c_str(),
                    [n, indexed, body](benchmark::State& state) { run(state, n, indexed, body); })
                    ->Iterations(indexed ? op.indexedIterations : op.plainIterations)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
