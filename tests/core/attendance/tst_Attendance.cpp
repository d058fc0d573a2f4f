#include "TestSupport.h"

#include "core/attendance/AttendanceFormula.h"
#include "core/attendance/AttendanceMonth.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"

#include <QtTest>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

class tst_Attendance : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void grammarAcceptsFormulas_data();
    void grammarAcceptsFormulas();
    void grammarRefusesEverythingElse_data();
    void grammarRefusesEverythingElse();
    void formulasAtTheLimitRunInTheEngine();
    void braceTranslation_data();
    void braceTranslation();
    void translationAgainstTheItemTable();

    void createMonthForServingEmployeesOnce();
    void createMonthWithoutEmployeesCreatesNothing();
    void summingEqualsAddingByHandAndRepeats();
    void summingRefusesUnknownItemsChangingNothing();
    void summingAddsRowsForServingAndSkipsLeft();
    void calculationOrderAndMeanings();
    void calculationFailurePartWayChangesNothing();
    void lockedMonthRefusesAndUnlockedRunsAgain();
    void deleteMonthKeepsRecords();
    void stepsRefuseAMonthThatDoesNotExist();

private:
    void exec(const QString& sql, const QVariantMap& params = {});
    QVariant scalar(const QString& sql, const QVariantMap& params = {});
    void employee(const QString& yggh, const QString& name, bool left = false);
    void item(int number, const QString& name, const QString& formula = {});
    void record(const QString& yggh, const QString& item, double value,
                const QString& day = u"2024-03-05"_s);
    double value(const QString& yggh, int column, const QString& month = u"2024-03"_s);

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
};

void tst_Attendance::init()
{
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"attendance"_s);
    QString error;
    QVERIFY2(m_db->create(test::newDatabase(u"a.db"_s), &error), qPrintable(error));
    QVERIFY2(createDatabaseSchema(*m_db, u"pw"_s, &error), qPrintable(error));
}

void tst_Attendance::cleanup()
{
    m_db.reset();
    m_home.reset();
}

void tst_Attendance::exec(const QString& sql, const QVariantMap& params)
{
    QString error;
    QVERIFY2(m_db->exec(sql, params, &error), qPrintable(error));
}

QVariant tst_Attendance::scalar(const QString& sql, const QVariantMap& params)
{
    QString error;
    const auto v = m_db->scalar(sql, params, &error);
    if (!error.isEmpty())
        qWarning() << error;
    return v.value_or(QVariant());
}

void tst_Attendance::employee(const QString& yggh, const QString& name, bool left)
{
    exec(u"insert into %1 (Yggh, Ygxm, Ygxb, BmID, Bmmc, Zw) values (:y, :n, :x, 2, :b, :z)"_s.arg(
             left ? u"rs_Lzyg"_s : u"rs_Ygxx"_s),
         {{u"y"_s, yggh},
          {u"n"_s, name},
          {u"x"_s, u"男"_s},
          {u"b"_s, u"财务部"_s},
          {u"z"_s, u"会计"_s}});
}

void tst_Attendance::item(int number, const QString& name, const QString& formula)
{
    exec(u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx, Gs) values (:n, :k, :t, :g)"_s,
         {{u"n"_s, number},
          {u"k"_s, name},
          {u"t"_s, QString::fromUtf8(formula.isEmpty() ? RecordedItemType : CalculatedItemType)},
          {u"g"_s, formula}});
}

void tst_Attendance::record(const QString& yggh, const QString& itemName, double v,
                            const QString& day)
{
    exec(
        u"insert into kq_Kqjl (Yggh, Ygxm, Kqxm, Xmsz, Kqrq, Ssyf) values (:y, :n, :k, :v, :d, :m)"_s,
        {{u"y"_s, yggh},
         {u"n"_s, u"某人"_s},
         {u"k"_s, itemName},
         {u"v"_s, v},
         {u"d"_s, day},
         {u"m"_s, day.left(7)}});
}

double tst_Attendance::value(const QString& yggh, int column, const QString& month)
{
    const QVariant v = scalar(u"select Kq%1 from kq_Kqhz where Yggh=:y and Ssyf=:m"_s.arg(column),
                              {{u"y"_s, yggh}, {u"m"_s, month}});
    return v.isNull() ? qQNaN() : v.toDouble();
}

