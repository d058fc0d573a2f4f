/*
 * Builds a small personnel database once and checks the statistics reports against counts worked
 * out by hand from it. These cover structure breakdowns by department, sex, education, age and
 * seniority, monthly turnover, twelve months of due dates, and the refusal of bad input. Each
 * drill-down's condition is counted again over the employee list, so report cells and drill-down
 * lists must agree. The command-line tool runs as a separate process on the same database, and its
 * output is compared either with fixed text or with the core report printed as tab-separated text.
 * The fixture dates are chosen against a reference day of 30 June 2024.
 */
#include "TestSupport.h"

#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"
#include "core/stats/Statistics.h"

#include <QProcess>
#include <QtTest>

using namespace hrm;
using namespace hrm::stats;
using namespace Qt::Literals::StringLiterals;

// Rows as "label:count" (departments "path:count/subtree"), for short expectations.
using Rows = QStringList;

class tst_Statistics : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void structure_data();
    void structure();
    void drillDownListsTheCountedEmployees();
    void turnover();
    void due();
    void refusals();
    void hrmctl_data();
    void hrmctl();
    void percentRounding();

private:
    // Temporary home holding the fixture database; it lives from initTestCase to cleanupTestCase,
    // so every test reads the same data.
    std::unique_ptr<test::TempHome> m_home;
};

namespace {

const QDate reference(2024, 6, 30);

// Null on the server: a date column there takes no empty text.
QVariant v(const char* s)
{
    // A null pointer always becomes NULL, but empty text becomes NULL only on the server. A4's
    // empty education is therefore stored as NULL there and as empty text elsewhere, and the
    // education rows must count both as one category.
    if (!s || (test::onServer() && !*s))
        return {};
    return QString::fromUtf8(s);
}

void insert(const QString& sql, const QVariantMap& params)
{
    QString why;
    // A failed insert fails the test with the database's own message.
    if (!dmHRM().conn.exec(sql, params, &why))
        QFAIL(qPrintable(why));
}

// The rows a drill-down lists.
int countWhere(const DrillTarget& target)
{
    Dataset ds(dmHRM().conn);
    // Wrapping the population's employee rows, filtered by the drill-down's condition, in a
    // subquery counts exactly the rows the drill-down would list, with the condition's parameters
    // bound by name.
    ds.setSql(u"select count(*) from ("_s + employeeRowsSelect(target.population) + u" where "_s +
              target.condition.sql + u") c"_s);
    ds.bindAll(target.condition.params);
    if (!ds.open() || !ds.next()) {
        qWarning() << ds.lastError();
        // -1 can never equal a cell's count, so a failing statement fails the comparison instead
        // of passing as zero.
        return -1;
    }
    return ds.value(0).toInt();
}

Rows rowsOf(const StructureReport& r, bool departments)
{
    Rows out;
    for (const StructureRow& row : r.rows) {
        // Departments print as "path:count/subtree", e.g. "总部:1/4", where the subtree count adds
        // the employees of every department below; other dimensions print "label:count".
        out << (departments ? u"%1:%2/%3"_s.arg(row.path).arg(row.count).arg(row.subtree)
                            : u"%1:%2"_s.arg(row.label).arg(row.count));
    }
    return out;
}

} // namespace

