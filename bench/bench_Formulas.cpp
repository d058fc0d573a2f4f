// The month's calculation with ten calculated items written in the old engine's language (IIf
// guards and Round) against the same ten items in plain arithmetic, on the file engine, at the
// sizes of employeeSizes(). The guarded forms cost CASE expressions, the row checks of their
// divisions and the rounding function; the plain forms are the floor they are held to (2×).
#include "ArchiveCases.h"

#include "core/attendance/AttendanceMonth.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

const QString Month = u"2024-03"_s;

// Item 11 to 20: each pair computes the same kind of thing with and without the old engine's
// functions. Kq4 holds zeros (guarded by IIf), Kq5 never does.
const QList<std::pair<QString, QString>> Formulas{
    {u"IIf(Kq1>3,(Kq1-3)*20,0)"_s, u"(Kq1-3)*20"_s},
    {u"Round(Kq2*0.6,2)"_s, u"Kq2*0.6"_s},
    {u"IIf(Kq4=0,0,Kq1/Kq4)"_s, u"Kq1/Kq5"_s},
    {u"Round(Kq3/8,1)"_s, u"Kq3/8"_s},
    {u"IIf(Kq2>Kq3,Kq2-Kq3,0)"_s, u"Kq2-Kq3"_s},
    {u"Round(Kq1*Kq2/3)"_s, u"Kq1*Kq2/3"_s},
    {u"IIf(Kq6>10,Round(Kq6*1.5,2),Kq6)"_s, u"Kq6*1.5"_s},
    {u"Round(IIf(Kq3>0,Kq3,0)*0.8,2)"_s, u"Kq3*0.8"_s},
    {u"IIf(Kq1+Kq2>8,100,IIf(Kq1+Kq2>4,50,0))"_s, u"(Kq1+Kq2)*10"_s},
    {u"Round((Kq1+Kq2+Kq3)/3,2)"_s, u"(Kq1+Kq2+Kq3)/3"_s},
};

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<hrm::Database> db;
};

// A month of `employees` summary rows with values in Kq1..Kq6 and the ten calculated items.
hrm::Database& month(int employees)
{
    // Kept to the end of the process: the connections must not outlive the driver's teardown.
    static auto* made = new std::map<int, std::unique_ptr<Fixture>>;
    auto& slot = (*made)[employees];
    if (slot)
        return *slot->db;
    slot = std::make_unique<Fixture>();
    slot->db = std::make_unique<hrm::Database>(u"bench-formulas-%1"_s.arg(employees));
    hrm::Database& db = *slot->db;
    QString error;
    if (!db.createSqlite(slot->dir.filePath(u"f.db"_s), &error) ||
        !hrm::createDatabaseSchema(db, u"pw"_s, &error))
        qFatal("%s", qPrintable(error));
    db.begin();
    QSqlQuery q(db.connection());
    q.prepare(u"insert into kq_Kqhz (Yggh, Ygxm, Ssyf, Kq1, Kq2, Kq3, Kq4, Kq5, Kq6) "
              "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    for (int e = 0; e < employees; ++e) {
        q.addBindValue(u"%1"_s.arg(e, 6, 10, QChar(u'0')));
        q.addBindValue(u"员工%1"_s.arg(e));
        q.addBindValue(Month);
        q.addBindValue(e % 9 * 0.5);
        q.addBindValue(e % 7 + 0.25);
        q.addBindValue(e % 11 - 5.0);
        q.addBindValue(double(e % 3));
        q.addBindValue(e % 5 + 1.0);
        q.addBindValue(e % 23 * 1.5);
        q.exec();
    }
    db.exec(u"insert into kq_Kqyf (Kqyf, Sdzt, Sfsd) values (:m, '正常', :f)"_s,
            {{u"m"_s, Month}, {u"f"_s, false}});
    for (int i = 0; i < Formulas.size(); ++i)
        db.exec(u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx) values (:n, :k, '自动计算项目')"_s,
                {{u"n"_s, 11 + i}, {u"k"_s, u"计算%1"_s.arg(i + 1)}});
    db.commit();
    return db;
}

void calculate(benchmark::State& state, bool oldEngineFunctions)
{
    const int employees = int(state.range(0));
    hrm::Database& db = month(employees);
    for (int i = 0; i < Formulas.size(); ++i)
        db.exec(u"update kq_Kqxm set Gs=:g where Xmxh=:n"_s,
                {{u"g"_s, oldEngineFunctions ? Formulas.at(i).first : Formulas.at(i).second},
                 {u"n"_s, 11 + i}});
    for (auto _ : state) {
        const hrm::MonthResult r = hrm::calculateMonth(db, Month);
        if (!r.ok())
            state.SkipWithError(qPrintable(r.message + r.detail));
    }
    state.counters["employees"] = employees;
}

void BM_CalculateIIfRound(benchmark::State& state)
{
    calculate(state, true);
}

void BM_CalculatePlainArithmetic(benchmark::State& state)
{
    calculate(state, false);
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int n : hrm::bench::employeeSizes())
        b->Arg(n);
}

BENCHMARK(BM_CalculatePlainArithmetic)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CalculateIIfRound)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