void tst_Attendance::grammarAcceptsFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("sql");
    QTest::newRow("columns and numbers") << u"Kq3+Kq4*0.5"_s << u"(Kq3 + (Kq4 * 0.5))"_s;
    QTest::newRow("any case, blanks, lines") << u" kq60 -\n .5 "_s << u"(Kq60 - 0.5)"_s;
    QTest::newRow("parentheses") << u"(Kq1+Kq2)*2"_s << u"((Kq1 + Kq2) * 2)"_s;
    QTest::newRow("division is floating") << u"Kq1/Kq2"_s << u"(1.0 * Kq1 / Kq2)"_s;
    QTest::newRow("comparison is -1 or 0")
        << u"Kq1<=Kq2"_s << u"(CASE WHEN Kq1 <= Kq2 THEN -1 ELSE 0 END)"_s;
    QTest::newRow("comparison below arithmetic")
        << u"Kq1+1<>Kq2"_s << u"(CASE WHEN (Kq1 + 1) <> Kq2 THEN -1 ELSE 0 END)"_s;
    QTest::newRow("negative number") << u"Kq1*-1"_s << u"(Kq1 * (-1))"_s;
    QTest::newRow("chains are flat")
        << u"Kq1+Kq2-Kq3+Kq4*Kq5*2"_s << u"(Kq1 + Kq2 - Kq3 + (Kq4 * Kq5 * 2))"_s;
    QTest::newRow("division anywhere in a chain")
        << u"Kq1*Kq2/Kq3*4"_s << u"(1.0 * Kq1 * Kq2 / Kq3 * 4)"_s;
}

void tst_Attendance::grammarAcceptsFormulas()
{
    QFETCH(QString, formula);
    QFETCH(QString, sql);
    const ColumnFormula f = parseColumnFormula(formula);
    QVERIFY2(f.ok, qPrintable(f.reason));
    QCOMPARE(f.sql, sql);
}

void tst_Attendance::grammarRefusesEverythingElse_data()
{
    QTest::addColumn<QString>("formula");
    QTest::newRow("empty") << u"  "_s;
    QTest::newRow("another column") << u"Kq1+Yggh"_s;
    QTest::newRow("column out of range") << u"Kq61"_s;
    QTest::newRow("column zero") << u"Kq0"_s;
    QTest::newRow("leading zero") << u"Kq01"_s;
    QTest::newRow("function") << u"abs(Kq1)"_s;
    QTest::newRow("comma") << u"Kq1,Kq2"_s;
    QTest::newRow("quote") << u"Kq1+'1'"_s;
    QTest::newRow("second statement") << u"Kq1; delete from kq_Kqhz"_s;
    QTest::newRow("comment") << u"Kq1 -- x"_s;
    QTest::newRow("unbalanced open") << u"(Kq1+Kq2"_s;
    QTest::newRow("unbalanced close") << u"Kq1+Kq2)"_s;
    QTest::newRow("operator without operand") << u"Kq1+"_s;
    QTest::newRow("leading operator") << u"*Kq1"_s;
    QTest::newRow("two operands") << u"Kq1 Kq2"_s;
    QTest::newRow("two dots") << u"1.2.3"_s;
    QTest::newRow("empty parentheses") << u"()"_s;
    QTest::newRow("full-width plus") << u"Kq1＋Kq2"_s;
    QTest::newRow("nested too deep") << QString(200, u'(') + u"1"_s + QString(200, u')');
    // Deeper than the engine reads, though each step is allowed.
    QTest::newRow("comparisons nested too deep") << u"1>"_s.repeated(15) + u"1"_s;
    QTest::newRow("parentheses nested too deep")
        << u"1+("_s.repeated(40) + u"1"_s + QString(40, u')');
}

void tst_Attendance::grammarRefusesEverythingElse()
{
    QFETCH(QString, formula);
    const ColumnFormula f = parseColumnFormula(formula);
    QVERIFY(!f.ok);
    QVERIFY(!f.reason.isEmpty());
}