// Ages and seniority at 30 June 2024 sit exactly on the bands' edges; A4 has no dates, A5 has
// dates after the reference day, A6 left at the end of 2023 and came back in April 2024.
void tst_Statistics::initTestCase()
{
    m_home = std::make_unique<test::TempHome>();
    QString error;
    QVERIFY2(dmHRM().create(test::newDatabase(u"database/DidED.db"_s), u"pw"_s, &error),
             qPrintable(error));
    // Emptying the department table first makes the tree exactly the four rows below. PID 0 marks
    // a top-level department, and 会计科 sits under 财务部 under 总部.
    QVERIFY(dmHRM().conn.exec(u"delete from dm_bmxx"_s));
    const char* departments[][3] = {
        {"1", "0", "总部"}, {"2", "1", "财务部"}, {"3", "2", "会计科"}, {"4", "0", "销售部"}};
    for (const auto& d : departments)
        insert(u"insert into dm_bmxx (ID, PID, Bmmc) values (:i, :p, :n)"_s,
               {{"i", QString::fromUtf8(d[0]).toInt()},
                {"p", QString::fromUtf8(d[1]).toInt()},
                {"n", QString::fromUtf8(d[2])}});
    // rs_Ygxx rows are the serving population and rs_Lzyg rows those who left, as the structure
    // tests count 6 and 2 of them.
    const char* employees[][9] = {
        // table, Yggh, Ygxb, BmID, Xl, Csrq, Rzrq, Zzrq, Bmmc
        {"rs_Ygxx", "A1", "男", "1", "本科", "1999-07-01", "2024-03-15", "2024-09-15", "总部"},
        {"rs_Ygxx", "A2", "女", "2", "本科", "1999-06-30", "2014-06-30", nullptr, "财务部"},
        {"rs_Ygxx", "A3", "男", "3", "大专", "1969-06-30", "2019-07-01", nullptr, "会计科"},
        {"rs_Ygxx", "A4", "女", "3", "", "", nullptr, nullptr, "会计科"},
        {"rs_Ygxx", "A5", "男", "4", nullptr, "2030-01-01", "2025-01-01", nullptr, "销售部"},
        {"rs_Ygxx", "A6", "", "0", "本科", "1980-02-29", "2004-06-30", nullptr, ""},
        {"rs_Lzyg", "L1", "女", "4", "硕士", "1990-01-01", "2020-05-10", nullptr, "销售部"},
        {"rs_Lzyg", "L2", nullptr, "2", "本科", "2000-01-01", "2024-02-01", nullptr, "财务部"},
    };
    for (const auto& e : employees) {
        insert(u"insert into %1 (Yggh, Ygxb, BmID, Xl, Csrq, Rzrq, Zzrq, Bmmc) "
               u"values (:y, :s, :b, :x, :c, :r, :z, :m)"_s.arg(QString::fromUtf8(e[0])),
               {{"y", v(e[1])},
                {"s", v(e[2])},
                {"b", QString::fromUtf8(e[3]).toInt()},
                {"x", v(e[4])},
                {"c", v(e[5])},
                {"r", v(e[6])},
                {"z", v(e[7])},
                {"m", v(e[8])}});
    }
    // A6's leaving row, together with the reinstatement below, takes A6 out of the start-of-year
    // head count and adds them back in April.
    const char* leaving[][3] = {
        {"L1", "4", "2024-03-20"}, {"L2", "2", "2024-02-20"}, {"A6", "0", "2023-12-31"}};
    for (const auto& l : leaving)
        insert(u"insert into rs_Lzxx (Yggh, BmID, Lzrq) values (:y, :b, :d)"_s,
               {{"y", v(l[0])}, {"b", QString::fromUtf8(l[1]).toInt()}, {"d", v(l[2])}});
    insert(u"insert into rs_Fzxx (Yggh, BmID, Lzrq, Fzrq) values ('A6', 0, :l, :f)"_s,
           {{"l", v("2023-12-31")}, {"f", v("2024-04-01")}});
    // Of A2's two transfers only the 2024 one falls into the turnover year, giving May its single
    // transfer.
    for (const char* d : {"2024-05-05", "2023-05-05"})
        insert(u"insert into rs_Ygdd (Yggh, BmID, Ddrq) values ('A2', 2, :d)"_s, {{"d", v(d)}});
    // A true LzFlag marks the contract or certificate of someone who has left, so L1's rows must
    // not count in the due report.
    const char* contracts[][3] = {{"A1", "2024-06-30", "0"},
                                  {"A2", "2025-05-31", "0"},
                                  {"L1", "2024-07-01", "1"},
                                  {"A3", "2025-06-01", "0"}};
    for (const auto& c : contracts)
        insert(u"insert into rs_Htxx (Yggh, Dqrq, LzFlag) values (:y, :d, :f)"_s,
               {{"y", v(c[0])}, {"d", v(c[1])}, {"f", QByteArray(c[2]) == "1"}});
    const char* certificates[][3] = {
        {"A2", "2024-12-31", "0"}, {"A3", "2024-06-01", "0"}, {"L1", "2024-08-01", "1"}};
    for (const auto& c : certificates)
        insert(u"insert into rs_Zzxx (Yggh, Dqrq, LzFlag) values (:y, :d, :f)"_s,
               {{"y", v(c[0])}, {"d", v(c[1])}, {"f", QByteArray(c[2]) == "1"}});
}

