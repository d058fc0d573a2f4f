// Attendance summing and calculation over a generated month: 10,000 serving employees, 22
// working days and 3 recordable items (660,000 records), one calculated item. Each step is
// measured against the row-by-row loop the step replaced (kept here only, as the reference)
// and against one hand-written statement over the same data (the floor).
#include "core/attendance/AttendanceMonth.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/SchemaSetup.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr int Employees = 10000;
constexpr int Days = 22;
const QString Month = u"2024-03"_s;
const QStringList Items{u"出勤"_s, u"加班"_s, u"事假"_s};

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<hrm::Database> db;
    double createMs = 0;
};

Fixture& fixture()
{
    static Fixture* f = [] {
        auto* fx = new Fixture;
        fx->db = std::make_unique<hrm::Database>(u"bench-attendance"_s);
        QString error;
        if (!fx->db->createSqlite(fx->dir.filePath(u"a.db"_s), &error) ||
            !hrm::createDatabaseSchema(*fx->db, u"pw"_s, &error))
            qFatal("%s", qPrintable(error));
        hrm::Database& db = *fx->db;
        db.begin();
        QSqlQuery q(db.connection());
        q.prepare(u"insert into rs_Ygxx (Yggh, Ygxm, BmID, Bmmc, Zw) values (?, ?, 1, 'x', 'y')"_s);
        for (int e = 0; e < Employees; ++e) {
            q.addBindValue(u"%1"_s.arg(e, 6, 10, QChar(u'0')));
            q.addBindValue(u"员工%1"_s.arg(e));
            q.exec();
        }
        for (int i = 0; i < Items.size(); ++i)
            db.exec(u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx) values (:n, :k, '平时录入项目')"_s,
                    {{u"n"_s, i + 1}, {u"k"_s, Items.at(i)}});
        db.exec(u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx, Gs) values (9, '合计', '自动计算项目', "
                "'Kq1+Kq2*1.5-Kq3/2')"_s);
        q.prepare(u"insert into kq_Kqjl (Yggh, Kqxm, Xmsz, Ssyf, Kqrq) values (?, ?, ?, ?, ?)"_s);
        for (int e = 0; e < Employees; ++e) {
            for (int d = 1; d <= Days; ++d) {
                for (int i = 0; i < Items.size(); ++i) {
                    q.addBindValue(u"%1"_s.arg(e, 6, 10, QChar(u'0')));
                    q.addBindValue(Items.at(i));
                    q.addBindValue((e + d + i) % 4 * 0.5);
                    q.addBindValue(Month);
                    q.addBindValue(u"2024-03-%1"_s.arg(d, 2, 10, QChar(u'0')));
                    q.exec();
                }
            }
        }
        db.commit();
        QElapsedTimer t;
        t.start();
        const hrm::MonthResult r = hrm::createMonth(db, Month);
        fx->createMs = double(t.nsecsElapsed()) / 1e6;
        if (!r.ok() || r.rows != Employees)
            qFatal("month creation failed: %s", qPrintable(r.message + r.detail));
        std::printf("month creation for %d employees: %.1f ms (one statement)\n", Employees,
                    fx->createMs);
        std::fflush(stdout);
        return fx;
    }();
    return *f;
}

void BM_Sum(benchmark::State& state)
{
    hrm::Database& db = *fixture().db;
    for (auto _ : state) {
        const hrm::MonthResult r = hrm::sumMonth(db, Month);
        if (!r.ok())
            state.SkipWithError("sum failed");
    }
}

// The loop the summing replaced: zero the month, then for every record look up the item, open
// the employee's row and write the column back. Run in one transaction, as a fair reference.
void BM_SumRowByRow(benchmark::State& state)
{
    hrm::Database& db = *fixture().db;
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
        while (records.next()) {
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
        db.commit();
    }
}

// The floor: the month's sums per employee and item in one aggregate statement, read whole.
void BM_SumFloor(benchmark::State& state)
{
    hrm::Database& db = *fixture().db;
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

void BM_Calculate(benchmark::State& state)
{
    hrm::Database& db = *fixture().db;
    for (auto _ : state) {
        if (!hrm::calculateMonth(db, Month).ok())
            state.SkipWithError("calculation failed");
    }
}

// The formula's text put into the statement as it stands: the unchecked way, and the floor.
void BM_CalculateRawStatement(benchmark::State& state)
{
    hrm::Database& db = *fixture().db;
    for (auto _ : state)
        db.exec(u"update kq_Kqhz set Kq9=Kq1+Kq2*1.5-Kq3/2 where Ssyf=:_Ssyf"_s,
                {{u"_Ssyf"_s, Month}});
}

// Row by row: read each summary row, compute in the program, write it back.
void BM_CalculateRowByRow(benchmark::State& state)
{
    hrm::Database& db = *fixture().db;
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

BENCHMARK(BM_Sum)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SumRowByRow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SumFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Calculate)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CalculateRawStatement)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CalculateRowByRow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