// What the grammar accepts, the engine reads inside the calculation's update statement.
void tst_Attendance::formulasAtTheLimitRunInTheEngine()
{
    QStringList sum;
    for (int i = 0; i < 300; ++i)
        sum << u"Kq%1"_s.arg(i % 60 + 1);
    const QStringList formulas = {sum.join(u'+'), sum.join(u'/'), u"1>"_s.repeated(9) + u"1"_s,
                                  u"1+("_s.repeated(25) + u"1"_s + QString(25, u')'),
                                  u"-("_s.repeated(25) + u"1"_s + QString(25, u')')};
    for (const QString& formula : formulas) {
        const ColumnFormula f = parseColumnFormula(formula);
        QVERIFY2(f.ok, qPrintable(f.reason));
        exec(u"update kq_Kqhz set Kq1=%1 where Ssyf='2024-03'"_s.arg(f.sql));
    }
}

void tst_Attendance::braceTranslation_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("column");
    QTest::newRow("names become columns") << u"{出勤}+{事假}*0.5"_s << true << u"Kq3+Kq4*0.5"_s;
    QTest::newRow("empty") << QString() << true << QString();
    QTest::newRow("plain columns") << u"Kq3-1"_s << true << u"Kq3-1"_s;
    QTest::newRow("unclosed brace drops the tail") << u"{出勤}{事假"_s << true << u"Kq3"_s;
    QTest::newRow("unclosed tail leaves an operator") << u"{出勤}+{事假"_s << false << QString();
    QTest::newRow("close without open") << u"}+1"_s << false << QString();
    QTest::newRow("unknown item") << u"{旷工}+1"_s << false << QString();
    QTest::newRow("open brace inside a name") << u"{{出勤}"_s << false << QString();
    QTest::newRow("hostile text outside braces") << u"{出勤});drop table x"_s << false << QString();
}

void tst_Attendance::braceTranslation()
{
    QFETCH(QString, display);
    QFETCH(bool, ok);
    QFETCH(QString, column);
    const ItemNumberLookup lookup = [](const QString& name, QString*) -> std::optional<int> {
        if (name == u"出勤"_s)
            return 3;
        if (name == u"事假"_s)
            return 4;
        return std::nullopt;
    };
    const FormulaTranslation t = translateFormula(display, lookup);
    QCOMPARE(t.ok, ok);
    if (ok)
        QCOMPARE(t.columnFormula, column);
    else
        QVERIFY(!t.reason.isEmpty());
}

void tst_Attendance::translationAgainstTheItemTable()
{
    item(7, u"Late"_s);
    // Names compare as the database compares text: without regard to case.
    FormulaTranslation t = translateFormula(*m_db, u"{late}*2"_s);
    QVERIFY2(t.ok, qPrintable(t.reason));
    QCOMPARE(t.columnFormula, u"Kq7*2"_s);
    t = translateFormula(*m_db, u"{Late }*2"_s);
    QVERIFY(!t.ok);
}

void tst_Attendance::createMonthForServingEmployeesOnce()
{
    employee(u"002"_s, u"李四"_s);
    employee(u"001"_s, u"张三"_s);
    employee(u"L1"_s, u"王五"_s, true);
    // A typed key is bound as it stands, quotes and all.
    for (const QString& key : {u"2024-03"_s, u"2024-5"_s, u"2024'--"_s}) {
        const MonthResult r = createMonth(*m_db, key);
        QVERIFY2(r.ok(), qPrintable(r.message + r.detail));
        QCOMPARE(r.rows, 2);
    }
    QCOMPARE(scalar(u"select count(*) from kq_Kqhz where Ssyf=:m"_s, {{u"m"_s, u"2024'--"_s}}), 2);
    QCOMPARE(scalar(u"select Ygzw from kq_Kqhz where Yggh='001' and Ssyf='2024-03'"_s), u"会计"_s);
    QCOMPARE(scalar(u"select Sdzt from kq_Kqyf where Kqyf='2024-03'"_s), u"正常"_s);
    QCOMPARE(value(u"001"_s, 60), 0.0);

    const MonthResult again = createMonth(*m_db, u"2024-03"_s);
    QCOMPARE(again.status, MonthResult::Status::Refused);
    QCOMPARE(again.message, u"要新增的月份已经存在！"_s);
    QCOMPARE(scalar(u"select count(*) from kq_Kqhz"_s), 6);
}