void tst_Statistics::cleanupTestCase()
{
    // The connection closes before the temporary home is removed, since the database file lives
    // under it.
    dmHRM().close();
    m_home.reset();
}

void tst_Statistics::structure_data()
{
    QTest::addColumn<int>("by");
    QTest::addColumn<int>("department");
    QTest::addColumn<int>("population");
    QTest::addColumn<int>("total");
    QTest::addColumn<Rows>("rows");
    const int serving = int(Population::Serving);
    // 总部 counts A1 itself and 4 over its subtree: A1, A2, and A3 and A4 in 会计科. A6, with
    // department 0, falls into the missing-value row.
    QTest::newRow("departments, subtree totals; the root's employee has no department")
        << int(Dimension::Department) << 0 << serving << 6
        << Rows{u"总部:1/4"_s, u"总部/财务部:1/3"_s, u"总部/财务部/会计科:2/2"_s, u"销售部:1/1"_s,
                u"（未填）:1/1"_s};
    QTest::newRow("a department's subtree")
        << int(Dimension::Department) << 2 << serving << 3
        << Rows{u"总部/财务部:1/3"_s, u"总部/财务部/会计科:2/2"_s};
    QTest::newRow("sex: empty last")
        << int(Dimension::Sex) << 0 << serving << 6 << Rows{u"男:3"_s, u"女:2"_s, u"（未填）:1"_s};
    QTest::newRow("education: NULL and empty text are one category")
        << int(Dimension::Education) << 0 << serving << 6
        << Rows{u"本科:3"_s, u"大专:1"_s, u"（未填）:2"_s};
    // At 30 June 2024, A1 (born 1 July 1999) is one day short of 25 and so under 25, while A2 is
    // exactly 25 and A3 exactly 55. A6, born 29 February 1980, is 44. A5's birth in 2030 lies
    // after the reference day, and A4 has no date.
    QTest::newRow("age on the bands' edges, 29 February, future and missing dates")
        << int(Dimension::Age) << 0 << serving << 6
        << Rows{u"25岁以下:1"_s,   u"25-34岁:1"_s,        u"35-44岁:1"_s, u"45-54岁:0"_s,
                u"55岁及以上:1"_s, u"（晚于统计日）:1"_s, u"（未填）:1"_s};
    // A1 joined in March 2024 (under a year), A3 joined on 1 July 2019 and is one day short of 5
    // years (so still 1-4), A2 has exactly 10 and A6 exactly 20. A5's 2025 start lies after the
    // reference day, and A4 has none.
    QTest::newRow("seniority") << int(Dimension::Seniority) << 0 << serving << 6
                               << Rows{u"1年以下:1"_s, u"1-4年:1"_s,      u"5-9年:0"_s,
                                       u"10-19年:1"_s, u"20年及以上:1"_s, u"（晚于统计日）:1"_s,
                                       u"（未填）:1"_s};
    QTest::newRow("those who left") << int(Dimension::Sex) << 0 << int(Population::Left) << 2
                                    << Rows{u"女:1"_s, u"（未填）:1"_s};
    // Department 2's subtree over both populations covers A2, A3 and A4, who serve, and L2, who
    // left; A4's empty education lands in the missing row.
    QTest::newRow("serving and left, within a subtree")
        << int(Dimension::Education) << 2 << int(Population::Both) << 4
        << Rows{u"本科:2"_s, u"大专:1"_s, u"（未填）:1"_s};
}

void tst_Statistics::structure()
{
    QFETCH(int, by);
    QFETCH(int, department);
    QFETCH(int, population);
    QFETCH(int, total);
    QFETCH(Rows, rows);
    StructureOptions o{Dimension(by), reference, department, Population(population)};
    StructureReport r;
    QString error;
    QVERIFY2(structureReport(dmHRM().conn, o, &r, &error), qPrintable(error));
    QCOMPARE(r.total, total);
    QCOMPARE(rowsOf(r, o.by == Dimension::Department), rows);
    int sum = 0;
    for (const StructureRow& row : r.rows)
        sum += row.count;
    // The rows must add up to the total, so every counted employee lands in exactly one row.
    QCOMPARE(sum, total);
}

