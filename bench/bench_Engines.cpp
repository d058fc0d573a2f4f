// The same work on both engines in one run: the archive's cascades and employee list over demo
// databases of 10,000 and 100,000 employees, and the employee import, on the SQLite file and on
// a PostgreSQL server. The server database is a copy of the file made with copyDatabase() (what
// "hrmctl copy --to" does), whose time is reported too. Floors beside them: renumbering by one
// statement, the list's first rows by one "select ... limit 256", and on the server the import's
// rows by a bare COPY of the same values. At the end a summary gives, per case, the time on each
// engine and the ratio server/file, and each case against its floor.
//
// The server: HRM_BENCH_POSTGRES=postgresql://user@host:port/db names a database whose user may
// create databases; without it a throwaway server is started as the tests start theirs.
// Sizes: HRM_BENCH_EMPLOYEES=10000,100000 (the default).
#include "ArchiveCases.h"
#include "BenchFixtures.h"

#include "core/archive/DemoData.h"
#include "core/archive/EmployeeImport.h"
#include "core/data/Exporters.h"
#include "core/db/Database.h"
#include "core/db/DatabaseCopy.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/db/SchemaSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <map>

namespace {

using namespace Qt::Literals::StringLiterals;

using hrm::bench::fail;

// Every file this benchmark writes goes under this one folder. importFile relies on that: a CSV
// left there by the file engine's import case is reused by the server's case of the same size.
QTemporaryDir& folder()
{
    return hrm::bench::runFolder();
}

using hrm::bench::server;

// Engine picks which location of a Fixture a case opens: File opens f->file and Server opens
// f->onServer. It also sets the "/sqlite" or "/postgresql" suffix of a case's name, which the
// summary uses to pair the two engines' times.
enum class Engine { File, Server };

// One per employee count. run() asks cachedFixture for it by that count, so both engines' cases at
// one size work on the same demo data, one copy in the file and one on the server.
struct Fixture
{
    hrm::DatabaseLocation file;
    hrm::DatabaseLocation onServer;
    hrm::TManBaseInfo sample; // an employee from the middle of the list
    // Wall time of copyDatabase alone, in seconds; making the demo file and the server database
    // are not in it.
    double copySeconds = 0;
    // The sum of CopiedTable::rows over every table copyDatabase reports; divided by copySeconds
    // for the rows/s line.
    qint64 rows = 0; // in all tables
};

// The order is fixed. First the demo file is made, then it is opened as the source, then a new
// server database is created as the target, and only then is the copy timed. Any failing step
// returns false with its message in error.
bool buildFixture(int employees, Fixture* f, QString* error)
{
    f->file = hrm::DatabaseLocation::file(folder().filePath(u"demo-%1.db"_s.arg(employees)));
    hrm::bench::DemoDatabase made;
    if (!hrm::bench::makeDemoDatabase(f->file, employees, &made, error))
        return false;
    f->sample = made.sample;
    hrm::Database db(u"bench-source"_s);
    if (!db.open(f->file, error))
        return false;

    // The server database is named after the size, e.g. bench_10000, and its location is written
    // into f->onServer for run() to open.
    if (!server().newDatabase(u"bench_%1"_s.arg(employees), &f->onServer, error))
        return false;
    hrm::Database target(u"bench-copy"_s);
    if (!target.create(f->onServer, error))
        return false;
    QList<hrm::CopiedTable> copied;
    QElapsedTimer timer;
    timer.start();
    if (!hrm::copyDatabase(db, target, &copied, error))
        return false;
    // The elapsed time is in milliseconds, e.g. 4,500 ms gives 4.5 s.
    f->copySeconds = timer.elapsed() / 1000.0;
    for (const hrm::CopiedTable& t : copied)
        f->rows += t.rows;
    // ANALYZE is PostgreSQL's statistics pass. It runs after the bulk copy so the server's planner
    // knows the copied tables before any timed case queries them.
    QSqlQuery analyse(target.connection());
    analyse.exec(u"ANALYZE"_s);
    // Example: 1,200,000 rows in 4.0 s prints "1200000 rows copied ... in 4.0 s (300000 rows/s)".
    std::fprintf(stderr, "%d employees: %lld rows copied to the server in %.1f s (%.0f rows/s)\n",
                 employees, static_cast<long long>(f->rows), f->copySeconds,
                 f->rows / f->copySeconds);
    return true;
}

using Case = hrm::bench::ArchiveCase;

// Each case opens its own connection named "bench" on the chosen engine's location and hands the
// state, connection and sample employee to the case body, which runs the timed loop itself. If the
// fixture or the open fails, the case is skipped with the error text. The employees counter is set
// after the body has run.
void run(benchmark::State& state, int employees, Engine engine, Case body)
{
    QString error;
    const Fixture* f = hrm::bench::cachedFixture<Fixture>(employees, buildFixture, &error);
    hrm::Database db(u"bench"_s);
    // !f is tested first, so a failed fixture is never dereferenced.
    if (!f || !db.open(engine == Engine::File ? f->file : f->onServer, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    body(state, db, f->sample);
    state.counters["employees"] = employees;
}

// The import benchmark's file: twelve mapped columns, dates in two spellings, remarks with
// quotes and commas.
QString importFile(qint64 count)
{
    // The name carries the row count, so cases of one size share a file. An existing file is
    // returned as it is, without being regenerated.
    const QString file = folder().filePath(u"employees-%1.csv"_s.arg(count));
    if (QFile::exists(file))
        return file;
    hrm::ExportRows rows = hrm::bench::employeeRows(count);
    // An empty path means the export failed; importRows skips the case on it.
    return hrm::exportRows(hrm::ExportFormat::Csv, file, rows).ok() ? file : QString();
}

// Each case imports into a target of its own: a new server database "bench_import", or a file
// import-N.db deleted beforehand. The schema is created before importRounds runs the timed rounds.
void importRows(benchmark::State& state, Engine engine, qint64 rows)
{
    QString error;
    const QString file = importFile(rows);
    // where starts as a file location. For the server engine, newDatabase overwrites it, so the
    // isServer test below decides whether there is a file to delete.
    hrm::DatabaseLocation where =
        hrm::DatabaseLocation::file(folder().filePath(u"import-%1.db"_s.arg(rows)));
    if (engine == Engine::Server && !server().newDatabase(u"bench_import"_s, &where, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    // Removing a leftover file means create() starts from nothing rather than from the rows of an
    // earlier run.
    if (!where.isServer())
        QFile::remove(where.filePath());
    hrm::Database db(u"bench-import"_s);
    if (file.isEmpty() || !db.create(where, &error) ||
        !hrm::createDatabaseSchema(db, u"pw"_s, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    hrm::bench::importRounds(state, db, file, rows);
}

// The import's rows as COPY's text: the values the import stores, made once before the rounds.
QByteArray copyText(qint64 count)
{
    // The rows come from the same generator the import reads, reshaped into COPY's text format:
    // tab-separated columns, one line per row.
    hrm::ExportRows rows = hrm::bench::employeeRows(count);
    QByteArray text;
    QStringList cells;
    while (rows.next(cells)) {
        // Column 7 arrives as year/month/day and is rebuilt as an ISO date, e.g. "1990/3/7"
        // becomes "1990-03-07".
        const QStringList birth = cells.at(7).split(u'/');
        cells[7] = QDate(birth.at(0).toInt(), birth.at(1).toInt(), birth.at(2).toInt())
                       .toString(Qt::ISODate);
        // \N is COPY's NULL marker. An empty remark is stored as NULL rather than as an empty
        // string.
        if (cells.at(11).isEmpty())
            cells[11] = u"\\N"_s;
        // The twelve cells plus a trailing "0" give thirteen columns, matching the column list of
        // the COPY statement, the last being BmID.
        text += cells.join(u'\t').toUtf8() + "\t0\n";
    }
    return text;
}

// This goes beneath Qt to the libpq connection behind db. It starts COPY ... FROM STDIN, sends the
// whole text in one PQputCopyData, ends the copy and collects the results. It only works when db
// is on the PostgreSQL server, which is the only place copyFloor uses it.
bool copyIn(hrm::Database& db, const QByteArray& text, QString* error)
{
    const QVariant handle = db.connection().driver()->handle();
    // For the PostgreSQL driver the handle QVariant holds a PGconn pointer; constData gives the
    // address of that pointer.
    PGconn* c = *static_cast<PGconn* const*>(handle.constData());
    PGresult* r = PQexec(c, "COPY rs_Ygxx (Yggh, Ygxm, Ygxb, Bmmc, Zw, Xl, Sfzh, Csrq, Nl, Rzrq, "
                            "Lxdh, Jl, BmID) FROM STDIN");
    // PGRES_COPY_IN means the server is waiting for data. Any other status means the COPY
    // statement itself failed.
    const bool started = PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    if (!started)
        return fail(error, QString::fromUtf8(PQerrorMessage(c)));
    PQputCopyData(c, text.constData(), int(text.size()));
    PQputCopyEnd(c, nullptr);
    bool ok = true;
    // PQgetResult has to be called until it returns null to finish the COPY and free the
    // connection for the next command. ok stays true only while every result is PGRES_COMMAND_OK.
    while ((r = PQgetResult(c))) {
        ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    return ok || fail(error, QString::fromUtf8(PQerrorMessage(c)));
}

// This is the floor for import_csv on the server: the same values into the same table by a bare
// COPY, with only the COPY and the commit timed.
void copyFloor(benchmark::State& state, qint64 rows)
{
    QString error;
    hrm::DatabaseLocation where;
    hrm::Database db(u"bench-copy-floor"_s);
    if (!server().newDatabase(u"bench_copy"_s, &where, &error) || !db.create(where, &error) ||
        !hrm::createDatabaseSchema(db, u"pw"_s, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    // The text is built before the loop so generating and formatting the rows cost the rounds
    // nothing.
    const QByteArray text = copyText(rows);
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the table is untimed, so every round copies into an empty table.
        db.exec(u"delete from rs_Ygxx"_s);
        state.ResumeTiming();
        hrm::Transaction tx(db);
        if (!copyIn(db, text, &error) || !tx.commit(&error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    // kIsRate divides by the measured time, e.g. 40,000 rows × 3 iterations over 1.2 s gives
    // 100,000 rows/s.
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// This reporter reads its times from m_real and m_cpu. Both are keyed by case name in the form
// "op/size/engine" and hold seconds, which is why each value is multiplied by 1e3 to print
// milliseconds.
class SummaryReporter : public hrm::bench::TimesReporter
{
public:
    // The console's own report comes first. The first table then pairs each ".../sqlite" key with
    // the same name ending "/postgresql". The second pairs each "X_floor/size/engine" key with
    // "X/size/engine".
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nSummary: time per operation, real (cpu) ms, and server/file\n");
        for (auto it = m_real.cbegin(); it != m_real.cend(); ++it) {
            if (!it.key().endsWith(u"/sqlite"_s))
                continue;
            // chopped(7) drops "/sqlite", e.g. "list/10000/sqlite" becomes "list/10000".
            const QString base = it.key().chopped(7);
            const QString pg = base + u"/postgresql"_s;
            if (!m_real.contains(pg))
                continue;
            // Example: a file time of 0.003 s and a server time of 0.012 s print 3.000 and 12.000
            // ms and the ratio 4.0x.
            std::printf("  %-24s file %9.3f (%9.3f)  server %9.3f (%9.3f)  server/file %6.1fx "
                        "(%6.1fx)\n",
                        qPrintable(base), it.value() * 1e3, m_cpu[it.key()] * 1e3, m_real[pg] * 1e3,
                        m_cpu[pg] * 1e3, m_real[pg] / it.value(), m_cpu[pg] / m_cpu[it.key()]);
        }
        std::printf("\nAgainst the floor: time per operation, real (cpu) ms\n");
        for (auto it = m_real.cbegin(); it != m_real.cend(); ++it) {
            const QStringList parts = it.key().split(u'/');
            // Only three-part names whose first part ends in "_floor" are floors. chopped(6)
            // removes that suffix, e.g. "import_csv_floor/40000/postgresql" gives
            // "import_csv/40000/postgresql", and a ratio of 2.00x means twice the floor's time.
            if (parts.size() != 3 || !parts.at(0).endsWith(u"_floor"_s))
                continue;
            const QString of =
                QStringList{parts.at(0).chopped(6), parts.at(1), parts.at(2)}.join(u'/');
            if (!m_real.contains(of))
                continue;
            std::printf("  %-32s %9.3f (%9.3f)  floor %9.3f (%9.3f)  ratio %6.2fx (%6.2fx)\n",
                        qPrintable(of), m_real[of] * 1e3, m_cpu[of] * 1e3, it.value() * 1e3,
                        m_cpu[it.key()] * 1e3, m_real[of] / it.value(),
                        m_cpu[of] / m_cpu[it.key()]);
        }
        // The flush makes the summary appear in full even when stdout is a buffered pipe.
        std::fflush(stdout);
    }
};

} // namespace

// The Qt application object exists before any database connection opens. The cases are registered
// as size × operation × engine, then the CSV import at two sizes on both engines, plus a
// server-only COPY floor. The "op/size/engine" names are what SummaryReporter splits.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    struct Op
    {
        const char* name;
        int iterations;
    };
    // Each floor gets the same iteration count as the case it bounds.
    const Op ops[] = {{"propagate", 200}, {"renumber", 200},  {"renumber_floor", 200},
                      {"list", 50},       {"list_floor", 50}, {"list_sorted", 50}};
    for (int n : hrm::bench::employeeSizes()) {
        for (const Op& op : ops) {
            for (Engine engine : {Engine::File, Engine::Server}) {
                const std::string name = std::string(op.name) + '/' + std::to_string(n) + '/' +
                                         (engine == Engine::File ? "sqlite" : "postgresql");
                // The case body, size and engine are captured by value in the lambda. The fixture
                // is only fetched when the case first runs, inside run().
                const Case body = hrm::bench::archiveCase(op.name);
                benchmark::RegisterBenchmark(
                    name.c_str(),
                    [n, engine, body](benchmark::State& state) { run(state, n, engine, body); })
                    ->Iterations(op.iterations)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    for (qint64 rows : {10000, 40000}) {
        for (Engine engine : {Engine::File, Engine::Server}) {
            const std::string name = "import_csv/" + std::to_string(rows) + '/' +
                                     (engine == Engine::File ? "sqlite" : "postgresql");
            benchmark::RegisterBenchmark(
                name.c_str(),
                [rows, engine](benchmark::State& state) { importRows(state, engine, rows); })
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
        }
        // The floor exists only for the server, since copyIn talks to libpq directly.
        const std::string floor = "import_csv_floor/" + std::to_string(rows) + "/postgresql";
        benchmark::RegisterBenchmark(floor.c_str(),
                                     [rows](benchmark::State& state) { copyFloor(state, rows); })
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