void tst_Attendance::createMonthWithoutEmployeesCreatesNothing()
{
    const MonthResult r = createMonth(*m_db, u"2024-03"_s);
    QVERIFY(r.ok());
    QCOMPARE(r.rows, 0);
    QVERIFY(r.message.isEmpty());
    QCOMPARE(scalar(u"select count(*) from kq_Kqyf"_s), 0);
}

void tst_Attendance::summingEqualsAddingByHandAndRepeats()
{
    employee(u"001"_s, u"张三"_s);
    employee(u"002"_s, u"李四"_s);
    item(1, u"出勤"_s);
    item(2, u"事假"_s);
    item(5, u"隐藏项"_s);
    exec(u"update kq_Kqxm set Sfxs=0 where Xmxh=5"_s);
    item(9, u"计算"_s, u"Kq1*2"_s);
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    exec(u"update kq_Kqhz set Kq40=7"_s); // zeroed by the summing, whatever the column
    record(u"001"_s, u"出勤"_s, 1);
    record(u"001"_s, u"出勤"_s, 0.5, u"2024-03-31"_s);
    record(u"001"_s, u"事假"_s, 0.25);
    record(u"002"_s, u"出勤"_s, 1);
    record(u"002"_s, u"隐藏项"_s, 3);
    record(u"002"_s, u"计算"_s, 4);                    // adds into the calculated item's column too
    record(u"001"_s, u"出勤"_s, 100, u"2024-04-01"_s); // another month

    for (int run = 0; run < 2; ++run) {
        const MonthResult r = sumMonth(*m_db, u"2024-03"_s);
        QVERIFY2(r.ok(), qPrintable(r.message + r.detail));
        QCOMPARE(r.message, u"【2024-03】月份考勤数据汇总完成！"_s);
        QCOMPARE(r.rows, 6);
        QCOMPARE(value(u"001"_s, 1), 1.5);
        QCOMPARE(value(u"001"_s, 2), 0.25);
        QCOMPARE(value(u"002"_s, 1), 1.0);
        QCOMPARE(value(u"002"_s, 2), 0.0);
        QCOMPARE(value(u"002"_s, 5), 3.0);
        QCOMPARE(value(u"002"_s, 9), 4.0);
        QCOMPARE(value(u"001"_s, 40), 0.0);
    }
    // Without records the month is zeroed and nothing is said.
    exec(u"delete from kq_Kqjl"_s);
    const MonthResult empty = sumMonth(*m_db, u"2024-03"_s);
    QVERIFY(empty.ok());
    QVERIFY(empty.message.isEmpty());
    QCOMPARE(value(u"001"_s, 1), 0.0);
}

void tst_Attendance::summingRefusesUnknownItemsChangingNothing()
{
    employee(u"001"_s, u"张三"_s);
    item(1, u"出勤"_s);
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    exec(u"update kq_Kqhz set Kq1=5"_s);
    record(u"001"_s, u"出勤"_s, 1);
    record(u"001"_s, u"旷工"_s, 1);
    record(u"001"_s, u" 出勤"_s, 1); // names are matched as stored, not trimmed
    const MonthResult r = sumMonth(*m_db, u"2024-03"_s);
    QCOMPARE(r.status, MonthResult::Status::Refused);
    QVERIFY2(r.message.contains(u"001 某人：【旷工】"_s), qPrintable(r.message));
    QVERIFY(r.message.contains(u"2 条"_s));
    QCOMPARE(value(u"001"_s, 1), 5.0);
}