// Counted another way: the drill-down's condition over the employee list finds as many
// employees as each cell counts.
void tst_Statistics::drillDownListsTheCountedEmployees()
{
    QString error;
    // Every dimension is checked under four department and population combinations, over every row
    // of each report.
    for (const DimensionDef& d : dimensions()) {
        for (const auto& [department, population] :
             {std::pair{0, Population::Serving}, std::pair{2, Population::Serving},
              std::pair{0, Population::Left}, std::pair{2, Population::Both}}) {
            const StructureOptions o{d.dimension, reference, department, population};
            StructureReport r;
            QVERIFY2(structureReport(dmHRM().conn, o, &r, &error), qPrintable(error));
            for (const StructureRow& row : r.rows) {
                const auto drill = structureDrill(dmHRM().conn, o, row, &error);
                QVERIFY2(drill, qPrintable(error));
                QCOMPARE(drill->population, population);
                QVERIFY2(countWhere(*drill) == row.count,
                         qPrintable(d.key + u' ' + row.label + u' ' + drill->condition.sql));
                // Rows with a real department also drill down to the whole subtree (last argument
                // true), which must list the subtree count. The missing-department row has key 0
                // and is skipped.
                if (d.dimension == Dimension::Department && row.key.toInt() != 0) {
                    const auto below = structureDrill(dmHRM().conn, o, row, &error, true);
                    QVERIFY2(below, qPrintable(error));
                    QCOMPARE(countWhere(*below), row.subtree);
                }
            }
        }
    }

    DueReport due;
    QVERIFY2(dueReport(dmHRM().conn, QDate(2024, 6, 1), 0, &due, &error), qPrintable(error));
    for (int m = 0; m < 12; ++m) {
        for (int k = 0; k < dueKindCount; ++k) {
            // Months are indexed 0 to 11 from June 2024, and each due kind is drilled separately.
            const auto drill = dueDrill(dmHRM().conn, QDate(2024, 6, 1), m, DueKind(k), 0, &error);
            QVERIFY2(drill, qPrintable(error));
            // One contract or certificate per employee in the fixture.
            QCOMPARE(countWhere(*drill), due.months[m].counts[std::size_t(k)]);
        }
    }
    // Joins, leavings and transfers of each month, of those who have left since as well (L1,
    // L2), one record each per employee and month in the fixture.
    for (int department : {0, 2}) {
        TurnoverReport turnover;
        QVERIFY2(turnoverReport(dmHRM().conn, 2024, department, &turnover, &error),
                 qPrintable(error));
        for (int m = 1; m <= 12; ++m) {
            const TurnoverRow& row = turnover.months[m - 1];
            // Turnover drill columns 1 to 3 are joins, leavings and transfers, in that order.
            const int counted[] = {row.joined, row.left, row.transferred};
            for (int column = 1; column <= 3; ++column) {
                const auto drill = turnoverDrill(dmHRM().conn, 2024, m, department, column, &error);
                QVERIFY2(drill, qPrintable(error));
                QCOMPARE(countWhere(*drill), counted[column - 1]);
            }
        }
    }
    QVERIFY(!turnoverDrill(dmHRM().conn, 2024, 3, 0, 0, &error)); // the head count at the start
}

