/*
 * Shared state and helpers for a benchmark run: one temporary folder held in a function-local
 * static, a single Server that is started lazily, demo database creation, case lookup by name,
 * import rounds, and a reporter that records per-case times. newDatabase calls ready first; ready
 * stores the admin location and, when no URL comes from the environment, starts a throwaway server
 * whose URL it reads from a file in the run folder. The Server's destructor stops that server only
 * if this object started it. cachedFixture and makeDemoDatabase together give each size one
 * database for the whole run.
 */
#include "BenchFixtures.h"

#include "ArchiveCases.h"

#include "core/archive/DemoData.h"
#include "core/archive/EmployeeImport.h"
#include "core/db/Database.h"
#include "core/db/DatabaseLocation.h"
#include "core/db/SchemaSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace hrm::bench {

using namespace Qt::Literals::StringLiterals;

QTemporaryDir& runFolder()
{
    // Created on the first call and removed at program exit; every fixture of the run writes into
    // it.
    static QTemporaryDir dir;
    return dir;
}

bool fail(QString* error, const QString& text)
{
    // `error` may be null. The false return lets callers write `return fail(...)`.
    if (error)
        *error = text;
    return false;
}

namespace {
QString serverScript()
{
    return QStringLiteral(HRM_SOURCE_DIR "/tests/pg/pgserver");
}
} // namespace

Server::~Server()
{
    // A server named by HRM_BENCH_POSTGRES is left alone; only a started one is stopped.
    if (m_started)
        QProcess::execute(serverScript(), {u"stop"_s, runFolder().filePath(u"pg"_s)});
}

bool Server::ready(QString* error)
{
    // After the first success the stored location is reused, so the server is never started twice.
    if (m_admin.isValid())
        return true;
    QString url = qEnvironmentVariable("HRM_BENCH_POSTGRES");
    if (url.isEmpty()) {
        // The server may run as another user (as root it runs as postgres): it must reach its
        // folder.
        const QString folder = runFolder().path();
        QFile::setPermissions(folder,
                              QFile::permissions(folder) | QFile::ExeOther | QFile::ReadOther);
        const QString state = runFolder().filePath(u"pg"_s);
        // m_started is set only after the script succeeds, so a failed start is never stopped.
        if (QProcess::execute(serverScript(), {u"start"_s, state}) != 0)
            return fail(error, u"the throwaway server did not start"_s);
        m_started = true;
        QFile f(state + u"/server.url"_s);
        if (!f.open(QIODevice::ReadOnly))
            return fail(error, f.errorString());
        url = QString::fromUtf8(f.readAll()).trimmed();
    }
    m_admin = DatabaseLocation(url);
    // On an invalid location, `||` records its error and still returns false.
    return m_admin.isValid() || fail(error, m_admin.error());
}

bool Server::newDatabase(const QString& name, DatabaseLocation* where, QString* error)
{
    if (!ready(error))
        return false;
    Database admin(u"bench-admin"_s);
    if (!admin.open(m_admin, error))
        return false;
    QSqlQuery q(admin.connection());
    q.exec(u"DROP DATABASE IF EXISTS "_s + name);
    if (!q.exec(u"CREATE DATABASE "_s + name))
        return fail(error, q.lastError().text());
    const QString url = m_admin.text();
    *where = DatabaseLocation(url.left(url.lastIndexOf(u'/') + 1) + name);
    where->setPassword(m_admin.password());
    return true;
}

Server& server()
{
    static Server instance;
    return instance;
}

bool makeDemoDatabase(const DatabaseLocation& where, int employees, DemoDatabase* made,
                      QString* error)
{
    Database db(u"bench-build"_s);
    // The schema can only be created once the database exists.
    if (!db.create(where, error) || !createDatabaseSchema(db, u"bench"_s, error))
        return false;
    DemoOptions options;
    options.employees = employees;
    options.seed = 1;
    options.regionFile =
        QCoreApplication::applicationDirPath() + u"/../bin/database/regioncode.dat"_s;
    QElapsedTimer timer;
    timer.start();
    const DemoResult r = generateDemoData(db, options);
    if (!r.ok())
        return fail(error, r.error);
    made->linkedRows = r.linkedRows;
    made->seconds = timer.elapsed() / 1000.0;
    QSqlQuery q(db.connection());
    // Offset employees / 2 in RowKey order picks the middle employee; 10000 employees gives the
    // 5001st row.
    if (!q.exec(u"select * from rs_Ygxx order by RowKey limit 1 offset %1"_s.arg(employees / 2)) ||
        !q.next())
        return fail(error, q.lastError().text());
    made->sample = TManBaseInfo::fromRecord(q.record());
    return true;
}

// Any name not matched here, "list_sorted" among them, falls through to the sorted list. The
// lambdas capture nothing, so each one converts to the function-pointer type.
ArchiveCase archiveCase(const char* name)
{
    const QString n = QString::fromLatin1(name);
    if (n == u"propagate")
        return propagateCase;
    if (n == u"renumber")
        return renumberCase;
    if (n == u"renumber_floor")
        return renumberFloorCase;
    if (n == u"list")
        return [](benchmark::State& state, Database& db, const TManBaseInfo&) {
            listCase(state, db, false);
        };
    if (n == u"list_floor")
        return [](benchmark::State& state, Database& db, const TManBaseInfo&) {
            listFloorCase(state, db);
        };
    return [](benchmark::State& state, Database& db, const TManBaseInfo&) {
        listCase(state, db, true);
    };
}

void importRounds(benchmark::State& state, Database& db, const QString& file, qint64 rows)
{
    QString error;
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the table outside the timing makes every round import into an empty table, so
        // the expected row count holds each time.
        db.exec(u"delete from rs_Ygxx"_s);
        state.ResumeTiming();
        EmployeeImport import(db);
        if (!import.loadMapping(&error) || !import.openFile(file, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        const ImportOutcome outcome = import.run();
        // A row count different from `rows` also ends the run, even when the import itself
        // reported success.
        if (!outcome.ok() || outcome.rows != rows) {
            state.SkipWithError(outcome.error.toUtf8().constData());
            return;
        }
    }
    // kIsRate divides the total rows imported by the elapsed time, giving rows per second.
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void TimesReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
        // Failed runs, aggregate rows such as mean or median, and empty runs are skipped.
        if (r.error_occurred || r.run_type != Run::RT_Iteration || r.iterations == 0)
            continue;
        // The name as registered, without the "/iterations:N" the library adds.
        const QString name = QString::fromStdString(r.run_name.function_name);
        const auto scale = r.counters.find("scale");
        const double factor = scale == r.counters.end() ? 1.0 : scale->second.value;
        // The scale factor stretches a sampled time to the whole: 100000 records looped out of
        // 2000000 gives a scale of 20.
        m_real[name] = r.real_accumulated_time / double(r.iterations) * factor;
        m_cpu[name] = r.cpu_accumulated_time / double(r.iterations) * factor;
    }
}

} // namespace hrm::bench
