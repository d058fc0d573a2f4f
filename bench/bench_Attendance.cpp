// Attendance summing and calculation over one month of HRM_BENCH_EMPLOYEES serving employees
// (10000,100000 by default) with 20 records each over three recordable items, and one
// calculated item, on the SQLite file and on a PostgreSQL server. The databases are as the
// program creates them and never analysed: the steps' plans must not depend on statistics.
// Each step is measured against one hand-written statement over the same data (the floor) and
// against the record-by-record loop the step replaced (kept here only, as the reference).
// At the end: each case's ratio to its floor, and the peak memory of `hrmctl attendance sum` at
// the largest size, its heap (anonymous memory) told apart from the database file's map.
#include "ArchiveCases.h"
#include "BenchFixtures.h"

#include "core/attendance/AttendanceMonth.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/SchemaSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace Qt::Literals::StringLiterals;

using hrm::bench::fail;

constexpr int RecordsPerEmployee = 20;
const QString Month = u"2024-03"_s;
const QStringList Items{u"出勤"_s, u"加班"_s, u"事假"_s};

enum class Engine { File, Server };

const char* engineName(Engine e)
{
    return e == Engine::File ? "sqlite" : "postgresql";
}

QString employeeNumber(int e)
{
    return u"%1"_s.arg(e, 6, 10, QChar(u'0'));
}

// Employees, items, the month's records and the month itself, written as an office would:
// rows inserted, the month created by the program; no statistics gathered.
bool fill(hrm::Database& db, int employees, QString* error)
{
    if (!hrm::createDatabaseSchema(db, u"pw"_s, error) || !db.begin(error))
        return false;
    QSqlQuery q(db.connection());
    q.prepare(u"insert into rs_Ygxx (Yggh, Ygxm, BmID, Bmmc, Zw) values (?, ?, 1, 'x', 'y')"_s);
    for (int e = 0; e < employees; ++e) {
        q.addBindValue(employeeNumber(e));
        q.addBindValue(u"员工%1"_s.arg(e));
        if (!q.exec())
            return fail(error, q.lastError().text());
    }
    for (int i = 0; i < Items.size(); ++i) {
        if (!db.exec(u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx) values (:n, :k, '平时录入项目')"_s,
                     {{u"n"_s, i + 1}, {u"k"_s, Items.at(i)}}, error))
            return false;
    }
    if (!db.exec(u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx, Gs) values (9, '合计', '自动计算项目', "
                 "'Kq1+Kq2*1.5-Kq3/2')"_s,
                 {}, error))
        return false;
    // A day's records for everyone at a time, as a month's records accumulate day by day.
    q.prepare(u"insert into kq_Kqjl (Yggh, Ygxm, Kqxm, Xmsz, Ssyf, Kqrq) select Yggh, Ygxm, ?, "
              "(RowKey + ?) % 4 * 0.5, ?, ? from rs_Ygxx"_s);
    for (int d = 0; d < RecordsPerEmployee; ++d) {
        q.addBindValue(Items.at(d % Items.size()));
        q.addBindValue(d);
        q.addBindValue(Month);
        q.addBindValue(u"2024-03-%1"_s.arg(d + 1, 2, 10, QChar(u'0')));
        if (!q.exec())
            return fail(error, q.lastError().text());
    }
    if (!db.commit(error))
        return false;
    const hrm::MonthResult r = hrm::createMonth(db, Month);
    if (!r.ok() || r.rows != employees)
        return fail(error, u"month creation: "_s + r.message + r.detail);
    return true;
}

// One per engine: the benchmarks keep a fixture per type and size.
template <Engine E> struct Fixture
{
    hrm::DatabaseLocation where;
};

template <Engine E> bool buildFixture(int employees, Fixture<E>* f, QString* error)
{
    if (E == Engine::File) {
        f->where = hrm::DatabaseLocation::file(
            hrm::bench::runFolder().filePath(u"attendance-%1.db"_s.arg(employees)));
    } else if (!hrm::bench::server().newDatabase(u"bench_attendance_%1"_s.arg(employees), &f->where,
                                                 error)) {
        return false;
    }
    hrm::Database db(u"bench-fill"_s);
    QElapsedTimer t;
    t.start();
    if (!db.create(f->where, error) || !fill(db, employees, error))
        return false;
    std::fprintf(stderr, "%d employees, %d records on %s: made in %.1f s\n", employees,
                 employees * RecordsPerEmployee, engineName(E), t.elapsed() / 1000.0);
    return true;
}

using Body = void (*)(benchmark::State&, hrm::Database&);