void tst_Attendance::summingAddsRowsForServingAndSkipsLeft()
{
    employee(u"001"_s, u"张三"_s);
    item(1, u"出勤"_s);
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    employee(u"002"_s, u"新人"_s); // added after the month was created
    employee(u"L9"_s, u"离开"_s, true);
    record(u"002"_s, u"出勤"_s, 2);
    record(u"L9"_s, u"出勤"_s, 1);
    record(u"L9"_s, u"出勤"_s, 1);
    const MonthResult r = sumMonth(*m_db, u"2024-03"_s);
    QVERIFY2(r.ok(), qPrintable(r.message + r.detail));
    QCOMPARE(r.skipped, 2);
    QVERIFY(r.message.contains(u"有 2 条"_s));
    QCOMPARE(value(u"002"_s, 1), 2.0);
    QCOMPARE(scalar(u"select Ygxm from kq_Kqhz where Yggh='002'"_s), u"新人"_s);
    QCOMPARE(scalar(u"select count(*) from kq_Kqhz where Yggh='L9'"_s), 0);
}

void tst_Attendance::calculationOrderAndMeanings()
{
    employee(u"001"_s, u"张三"_s);
    item(1, u"出勤"_s);
    item(2, u"事假"_s);
    // Item 3 names item 4, which comes later: it sees item 4's value from before.
    item(4, u"后算"_s, u"Kq1*10"_s);
    item(3, u"先算"_s, u"Kq4+1"_s);
    item(5, u"比较真"_s, u"Kq1>Kq2"_s);
    item(6, u"比较假"_s, u"Kq1=Kq2"_s);
    item(7, u"除法"_s, u"7/2"_s);
    item(8, u"用前项"_s, u"Kq4/Kq2"_s);
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    exec(u"update kq_Kqhz set Kq1=3, Kq2=2, Kq4=100"_s);

    const MonthResult r = calculateMonth(*m_db, u"2024-03"_s);
    QVERIFY2(r.ok(), qPrintable(r.message + r.detail));
    QCOMPARE(r.message, u"考勤数据计算完成！"_s);
    QCOMPARE(value(u"001"_s, 3), 101.0);
    QCOMPARE(value(u"001"_s, 4), 30.0);
    QCOMPARE(value(u"001"_s, 5), -1.0);
    QCOMPARE(value(u"001"_s, 6), 0.0);
    QCOMPARE(value(u"001"_s, 7), 3.5);
    QCOMPARE(value(u"001"_s, 8), 15.0);
}

void tst_Attendance::calculationFailurePartWayChangesNothing()
{
    employee(u"001"_s, u"张三"_s);
    employee(u"002"_s, u"李四"_s);
    item(1, u"出勤"_s);
    item(2, u"加班"_s, u"Kq1+1"_s);
    item(3, u"比率"_s, u"Kq2/Kq1"_s);
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    exec(u"update kq_Kqhz set Kq1=1, Kq2=9"_s);
    exec(u"update kq_Kqhz set Kq1=0 where Yggh='002'"_s);

    MonthResult r = calculateMonth(*m_db, u"2024-03"_s);
    QCOMPARE(r.status, MonthResult::Status::Refused);
    QVERIFY2(r.message.contains(u"【比率】"_s) && r.message.contains(u"除数为零"_s) &&
                 r.message.contains(u"002"_s),
             qPrintable(r.message));
    QCOMPARE(value(u"001"_s, 2), 9.0); // item 2 was evaluated, then undone

    // A stored formula that did not come through the editor is refused, naming the item.
    exec(u"update kq_Kqxm set Gs=:g where Xmxh=3"_s,
         {{u"g"_s, u"0 where 1=1; delete from kq_Kqhz"_s}});
    r = calculateMonth(*m_db, u"2024-03"_s);
    QCOMPARE(r.status, MonthResult::Status::Refused);
    QVERIFY(r.message.contains(u"【比率】的计算公式错误"_s));
    exec(u"update kq_Kqxm set Gs='' where Xmxh=3"_s);
    QCOMPARE(calculateMonth(*m_db, u"2024-03"_s).status, MonthResult::Status::Refused);
    QCOMPARE(scalar(u"select count(*) from kq_Kqhz"_s), 2);
    QCOMPARE(value(u"001"_s, 2), 9.0);
}