// Head counts from the joining, leaving and reinstatement dates: 4 at the start of 2024 (A2, A3,
// A4 without a date, L1; A6 had left), L2 joins and leaves in February, A1 joins and L1 leaves
// in March, A6 comes back in April; A5 joins only in 2025.
void tst_Statistics::turnover()
{
    TurnoverReport r;
    QString error;
    QVERIFY2(turnoverReport(dmHRM().conn, 2024, 0, &r, &error), qPrintable(error));
    const ReportTable t = r.table();
    QCOMPARE(t.header, (QStringList{u"月份"_s, u"月初人数"_s, u"入职"_s, u"离职"_s, u"调动"_s,
                                    u"月末人数"_s, u"流动率"_s}));
    QCOMPARE(t.rows.size(), 12);
    QCOMPARE(t.rows[0].join(u' '), u"2024-01 4 0 0 0 4 0.0%"_s);
    QCOMPARE(t.rows[1].join(u' '), u"2024-02 4 1 1 0 4 25.0%"_s);
    QCOMPARE(t.rows[2].join(u' '), u"2024-03 4 1 1 0 4 25.0%"_s);
    // April starts with 4 and ends with 5 without a join, since A6's reinstatement raises the
    // closing head count without counting as one.
    QCOMPARE(t.rows[3].join(u' '), u"2024-04 4 0 0 0 5 0.0%"_s);
    QCOMPARE(t.rows[4].join(u' '), u"2024-05 5 0 0 1 5 0.0%"_s);
    QCOMPARE(t.rows[11].join(u' '), u"2024-12 5 0 0 0 5 0.0%"_s);
    // The year row takes January's opening and December's closing counts. Its 44.4% fits 2
    // leavings over the mean head count (4 + 5) / 2 = 4.5, just as February's 25.0% fits 1 over (4
    // + 4) / 2.
    QCOMPARE(t.total.join(u' '), u"合计 4 2 2 1 5 44.4%"_s);

    // 2025: A5 joins in January; the end of the year is every serving employee.
    QVERIFY(turnoverReport(dmHRM().conn, 2025, 0, &r, &error));
    QCOMPARE(r.months[0].joined, 1);
    QCOMPARE(r.total.end, 6);

    // Within 财务部 and below: A2, A3, A4 from the start; L2 comes and goes; A2's transfer.
    QVERIFY(turnoverReport(dmHRM().conn, 2024, 2, &r, &error));
    // Here 33.3% fits 1 leaving over a mean head count of 3.
    QCOMPARE(r.table().total.join(u' '), u"合计 3 1 1 1 3 33.3%"_s);
}

// Twelve months from June 2024: A5's birthday in 2030 still has a month; A5's first
// anniversary lies beyond the year; contracts and certificates of those who left do not count.
void tst_Statistics::due()
{
    DueReport r;
    QString error;
    // Counting starts from the month of 17 June 2024, so the twelve rows run from 2024-06 to
    // 2025-05.
    QVERIFY2(dueReport(dmHRM().conn, QDate(2024, 6, 17), 0, &r, &error), qPrintable(error));
    const ReportTable t = r.table();
    QCOMPARE(t.rows.size(), 12);
    const QStringList expected{
        u"2024-06 1 0 1 2 2"_s, u"2024-07 0 0 0 1 1"_s, u"2024-08 0 0 0 0 0"_s,
        u"2024-09 0 1 0 0 0"_s, u"2024-10 0 0 0 0 0"_s, u"2024-11 0 0 0 0 0"_s,
        u"2024-12 0 0 1 0 0"_s, u"2025-01 0 0 0 1 0"_s, u"2025-02 0 0 0 1 0"_s,
        u"2025-03 0 0 0 0 1"_s, u"2025-04 0 0 0 0 0"_s, u"2025-05 1 0 0 0 0"_s};
    QStringList rows;
    for (const QStringList& row : t.rows)
        rows << row.join(u' ');
    QCOMPARE(rows, expected);
    QCOMPARE(t.total.join(u' '), u"合计 2 1 2 5 4"_s);

    // Within 会计科: A3's birthday and anniversary; A4 has no dates.
    QVERIFY(dueReport(dmHRM().conn, QDate(2025, 1, 1), 3, &r, &error));
    QCOMPARE(r.table().total.join(u' '), u"合计 0 0 0 1 1"_s);
}

void tst_Statistics::refusals()
{
    QString error;
    StructureReport s;
    // A null reference date is refused with an error text.
    QVERIFY(!structureReport(dmHRM().conn, {Dimension::Age, QDate(), 0, Population::Serving}, &s,
                             &error));
    QVERIFY(!error.isEmpty());
    TurnoverReport t;
    QVERIFY(!turnoverReport(dmHRM().conn, 0, 0, &t, &error));
    QCOMPARE(error, u"年份无效：0"_s);
    QVERIFY(!departmentByName(dmHRM().conn, u"无此部门"_s, &error));
    QCOMPARE(error, u"没有名为“无此部门”的部门"_s);
    QCOMPARE(departmentByName(dmHRM().conn, u"财务部"_s, &error), std::optional<int>(2));
    // A department name with quotes is a bound value, never statement text.
    QVERIFY(!departmentByName(dmHRM().conn, u"x' or '1'='1"_s, &error));
    QVERIFY(error.startsWith(u"没有名为"_s));
}