// `analysed`: with the statistics the program gathers after a bulk load; otherwise without
// any, as the file engine closing an earlier run may have gathered some.
template <Engine E> void run(benchmark::State& state, int employees, Body body, bool analysed)
{
    QString error;
    const auto* f = hrm::bench::cachedFixture<Fixture<E>>(employees, buildFixture<E>, &error);
    hrm::Database db(u"bench"_s);
    if (!f || !db.open(f->where, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    QSqlQuery q(db.connection());
    if (analysed ? !db.gatherStatistics(&error)
                 : (E == Engine::File && !q.exec(u"DROP TABLE IF EXISTS sqlite_stat1"_s))) {
        state.SkipWithError((error + q.lastError().text()).toUtf8().constData());
        return;
    }
    body(state, db);
    state.counters["records"] = double(employees) * RecordsPerEmployee;
}

void sum(benchmark::State& state, hrm::Database& db)
{
    for (auto _ : state) {
        const hrm::MonthResult r = hrm::sumMonth(db, Month);
        if (!r.ok())
            state.SkipWithError((r.message + r.detail).toUtf8().constData());
    }
}

// The floor: the month's sums per employee and item in one aggregate statement, read whole.
void sumFloor(benchmark::State& state, hrm::Database& db)
{
    for (auto _ : state) {
        hrm::Dataset ds(db);
        ds.setSql(u"select Yggh, Kqxm, sum(Xmsz) from kq_Kqjl where Ssyf=:_Ssyf "
                  "group by Yggh, Kqxm"_s);
        ds.bind(u"_Ssyf"_s, Month);
        ds.open();
        int n = 0;
        while (ds.next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

// The loop over this many records at most: its time per record does not grow with the
// month (the row is found by month and employee), and the whole month takes many minutes at
// the larger size. The reporter scales the time to the month's records.
constexpr int LoopSample = 100000;

// The loop the summing replaced: zero the month, then for every record look up the item, open
// the employee's row and write the column back. Run in one transaction, as a fair reference.
void sumRecordByRecord(benchmark::State& state, hrm::Database& db)
{
    const int total =
        db.scalar(u"select count(*) from kq_Kqjl where Ssyf=:_Ssyf"_s, {{u"_Ssyf"_s, Month}})
            .value_or(0)
            .toInt();
    int looped = 0;
    for (auto _ : state) {
        db.begin();
        QStringList sets;
        for (int i = 1; i <= 60; ++i)
            sets << u"Kq%1=0"_s.arg(i);
        db.exec(u"update kq_Kqhz set "_s + sets.join(u',') + u" where Ssyf=:_Ssyf"_s,
                {{u"_Ssyf"_s, Month}});
        hrm::Dataset records(db), item(db), row(db), write(db);
        records.setSql(u"select * from kq_Kqjl where ssyf=:_ssyf"_s);
        records.bind(u"_ssyf"_s, Month);
        records.open();
        item.setSql(u"select * from kq_Kqxm where Kqxm=:_Kqxm"_s);
        row.setSql(u"select * from kq_Kqhz where Yggh=:_Yggh and Ssyf=:_Ssyf"_s);
        looped = 0;
        while (looped < LoopSample && records.next()) {
            ++looped;
            item.close();
            item.bind(u"_Kqxm"_s, records.value(u"Kqxm"_s));
            item.open();
            item.next();
            const QString column = u"Kq%1"_s.arg(item.value(u"Xmxh"_s).toInt());
            row.close();
            row.bind(u"_Yggh"_s, records.value(u"Yggh"_s));
            row.bind(u"_Ssyf"_s, Month);
            row.open();
            row.next();
            write.setSql(u"update kq_Kqhz set %1=:v where RowKey=:k"_s.arg(column));
            write.bind(u"v"_s, row.value(column).toDouble() + records.value(u"Xmsz"_s).toDouble());
            write.bind(u"k"_s, row.value(u"RowKey"_s));
            write.exec();
        }
        records.close();
        db.commit();
    }
    state.counters["looped"] = looped;
    state.counters["scale"] = looped > 0 ? double(total) / looped : 1.0;
}

void calculate(benchmark::State& state, hrm::Database& db)
{
    for (auto _ : state) {
        const hrm::MonthResult r = hrm::calculateMonth(db, Month);
        if (!r.ok())
            state.SkipWithError((r.message + r.detail).toUtf8().constData());
    }
}

// The floor: the formula's text put into the statement as it stands (the unchecked way).
void calculateFloor(benchmark::State& state, hrm::Database& db)
{
    for (auto _ : state)
        db.exec(u"update kq_Kqhz set Kq9=Kq1+Kq2*1.5-Kq3/2 where Ssyf=:_Ssyf"_s,
                {{u"_Ssyf"_s, Month}});
}

// Row by row: read each summary row, compute in the program, write it back.
void calculateRowByRow(benchmark::State& state, hrm::Database& db)
{
    for (auto _ : state) {
        db.begin();
        hrm::Dataset rows(db), write(db);
        rows.setSql(u"select RowKey, Kq1, Kq2, Kq3 from kq_Kqhz where Ssyf=:_Ssyf"_s);
        rows.bind(u"_Ssyf"_s, Month);
        rows.open();
        write.setSql(u"update kq_Kqhz set Kq9=:v where RowKey=:k"_s);
        while (rows.next()) {
            write.bind(u"v"_s, rows.value(1).toDouble() + rows.value(2).toDouble() * 1.5 -
                                   rows.value(3).toDouble() / 2);
            write.bind(u"k"_s, rows.value(0));
            write.exec();
        }
        db.commit();
    }
}

// The peak memory of `hrmctl attendance sum` over the file: the process's status is read
// while it runs, since a finished process's high-water marks are gone with it. RssAnon is the
// heap and stacks, RssFile the database file mapped by the engine.
void sumMemory(int employees)
{
    QString error;
    const auto* f = hrm::bench::cachedFixture<Fixture<Engine::File>>(
        employees, buildFixture<Engine::File>, &error);
    if (!f) {
        std::printf("memory: %s\n", qPrintable(error));
        return;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(HRM_HRMCTL),
            {u"--home"_s, hrm::bench::runFolder().path(), u"--database"_s, f->where.filePath(),
             u"attendance"_s, u"sum"_s, Month});
    if (!p.waitForStarted()) {
        std::printf("memory: hrmctl did not start\n");
        return;
    }
    QMap<QByteArray, long> peak;
    QFile status(u"/proc/%1/status"_s.arg(p.processId()));
    while (p.state() == QProcess::Running) {
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                const qsizetype colon = line.indexOf(':');
                const QByteArray key = line.left(colon);
                if (key == "VmHWM" || key == "RssAnon" || key == "RssFile") {
                    const long kb = line.mid(colon + 1).trimmed().split(' ').value(0).toLong();
                    peak[key] = std::max(peak.value(key), kb);
                }
            }
            status.close();
        }
        p.waitForFinished(5);
    }
    std::printf("\nhrmctl attendance sum, %d employees: exit %d; peak resident %.1f MB, of it "
                "heap (anonymous) at most %.1f MB, database file mapped at most %.1f MB\n",
                employees, p.exitCode(), peak.value("VmHWM") / 1024.0,
                peak.value("RssAnon") / 1024.0, peak.value("RssFile") / 1024.0);
    std::fflush(stdout);
}

// Each case's time beside its floor's, wall and CPU.
class RatioReporter : public hrm::bench::TimesReporter
{
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nSummary: ms per operation, real (cpu), and the ratio to the floor\n");
        const std::pair<const char*, const char*> pairs[] = {
            {"sum/", "sum_floor/"},
            {"sum_record_by_record/", "sum/"},
            {"sum_analysed/", "sum_floor_analysed/"},
            {"calculate/", "calculate_floor/"},
            {"calculate_row_by_row/", "calculate/"}};
        for (auto it = m_real.cbegin(); it != m_real.cend(); ++it) {
            for (const auto& [caseName, floorName] : pairs) {
                if (!it.key().startsWith(QLatin1StringView(caseName)))
                    continue;
                const QString floor =
                    QLatin1StringView(floorName) + it.key().mid(qstrlen(caseName));
                if (!m_real.contains(floor))
                    continue;
                std::printf("  %-40s %10.1f (%10.1f)  beside %-32s %10.1f (%10.1f)  %6.2fx "
                            "(%6.2fx)\n",
                            qPrintable(it.key()), it.value() * 1e3, m_cpu[it.key()] * 1e3,
                            qPrintable(floor), m_real[floor] * 1e3, m_cpu[floor] * 1e3,
                            it.value() / m_real[floor], m_cpu[it.key()] / m_cpu[floor]);
            }
        }
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    struct Case
    {
        const char* name;
        Body body;
        int iterations;
        bool onServer;
        bool analysed;
    };
    // The record-by-record loop on the server is a round trip per statement: hours at the
    // larger size, and the file engine's figure already shows what it costs.
    const Case cases[] = {{"sum", sum, 3, true, false},
                          {"sum_floor", sumFloor, 3, true, false},
                          {"sum_record_by_record", sumRecordByRecord, 1, false, false},
                          {"sum_analysed", sum, 3, true, true},
                          {"sum_floor_analysed", sumFloor, 3, true, true},
                          {"calculate", calculate, 5, true, false},
                          {"calculate_floor", calculateFloor, 5, true, false},
                          {"calculate_row_by_row", calculateRowByRow, 1, true, false}};
    const QList<int> sizes = hrm::bench::employeeSizes();
    for (int n : sizes) {
        for (const Engine engine : {Engine::File, Engine::Server}) {
            for (const Case& c : cases) {
                if (engine == Engine::Server && !c.onServer)
                    continue;
                const std::string name =
                    std::string(c.name) + '/' + std::to_string(n) + '/' + engineName(engine);
                benchmark::RegisterBenchmark(
                    name.c_str(),
                    [n, engine, c](benchmark::State& state) {
                        if (engine == Engine::File)
                            run<Engine::File>(state, n, c.body, c.analysed);
                        else
                            run<Engine::Server>(state, n, c.body, c.analysed);
                    })
                    ->Iterations(c.iterations)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!sizes.isEmpty())
        sumMemory(sizes.last());
    benchmark::Shutdown();
    return 0;
}