void tst_Attendance::lockedMonthRefusesAndUnlockedRunsAgain()
{
    employee(u"001"_s, u"张三"_s);
    item(1, u"出勤"_s);
    item(2, u"双倍"_s, u"Kq1*2"_s);
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    record(u"001"_s, u"出勤"_s, 4);
    QVERIFY(setMonthLocked(*m_db, u"2024-03"_s, true).ok());
    QCOMPARE(scalar(u"select Sdzt from kq_Kqyf"_s), u"锁定"_s);
    QCOMPARE(scalar(u"select Sd from kq_Kqhz"_s).toBool(), true);
    for (const MonthResult& r : {zeroMonth(*m_db, u"2024-03"_s), sumMonth(*m_db, u"2024-03"_s),
                                 calculateMonth(*m_db, u"2024-03"_s)}) {
        QCOMPARE(r.status, MonthResult::Status::Refused);
        QCOMPARE(r.message, lockedMonthText());
    }
    QCOMPARE(value(u"001"_s, 1), 0.0);
    QVERIFY(setMonthLocked(*m_db, u"2024-03"_s, false).ok());
    QCOMPARE(scalar(u"select Sfsd from kq_Kqyf"_s).toBool(), false);
    QVERIFY(sumMonth(*m_db, u"2024-03"_s).ok());
    QVERIFY(calculateMonth(*m_db, u"2024-03"_s).ok());
    QCOMPARE(value(u"001"_s, 2), 8.0);
    QVERIFY(zeroMonth(*m_db, u"2024-03"_s).ok());
    QCOMPARE(value(u"001"_s, 2), 0.0);
    QCOMPARE(setMonthLocked(*m_db, u"2099-01"_s, true).status, MonthResult::Status::Refused);
}

void tst_Attendance::deleteMonthKeepsRecords()
{
    employee(u"001"_s, u"张三"_s);
    item(1, u"出勤"_s);
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    QVERIFY(createMonth(*m_db, u"2024-04"_s).ok());
    record(u"001"_s, u"出勤"_s, 4);
    QVERIFY(setMonthLocked(*m_db, u"2024-03"_s, true).ok());
    QVERIFY(deleteMonth(*m_db, u"2024-03"_s).ok());
    QCOMPARE(scalar(u"select count(*) from kq_Kqhz"_s), 1);
    QCOMPARE(scalar(u"select count(*) from kq_Kqyf"_s), 1);
    QCOMPARE(scalar(u"select count(*) from kq_Kqjl"_s), 1);
    // Created again, the month sums its surviving records.
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    QVERIFY(sumMonth(*m_db, u"2024-03"_s).ok());
    QCOMPARE(value(u"001"_s, 1), 4.0);
}

void tst_Attendance::stepsRefuseAMonthThatDoesNotExist()
{
    employee(u"001"_s, u"张三"_s);
    item(1, u"出勤"_s);
    item(2, u"双倍"_s, u"Kq1*2"_s);
    record(u"001"_s, u"出勤"_s, 4, u"2024-04-02"_s);
    // Never created, then created and deleted: no step writes rows that belong to no month.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            QVERIFY(createMonth(*m_db, u"2024-04"_s).ok());
            QVERIFY(deleteMonth(*m_db, u"2024-04"_s).ok());
        }
        for (const MonthResult& r :
             {sumMonth(*m_db, u"2024-04"_s), calculateMonth(*m_db, u"2024-04"_s),
              zeroMonth(*m_db, u"2024-04"_s)}) {
            QCOMPARE(r.status, MonthResult::Status::Refused);
            QCOMPARE(r.message, u"考勤月份【2024-04】不存在，请先新增该月份！"_s);
        }
        QCOMPARE(scalar(u"select count(*) from kq_Kqhz"_s), 0);
    }
    // Created afterwards, the month has one row per employee and sums once.
    QVERIFY(createMonth(*m_db, u"2024-04"_s).ok());
    QVERIFY(sumMonth(*m_db, u"2024-04"_s).ok());
    QVERIFY(sumMonth(*m_db, u"2024-04"_s).ok());
    QCOMPARE(scalar(u"select count(*) from kq_Kqhz where Yggh='001'"_s), 1);
    QCOMPARE(value(u"001"_s, 1, u"2024-04"_s), 4.0);
}

QTEST_GUILESS_MAIN(tst_Attendance)
#include "tst_Attendance.moc"
