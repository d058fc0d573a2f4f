// Migration of an old database: rows per second from a generated source shaped like the old
// tables (employees with a photo every tenth, family members, work history, a contract and
// attendance records each) into a new SQLite file, in one transaction. Run at 10,000 and
// 100,000 employees, the rate should hold as the archive grows. Its floor: the same rows
// through one prepared insert per table into a new database of the same schema, in one
// transaction, without conversions, checks or link filling.
// Sizes: HRM_BENCH_EMPLOYEES=10000,100000 (the default); a smaller list for a quick look.
#include "ArchiveCases.h"

#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"
#include "core/migration/Migration.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace hrm::migration;
using S = SourceType;

// Rows made as they are read, so that a million of them take no memory.
class GeneratedSource : public Source
{
public:
    // Only the count is kept; every readRows call generates its table's rows afresh.
    explicit GeneratedSource(qint64 employees) : m_employees(employees) {}

    // The row counts declared here are multiples of n that match what readRows emits per employee
    // (1, 2, 1, 1 and 3 rows). For n = 10,000 that is 80,000 rows in all.
    QList<SourceTable> tables() const override
    {
        const qint64 n = m_employees;
        return {
            {u"rs_Ygxx"_s,
             {{u"Yggh"_s, S::Text},
              {u"Ygxm"_s, S::Text},
              {u"Ygxb"_s, S::Text},
              {u"BmID"_s, S::Integer},
              {u"Bmmc"_s, S::Text},
              {u"Zw"_s, S::Text},
              {u"Xl"_s, S::Text},
              {u"Sfzh"_s, S::Text},
              {u"Csrq"_s, S::DateTime},
              {u"Nl"_s, S::Integer},
              {u"Rzrq"_s, S::DateTime},
              {u"Lxdh"_s, S::Text},
              {u"Jl"_s, S::Memo},
              {u"Photo"_s, S::Binary}},
             n},
            {u"rs_Shgx"_s,
             {{u"Yggh"_s, S::Text},
              {u"Ygxm"_s, S::Text},
              {u"Qsxm"_s, S::Text},
              {u"Qsgx"_s, S::Text},
              {u"QsCsrq"_s, S::DateTime},
              {u"LzFlag"_s, S::Boolean}},
             2 * n},
            // An older layout: the link copies are filled from the master rows.
            {u"rs_Gzjl"_s,
             {{u"Yggh"_s, S::Text},
              {u"Dwmc"_s, S::Text},
              {u"Ksrq"_s, S::DateTime},
              {u"Jsrq"_s, S::DateTime}},
             n},
            {u"rs_Htxx"_s,
             {{u"HtID"_s, S::Integer},
              {u"Yggh"_s, S::Text},
              {u"Ygxm"_s, S::Text},
              {u"Htbh"_s, S::Text},
              {u"Sfzz"_s, S::Boolean},
              {u"Qyrq"_s, S::DateTime},
              {u"Syqjbgz"_s, S::Currency},
              {u"LzFlag"_s, S::Boolean}},
             n},
            {u"kq_Kqjl"_s,
             {{u"Yggh"_s, S::Text},
              {u"Ygxm"_s, S::Text},
              {u"Kqxm"_s, S::Text},
              {u"Xmsz"_s, S::Double},
              {u"Kqrq"_s, S::DateTime},
              {u"Ssyf"_s, S::Text}},
             3 * n},
        };
    }

    // The loop runs over the employees and builds only the requested table's rows for each one
    // before passing them to sink. A sink returning false stops reading, and the function returns
    // true. A table name it does not know yields no rows.
    bool readRows(const QString& table, const RowSink& sink, QString*) override
    {
        // Every date is an offset from this fixed day, so each round produces identical values.
        const QDateTime day(QDate(1985, 1, 1), QTime(0, 0));
        // Made once outside the loop; it is used as the photo of every tenth employee.
        const QByteArray photo(20000, '\x5a');
        for (qint64 i = 0; i < m_employees; ++i) {
            const QString number = u"%1"_s.arg(i, 6, 10, QLatin1Char('0'));
            const QString name = u"员工%1"_s.arg(i);
            QList<QVariantList> rows;
            if (table == u"rs_Ygxx") {
                // The nullable columns vary with i: Rzrq is null when i % 5 == 0, Jl is set only
                // when i % 7 == 0, and Photo only when i % 10 == 0. Employee 0 gets all three.
                rows << QVariantList{number,
                                     name,
                                     i % 2 ? u"男"_s : u"女"_s,
                                     qint64(i % 50 + 1),
                                     u"第%1车间"_s.arg(i % 50 + 1),
                                     u"技术员"_s,
                                     u"本科"_s,
                                     u"1101051990%1"_s.arg(i % 100000000, 8, 10, QLatin1Char('0')),
                                     day.addDays(i % 9000),
                                     qint64(20 + i % 40),
                                     i % 5 ? day.addDays(10000 + i % 3000) : QVariant(),
                                     u"138%1"_s.arg(i, 8, 10, QLatin1Char('0')),
                                     i % 7 ? QVariant() : QVariant(u"调入，优秀员工"_s),
                                     i % 10 ? QVariant() : QVariant(photo)};
            } else if (table == u"rs_Shgx") {
                // Two family rows per employee; k = 0 and k = 1 differ in relation and by one day
                // of birth date.
                for (int k = 0; k < 2; ++k)
                    rows << QVariantList{number,
                                         name,
                                         name + u"的亲属"_s,
                                         k ? u"父亲"_s : u"母亲"_s,
                                         day.addDays(-9000 - k),
                                         false};
            } else if (table == u"rs_Gzjl") {
                rows << QVariantList{number, u"第一机床厂"_s, day.addDays(7000), day.addDays(9000)};
            } else if (table == u"rs_Htxx") {
                // HtID runs 1..n, so it is unique. Sfzz is false when i % 3 == 0.
                rows << QVariantList{
                    i + 1,   number, name, u"HT-"_s + number, i % 3 != 0, day.addDays(11000),
                    3500.25, false};
            } else if (table == u"kq_Kqjl") {
                // Three attendance rows per employee; Ssyf runs "2024-01" to "2024-03" from k + 1.
                for (int k = 0; k < 3; ++k)
                    rows << QVariantList{number,
                                         name,
                                         k ? u"事假"_s : u"加班"_s,
                                         1.5,
                                         day.addDays(14000 + k),
                                         u"2024-0%1"_s.arg(k + 1)};
            }
            for (const QVariantList& r : std::as_const(rows)) {
                if (!sink(r))
                    return true;
            }
        }
        return true;
    }

private:
    qint64 m_employees;
};

