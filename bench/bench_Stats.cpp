// The statistics over demo databases of HRM_BENCH_EMPLOYEES employees (10,000 and 100,000 by
// default), each report beside its one grouped statement run alone in the same run:
//   structure/BY   the staff structure by a dimension at a reference date, all departments
//   structure_sub  by department within the largest top-level department's subtree
//   turnover       joins and leavers by month of a year
//   due            what falls due in the twelve months from a month
// The report adds reading the department tree (structure) and building its rows; the floor is
// the statement alone, every result row read. At the end a summary gives each report's time and
// its ratio to the floor.
#include "ArchiveCases.h"
#include "BenchFixtures.h"

#include "core/data/DepartmentTree.h"
#include "core/db/Database.h"
#include "core/db/DatabaseLocation.h"
#include "core/db/Dataset.h"
#include "core/stats/Statistics.h"

#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace Qt::Literals::StringLiterals;
namespace stats = hrm::stats;

const QDate reference(2026, 6, 30);

struct Fixture
{
    QString file;
    int bigDepartment = 0; // the top-level department with the most employees below it
};

bool buildFixture(int employees, Fixture* f, QString* error)
{
    f->file = hrm::bench::runFolder().filePath(u"demo-%1.db"_s.arg(employees));
    hrm::bench::DemoDatabase made;
    if (!hrm::bench::makeDemoDatabase(hrm::DatabaseLocation::file(f->file), employees, &made,
                                      error))
        return false;
    hrm::Database db(u"bench-build"_s);
    if (!db.openSqlite(f->file, error))
        return false;
    stats::StructureReport byDepartment;
    if (!stats::structureReport(db, {stats::Dimension::Department, reference, 0, {}}, &byDepartment,
                                error))
        return false;
    int best = -1;
    for (const stats::StructureRow& row : byDepartment.rows) {
        if (row.depth == 0 && row.subtree > best && row.key.toInt() != 0) {
            best = row.subtree;
            f->bigDepartment = row.key.toInt();
        }
    }
    return true;
}

const Fixture* fixture(int employees, QString* error)
{
    return hrm::bench::cachedFixture<Fixture>(employees, buildFixture, error);
}

struct Case
{
    QString name;
    std::function<bool(hrm::Database&, const Fixture&, QString*)> report;
    std::function<std::optional<hrm::SqlStatement>(hrm::Database&, const Fixture&, QString*)>
        statement;
};

bool runStatement(hrm::Database& db, const hrm::SqlStatement& st, QString* error)
{
    hrm::Dataset ds(db);
    if (!hrm::openStatement(ds, st, error))
        return false;
    qint64 sum = 0;
    while (ds.next())
        sum += ds.value(ds.record().count() - 1).toLongLong();
    benchmark::DoNotOptimize(sum);
    return true;
}

QList<Case> cases()
{
    QList<Case> all;
    const auto structure = [&all](const QString& name, stats::Dimension by, bool subtree) {
        const auto options = [by, subtree](const Fixture& f) {
            return stats::StructureOptions{by, reference, subtree ? f.bigDepartment : 0,
                                           stats::Population::Serving};
        };
        all << Case{name,
                    [options](hrm::Database& db, const Fixture& f, QString* e) {
                        stats::StructureReport r;
                        return stats::structureReport(db, options(f), &r, e);
                    },
                    [options](hrm::Database& db, const Fixture& f, QString* e) {
                        return stats::structureStatement(db, options(f), e);
                    }};
    };
    for (const stats::DimensionDef& d : stats::dimensions())
        structure(u"structure/"_s + d.key, d.dimension, false);
    structure(u"structure_sub/Bmmc"_s, stats::Dimension::Department, true);
    all << Case{u"turnover"_s,
                [](hrm::Database& db, const Fixture&, QString* e) {
                    stats::TurnoverReport r;
                    return stats::turnoverReport(db, reference.year(), 0, &r, e);
                },
                [](hrm::Database& db, const Fixture&, QString* e) {
                    return stats::turnoverStatement(db, reference.year(), 0, e);
                }};
    all << Case{u"due"_s,
                [](hrm::Database& db, const Fixture&, QString* e) {
                    stats::DueReport r;
                    return stats::dueReport(db, reference, 0, &r, e);
                },
                [](hrm::Database& db, const Fixture&, QString* e) {
                    return stats::dueStatement(db, reference, 0, e);
                }};
    return all;
}

void run(benchmark::State& state, int employees, const Case& c, bool floor)
{
    QString error;
    const Fixture* f = fixture(employees, &error);
    hrm::Database db(u"bench"_s);
    if (!f || !db.openSqlite(f->file, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    // The statement is made before the clock runs: the floor is the engine's work alone.
    std::optional<hrm::SqlStatement> st;
    if (floor && !(st = c.statement(db, *f, &error))) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        const bool ok = floor ? runStatement(db, *st, &error) : c.report(db, *f, &error);
        if (!ok) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    state.counters["employees"] = employees;
}

class SummaryReporter : public hrm::bench::TimesReporter
{
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // CPU time beside wall time: the machine the figures come from is shared.
        std::printf("\nSummary: report wall (CPU) time, its statement alone, report/statement "
                    "in CPU time\n");
        for (int n : hrm::bench::employeeSizes()) {
            for (const Case& c : cases()) {
                const QString report = u"%1/%2/report"_s.arg(c.name).arg(n);
                const QString floor = u"%1/%2/statement"_s.arg(c.name).arg(n);
                if (m_cpu.value(report) > 0 && m_cpu.value(floor) > 0)
                    std::printf("  %-20s %6d employees: %8.2f (%7.2f) ms, statement %8.2f (%7.2f) "
                                "ms, %5.2fx\n",
                                qPrintable(c.name), n, m_real.value(report) * 1e3,
                                m_cpu.value(report) * 1e3, m_real.value(floor) * 1e3,
                                m_cpu.value(floor) * 1e3, m_cpu.value(report) / m_cpu.value(floor));
            }
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int n : hrm::bench::employeeSizes()) {
        for (const Case& c : cases()) {
            for (bool floor : {false, true}) {
                const QString name =
                    u"%1/%2/%3"_s.arg(c.name).arg(n).arg(floor ? u"statement"_s : u"report"_s);
                benchmark::RegisterBenchmark(
                    name.toUtf8().constData(),
                    [n, c, floor](benchmark::State& s) { run(s, n, c, floor); })
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(0.5);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