void tst_Statistics::hrmctl_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    // The shares are 3/6 = 50.0%, 2/6 = 33.3% and 1/6 = 16.7%, and the total row shows 100.0%.
    QTest::newRow("structure by sex")
        << QStringList{u"structure"_s, u"--by"_s, u"Ygxb"_s, u"--date"_s, u"2024-06-30"_s} << 0
        << u"分类\t人数\t比例\n男\t3\t50.0%\n女\t2\t33.3%\n（未填）\t1\t16.7%\n合计\t6\t100.0%\n"_s;
    QTest::newRow("structure by age within a department")
        << QStringList{u"structure"_s,  u"--by=age"_s,     u"--date"_s,
                       u"2024-06-30"_s, u"--department"_s, u"财务部"_s}
        << 0
        << u"分类\t人数\t比例\n25岁以下\t0\t0.0%\n25-34岁\t1\t33.3%\n35-44岁\t0\t0.0%\n"
           u"45-54岁\t0\t0.0%\n55岁及以上\t1\t33.3%\n（未填）\t1\t33.3%\n合计\t3\t100.0%\n"_s;
    QTest::newRow("turnover") << QStringList{u"turnover"_s, u"--year"_s, u"2024"_s} << 0
                              << QString();
    QTest::newRow("due") << QStringList{u"due"_s, u"--from"_s, u"2024-06"_s} << 0 << QString();
    // Exit code 2 goes with bad arguments (an unknown dimension, month 13, a two-digit year) and 1
    // with an unknown department.
    QTest::newRow("unknown dimension")
        << QStringList{u"structure"_s, u"--by"_s, u"Nl"_s} << 2 << QString();
    QTest::newRow("unknown department")
        << QStringList{u"structure"_s, u"--by"_s, u"Xl"_s, u"--department"_s, u"无此部门"_s} << 1
        << QString();
    QTest::newRow("bad month") << QStringList{u"due"_s, u"--from"_s, u"2024-13"_s} << 2
                               << QString();
    QTest::newRow("bad year") << QStringList{u"turnover"_s, u"--year"_s, u"24"_s} << 2 << QString();
}

void tst_Statistics::hrmctl()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QProcess p;
    // HRM_HRMCTL names the tool's executable. --home and --database point it at this test's
    // temporary home and fixture database, and "stats" comes before the row's own arguments.
    p.start(QStringLiteral(HRM_HRMCTL),
            QStringList{u"--home"_s, m_home->path(), u"--database"_s, dmHRM().path(), u"stats"_s} +
                args);
    // The tool gets up to 60 seconds to finish.
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(p.exitCode() == exitCode, qPrintable(QString::fromUtf8(p.readAllStandardError())));
    // A failing run must print nothing on standard output.
    if (exitCode != 0) {
        QVERIFY(out.isEmpty());
        return;
    }
    // Rows without expected text are compared instead with the core report for the same arguments.
    if (!output.isEmpty()) {
        QCOMPARE(out, output);
        return;
    }
    // What core gives, printed as it is.
    QString error;
    if (args.first() == u"turnover") {
        TurnoverReport r;
        QVERIFY(turnoverReport(dmHRM().conn, 2024, 0, &r, &error));
        QCOMPARE(out, r.table().toTsv());
    } else {
        DueReport r;
        QVERIFY(dueReport(dmHRM().conn, QDate(2024, 6, 1), 0, &r, &error));
        QCOMPARE(out, r.table().toTsv());
        // The header, twelve months and the total row make 14 lines.
        QCOMPARE(out.count(u'\n'), 14);
    }
}

void tst_Statistics::percentRounding()
{
    QCOMPARE(percentText(1, 8), u"12.5%"_s);
    QCOMPARE(percentText(49, 400), u"12.3%"_s); // 12.25 rounds up, not to the binary 12.2
    QCOMPARE(percentText(2, 3), u"66.7%"_s);
    // A zero total gives 0.0% rather than a division by zero.
    QCOMPARE(percentText(0, 0), u"0.0%"_s);
    QCOMPARE(percentText(7, 7), u"100.0%"_s);
}

QTEST_GUILESS_MAIN(tst_Statistics)
#include "tst_Statistics.moc"