// Rows migrated per round and per second.
void countRows(benchmark::State& state, qint64 rows)
{
    // kIsRate divides rows × iterations by the time. With one real-time iteration, 80,000 rows in
    // 2 s give 40,000 rows/s.
    state.counters["rows"] = double(rows);
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The rows counter comes from the report of the last round. Removing the migrated file between
// rounds is untimed, so the next round does not find the previous file.
void BM_Migration(benchmark::State& state)
{
    const qint64 employees = state.range(0);
    QTemporaryDir dir;
    GeneratedSource source(employees);
    qint64 rows = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(u"migrated.db"_s);
        MigrationReport report;
        QString error;
        if (!migrateToFile(source, path, &report, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        rows = report.rows;
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    countRows(state, rows);
}

// Creating the database and its schema is untimed. The timed part is, per table, a delete, a
// prepared insert fed straight from readRows, and one commit at the end. Timing pauses again
// before the block ends, so closing the connection and removing the file are not counted.
void BM_MigrationFloor(benchmark::State& state)
{
    const qint64 employees = state.range(0);
    QTemporaryDir dir;
    GeneratedSource source(employees);
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = dir.filePath(u"floor.db"_s);
        QString error;
        // The count is reset so it holds only this round's rows.
        rows = 0;
        {
            hrm::Database db(u"floor"_s);
            if (!db.create(hrm::DatabaseLocation::file(path), &error) ||
                !hrm::createDatabaseSchema(db, u"pw"_s, &error)) {
                state.SkipWithError(error.toUtf8().constData());
                return;
            }
            state.ResumeTiming();
            hrm::Transaction tx(db);
            for (const SourceTable& t : source.tables()) {
                QStringList names, marks;
                for (const SourceColumn& c : t.columns) {
                    names << c.name;
                    marks << u"?"_s;
                }
                // Each table is emptied first, so the inserts start from an empty table whatever
                // the schema creation put there.
                db.exec(u"delete from "_s + t.name);
                QSqlQuery insert(db.connection());
                // Columns and placeholders follow t.columns, the order readRows builds each row
                // in, so bind position i gets value i. Example: "insert into rs_Gzjl
                // (Yggh,Dwmc,Ksrq,Jsrq) values (?,?,?,?)".
                insert.prepare(u"insert into %1 (%2) values (%3)"_s.arg(t.name, names.join(u','),
                                                                        marks.join(u',')));
                source.readRows(
                    t.name,
                    [&](const QVariantList& values) {
                        for (qsizetype i = 0; i < values.size(); ++i)
                            insert.bindValue(int(i), hrm::toEngineValue(values.at(i)));
                        // The first failing insert sets error, and returning false makes readRows
                        // stop.
                        if (!insert.exec())
                            error = insert.lastError().text();
                        ++rows;
                        return error.isEmpty();
                    },
                    &error);
            }
            // A failed insert skips the case before anything is committed.
            if (!error.isEmpty() || !tx.commit(&error)) {
                state.SkipWithError(error.toUtf8().constData());
                return;
            }
            state.PauseTiming();
        }
        QFile::remove(path);
        state.ResumeTiming();
    }
    countRows(state, rows);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the database driver is a plugin
    // Registration comes before Initialize so the command-line filters can select these cases.
    // Each case builds a whole database per round, so one iteration is run. Times and rates are
    // wall-clock, including time spent waiting on disk.
    for (const int n : hrm::bench::employeeSizes()) {
        benchmark::RegisterBenchmark("BM_Migration", BM_Migration)
            ->Arg(n)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_MigrationFloor", BM_MigrationFloor)
            ->Arg(n)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
