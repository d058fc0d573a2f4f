/*
 * Tests the attendance module against a fresh database built for each test. The module turns
 * formulas into SQL, translates item names in braces into Kq columns, and creates, sums,
 * calculates, locks, zeroes and deletes attendance months. init creates a temporary home and a
 * schema, and cleanup tears both down. The private helpers insert employees, items and attendance
 * records and read single summary cells back. Each test builds its fixture rows, calls the hrm
 * functions, and checks the MonthResult status and message and the resulting kq_Kqhz cells.
 * Data-driven slots pair each *_data function with its test through QFETCH.
 */
#include "TestSupport.h"
#include "attendance/FormulaReference.h"

#include "core/attendance/AttendanceFormula.h"
#include "core/attendance/AttendanceMonth.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"

#include <QtTest>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

// Per-test fixture. m_home and m_db are rebuilt by init before every slot and released by cleanup
// after it, so no test sees another test's rows.
class tst_Attendance : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test slot. A schema failure aborts that slot before its body runs.
    void init();
    void cleanup();

    // Each row gives a formula and the exact SQL text expected from the SQLite dialect.
    void grammarAcceptsFormulas_data();
    void grammarAcceptsFormulas();
    // The same formula table is checked on a reference evaluator and on the database engine.
    void oldEngineMeaningsOnEngineAndReference();
    // Each row gives a formula and a fragment that the refusal reason must contain.
    void grammarRefusesEverythingElse_data();
    void grammarRefusesEverythingElse();
    void formulasAtTheLimitRunInTheEngine();
    void braceTranslation_data();
    void braceTranslation();
    void refusalPositionsInTheDisplayFormula();
    // Translation through the database's item table rather than through a lambda lookup.
    void translationAgainstTheItemTable();

    void createMonthForServingEmployeesOnce();
    void createMonthWithoutEmployeesCreatesNothing();
    void summingEqualsAddingByHandAndRepeats();
    void summingRefusesUnknownItemsChangingNothing();
    void summingAddsRowsForServingAndSkipsLeft();
    void summingMatchesWithoutRegardToCase();
    void calculationOrderAndMeanings();
    void calculationFailurePartWayChangesNothing();
    void calculationStopsOnRowsItCannotEvaluate();
    void lockedMonthRefusesAndUnlockedRunsAgain();
    void deleteMonthKeepsRecords();
    void stepsRefuseAMonthThatDoesNotExist();

private:
    // Fails the current test on any database error. params are bound by name, so values are never
    // spliced into the SQL text.
    void exec(const QString& sql, const QVariantMap& params = {});
    // Returns an invalid QVariant when the query fails or yields nothing, and logs any error text.
    QVariant scalar(const QString& sql, const QVariantMap& params = {});
    // left chooses the table for employees who have left instead of the serving-employee table.
    void employee(const QString& yggh, const QString& name, bool left = false);
    // An empty formula makes a recorded item. A non-empty formula makes a calculated item whose Gs
    // holds the formula.
    void item(int number, const QString& name, const QString& formula = {});
    // The month key Ssyf is taken from the first seven characters of day, so "2024-03-05" files
    // under "2024-03".
    void record(const QString& yggh, const QString& item, double value,
                const QString& day = u"2024-03-05"_s);
    // Reads one Kq column of an employee's summary row for a month. Returns NaN when the row is
    // missing or the cell is null.
    double value(const QString& yggh, int column, const QString& month = u"2024-03"_s);

    // Released after m_db in cleanup, the reverse of the order init creates them.
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
};

void tst_Attendance::init()
{
    // The temporary home is in place before the database is created, and it outlives the database
    // in cleanup.
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"attendance"_s);
    QString error;
    QVERIFY2(m_db->create(test::newDatabase(u"a.db"_s), &error), qPrintable(error));
    // Builds every table the attendance functions use, with the password "pw".
    QVERIFY2(createDatabaseSchema(*m_db, u"pw"_s, &error), qPrintable(error));
}

void tst_Attendance::cleanup()
{
    // The database goes first, reversing init's order of construction.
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
    // A failed query still returns a value, an invalid QVariant, so the comparison that follows
    // fails instead of the test crashing.
    if (!error.isEmpty())
        qWarning() << error;
    return v.value_or(QVariant());
}

void tst_Attendance::employee(const QString& yggh, const QString& name, bool left)
{
    // Only the table name is formatted into the text. The department id is fixed at 2, and every
    // other value is a bound parameter.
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
    // The item type is derived from whether a formula was given. Two items may share a number,
    // which summingMatchesWithoutRegardToCase relies on.
    exec(u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx, Gs) values (:n, :k, :t, :g)"_s,
         {{u"n"_s, number},
          {u"k"_s, name},
          {u"t"_s, QString::fromUtf8(formula.isEmpty() ? RecordedItemType : CalculatedItemType)},
          {u"g"_s, formula}});
}

void tst_Attendance::record(const QString& yggh, const QString& itemName, double v,
                            const QString& day)
{
    // The employee name on records is always the same placeholder. Refusal messages that name an
    // employee therefore use it, as in "001 某人".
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
    // The column number becomes part of the column name, for example 60 gives Kq60.
    const QVariant v = scalar(u"select Kq%1 from kq_Kqhz where Yggh=:y and Ssyf=:m"_s.arg(column),
                              {{u"y"_s, yggh}, {u"m"_s, month}});
    // NaN compares unequal to every number, so a QCOMPARE against a missing row or a null cell
    // fails.
    return v.isNull() ? qQNaN() : v.toDouble();
}

void tst_Attendance::grammarAcceptsFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("sql");
    // Column names are normalized to "Kq" followed by the number. Same-level operators stay flat
    // inside a single pair of parentheses. Literals are written as they come or as doubles: "2"
    // becomes "2.0" and "1E2" becomes "100.0".
    QTest::newRow("columns and numbers") << u"Kq3+Kq4*0.5"_s << u"(Kq3 + (Kq4 * 0.5))"_s;
    QTest::newRow("any case, blanks, lines") << u" kq60 -\n .5 "_s << u"(Kq60 - 0.5)"_s;
    QTest::newRow("parentheses") << u"(Kq1+Kq2)*2"_s << u"((Kq1 + Kq2) * 2.0)"_s;
    // NULLIF turns a zero divisor into NULL, so the division yields NULL instead of an engine
    // error.
    QTest::newRow("division is guarded") << u"Kq1/Kq2"_s << u"(Kq1 / NULLIF(Kq2, 0))"_s;
    // A true comparison gives -1.0 and a false one gives 0.0, so comparisons can take part in
    // arithmetic.
    QTest::newRow("comparison is -1 or 0")
        << u"Kq1<=Kq2"_s << u"(CASE WHEN Kq1 <= Kq2 THEN (-1.0) ELSE 0.0 END)"_s;
    QTest::newRow("negative number") << u"Kq1*-1"_s << u"(Kq1 * (-1.0))"_s;
    QTest::newRow("chains are flat")
        << u"Kq1+Kq2-Kq3+Kq4*Kq5*2"_s << u"(Kq1 + Kq2 - Kq3 + (Kq4 * Kq5 * 2.0))"_s;
    // The brackets around Kq1 are dropped. The IIf condition is true when it is non-zero.
    QTest::newRow("IIf is a CASE")
        << u"IIf([Kq1],Kq2,1E2)"_s << u"(CASE WHEN Kq1 <> 0 THEN Kq2 ELSE 100.0 END)"_s;
}

void tst_Attendance::grammarAcceptsFormulas()
{
    QFETCH(QString, formula);
    QFETCH(QString, sql);
    // The dialect is fixed to SQLite because the expected SQL text is written for it.
    const ColumnFormula f = parseColumnFormula(formula, Dialect::SQLite);
    QVERIFY2(f.ok, qPrintable(f.reason));
    QCOMPARE(f.sql, sql);
}

// Every construct of the formula language with results computed by hand from the old engine's
// rules; the engine in use and the reference evaluator must both give them. NaN: the formula
// cannot be evaluated on the row, and the row check finds it.
void tst_Attendance::oldEngineMeaningsOnEngineAndReference()
{
    // NaN serves as the marker for "the formula fails on this row" in the expected column.
    const double fails = qQNaN();
    // Worked results on the row: IIf(Kq1>3,(Kq1-3)*20,0) gives (5-3)*20 = 40. Int floors, so
    // Int(-2.5) = -3, while Fix truncates, so Fix(-2.5) = -2. Round(-2.5) = -2 and Round(0.125,2)
    // = 0.12 round halves to even. 7.5\2 = 4 because 7.5 first rounds to 8. "Not 5" = -6 is
    // bitwise. -2^2 = -4 because ^ binds tighter than unary minus. 2^3^2 = 64 because ^ associates
    // left.
    struct Case
    {
        const char16_t* formula;
        double expected;
    };
    // The row: Kq1=5, Kq2=2.5, Kq3=-2, Kq4=0, Kq5=10.5, Kq6=3.
    const Case cases[] = {
        {u"IIf(Kq1>3,(Kq1-3)*20,0)", 40},
        {u"IIf(Kq4=0,0,Kq1/Kq4)", 0},
        {u"IIf(Kq1=0,0,Kq5/Kq1)", 2.1},
        {u"IIf(Kq4,Kq1/Kq4,-1)", -1},
        {u"IIf(Kq1>0,1,1/0)", 1},
        {u"IIf(Kq1>0,1,Sqr(-1)+(-8)^0.5+(1 Mod 0)+(1E300 Mod 2)+CInt(1E9))", 1},
        {u"IIf(Kq1>3,IIf(Kq2>2,1,2),3)", 1},
        {u"IIf(Kq1<3,1,Kq1/Kq4)", fails},
        {u"Int(Kq5/8)", 1},
        {u"Int(-2.5)", -3},
        {u"Int(Kq3/3)", -1},
        {u"Fix(-2.5)", -2},
        {u"Fix(Kq5)", 10},
        {u"Sgn(Kq3)", -1},
        {u"Sgn(Kq4)", 0},
        {u"Sgn(Kq2)/2", 0.5},
        {u"Abs(Kq3)*1.5", 3},
        {u"Round(Kq2)", 2},
        {u"Round(3.5)", 4},
        {u"Round(-2.5)", -2},
        {u"Round(0.125,2)", 0.12},
        {u"Round(0.375,2)", 0.38},
        {u"Round(Kq5/4,1)", 2.6},
        {u"Sqr(Kq6*3)", 3},
        {u"Sqr(Kq3)", fails},
        {u"CInt(Kq2)+CInt(3.5)", 6},
        {u"CLng(-Kq5)", -10},
        {u"CInt(40000)", fails},
        {u"CLng(3E9)", fails},
        {u"CDbl(Kq2)", 2.5},
        {u"Nz(Kq1,7)+Nz(Kq2)", 7.5},
        {u"-2^2", -4},
        {u"-Kq3^2", -4},
        {u"2^-1", 0.5},
        {u"2^3^2", 64},
        {u"Kq4^0", 1},
        {u"(-8)^(1/3)", fails},
        {u"Kq4^-1", fails},
        {u"7\\2", 3},
        {u"-7\\2", -3},
        {u"Kq5\\2", 5},
        {u"7.5\\2", 4},
        {u"10\\2*2", 2},
        {u"Kq1\\Kq4", fails},
        {u"Kq1\\0.4", fails},
        {u"Kq5 Mod 3", 1},
        {u"-7 Mod 3", -1},
        {u"7 mod -3", 1},
        {u"2+7 Mod 3", 3},
        {u"7 Mod 3*2", 1},
        {u"7\\2 Mod 2", 1},
        {u"Kq1 Mod Kq4", fails},
        {u"Kq1>3", -1},
        {u"Kq1<=3", 0},
        {u"Kq1<>5", 0},
        {u"Kq1>=5", -1},
        {u"1+1=2", -1},
        {u"(Kq1>3)*2", -2},
        {u"Kq1>3 And Kq2<3", -1},
        {u"Kq1>3 And Kq2>3", 0},
        {u"Kq1>9 Or Kq2<3", -1},
        {u"Not Kq1>3", 0},
        {u"Not 0", -1},
        {u"Not 5", -6},
        {u"NOT 1=2", -1},
        {u"6 And 3", 2},
        {u"6 Or 3", 7},
        {u"6 Xor 3", 5},
        {u"True Xor True", 0},
        {u"1 Or 2 And 0", 1},
        {u"1 Xor 3 Or 2", 2},
        {u"Not 3E9", fails},
        {u"True", -1},
        {u"False+1", 1},
        {u"1E2+2.5e-3", 100.0025},
        {u"[Kq1]*2", 10},
        {u"kQ1+KQ2", 7.5},
        {u"iif(kq1>0,1,2)+ROUND(Kq2)", 3},
        {u"7/2", 3.5},
        {u"Kq1/Kq4", fails},
        {u"-Kq1*Kq3", 10},
        {u"Kq1-Kq3*2", 9},
        {u"IIf(Kq4=0,1,0)*3", 3},
    };
    // The summary table needs a row to evaluate against, so one employee and one month give
    // exactly one row.
    employee(u"001"_s, u"张三"_s);
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    // Kq7 is set to null so the Nz check at the end has an empty value to replace.
    exec(u"update kq_Kqhz set Kq1=5, Kq2=2.5, Kq3=-2, Kq4=0, Kq5=10.5, Kq6=3, Kq7=null"_s);
    // Indexed by column number, so index 0 is unused and 1..60 match Kq1..Kq60. Kq4 stays 0 to
    // match the database row.
    std::array<double, 61> kq{};
    kq[1] = 5;
    kq[2] = 2.5;
    kq[3] = -2;
    kq[5] = 10.5;
    kq[6] = 3;
    // Relative tolerance for |b| of 1 or more, absolute below that. For 100.0025 the allowed error
    // is about 1e-10.
    const auto same = [](double a, double b) {
        return std::abs(a - b) <= 1e-12 * std::max(1.0, std::abs(b));
    };
    for (const Case& c : cases) {
        const QString formula = QString::fromUtf16(c.formula);
        const QByteArray what = formula.toUtf8();
        // The reference evaluates the formula text directly on kq, independently of the generated
        // SQL.
        const test::FormulaReference::Result ref = test::FormulaReference::evaluate(formula, kq);
        const ColumnFormula f = parseColumnFormula(formula, m_db->dialect());
        QVERIFY2(f.ok, qPrintable(formula + u": "_s + f.reason));
        // f.check is a condition that selects the rows on which the formula cannot be evaluated.
        // An empty check means no row can fail, so the count is 0.
        const int failing =
            f.check.isEmpty()
                ? 0
                : scalar(u"select count(*) from kq_Kqhz where %1"_s.arg(f.check)).toInt();
        // A failing case must be rejected both by the reference and by the check. The SQL value is
        // not examined for it.
        if (qIsNaN(c.expected)) {
            QVERIFY2(ref.outcome == test::FormulaReference::Outcome::Fails, what);
            QVERIFY2(failing == 1, what);
            continue;
        }
        QVERIFY2(ref.outcome == test::FormulaReference::Outcome::Value, what);
        QVERIFY2(same(ref.value, c.expected),
                 qPrintable(formula + u" = "_s + QString::number(ref.value)));
        QVERIFY2(failing == 0, what);
        // Runs on the single row. A NULL result means the SQL could not produce a value.
        const QVariant engine = scalar(u"select %1 from kq_Kqhz"_s.arg(f.sql));
        QVERIFY2(!engine.isNull() && same(engine.toDouble(), c.expected),
                 qPrintable(formula + u" = "_s + engine.toString()));
    }
    // An empty value: Nz gives the replacement.
    QCOMPARE(scalar(u"select %1 from kq_Kqhz"_s.arg(
                        parseColumnFormula(u"Nz(Kq7,4)+Nz(Kq7)"_s, m_db->dialect()).sql))
                 .toDouble(),
             4.0);
}

void tst_Attendance::grammarRefusesEverythingElse_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("reason");
    // Positions in reasons count characters from 1, as in "Kq1+Yggh", where Yggh starts at
    // character 5.
    QTest::newRow("empty") << u"  "_s << u"公式为空"_s;
    QTest::newRow("another column")
        << u"Kq1+Yggh"_s << u"第 5 个字符处的“Yggh”不是考勤汇总项目（Kq1～Kq60）"_s;
    QTest::newRow("column out of range") << u"Kq61"_s << u"“Kq61”不是考勤汇总项目"_s;
    // Column numbers run from 1 to 60, written without leading zeros.
    QTest::newRow("column zero") << u"Kq0"_s << u"“Kq0”"_s;
    QTest::newRow("leading zero") << u"Kq01"_s << u"“Kq01”"_s;
    QTest::newRow("bracketed other column") << u"[Yggh]+1"_s << u"第 1 个字符处的“[Yggh]”"_s;
    QTest::newRow("another function")
        << u"Kq1+Left(Kq1)"_s << u"第 5 个字符处的“Left”不是可用的函数"_s;
    QTest::newRow("date function") << u"Date()"_s << u"“Date”不是可用的函数"_s;
    QTest::newRow("function without parentheses") << u"Abs Kq1"_s << u"“Abs”后缺少左括号"_s;
    QTest::newRow("wrong argument count")
        << u"IIf(Kq1,2)"_s << u"第 1 个字符处的函数“IIf”要 3 个参数，写了 2 个"_s;
    // Round's second argument must be a non-negative literal.
    QTest::newRow("Round places not a literal") << u"Round(Kq1,Kq2)"_s << u"小数位数"_s;
    QTest::newRow("Round places negative") << u"Round(Kq1,-1)"_s << u"小数位数"_s;
    QTest::newRow("comma") << u"Kq1,Kq2"_s << u"第 4 个字符处的逗号"_s;
    QTest::newRow("quote") << u"Kq1+'1'"_s << u"第 5 个字符处的“'”是不允许的字符"_s;
    QTest::newRow("text") << u"Kq1+\"a\""_s << u"“\"”是不允许的字符"_s;
    QTest::newRow("concatenation") << u"Kq1 & Kq2"_s << u"第 5 个字符处的“&”"_s;
    QTest::newRow("date literal") << u"#2024-01-01#"_s << u"第 1 个字符处的“#”"_s;
    QTest::newRow("second statement")
        << u"Kq1; delete from kq_Kqhz"_s << u"第 4 个字符处的“;”是不允许的字符"_s;
    // "--" is read as two minus signs, so the refusal lands on the x that follows them.
    QTest::newRow("comment") << u"Kq1 -- x"_s << u"“x”"_s;
    QTest::newRow("exponent without digits") << u"1E+"_s << u"“1E+”不是数字"_s;
    QTest::newRow("number too large") << u"1E999"_s << u"超出范围"_s;
    QTest::newRow("unbalanced open") << u"(Kq1+Kq2"_s << u"第 1 个字符处的左括号"_s;
    QTest::newRow("unbalanced close") << u"Kq1+Kq2)"_s << u"第 8 个字符处多了右括号"_s;
    QTest::newRow("operator without operand") << u"Kq1 Mod"_s << u"末尾缺少数值"_s;
    QTest::newRow("leading operator") << u"*Kq1"_s << u"运算符“*”前缺少数值"_s;
    QTest::newRow("two operands") << u"Kq1 Kq2"_s << u"第 5 个字符处缺少运算符"_s;
    QTest::newRow("two dots") << u"1.2.3"_s << u"“1.2.3”不是数字"_s;
    QTest::newRow("empty parentheses") << u"()"_s << u"右括号前缺少数值"_s;
    QTest::newRow("full-width plus") << u"Kq1＋Kq2"_s << u"“＋”是不允许的字符"_s;
    // Two hundred parentheses exceed the grammar's own nesting limit.
    QTest::newRow("nested too deep")
        << QString(200, u'(') + u"1"_s + QString(200, u')') << u"公式嵌套过深"_s;
    // Deeper than the engine reads, though each step is allowed.
    QTest::newRow("comparisons nested too deep") << u"1>"_s.repeated(15) + u"1"_s << u"嵌套"_s;
    // Forty nested "1+(" are refused. The engine test accepts twenty-five.
    QTest::newRow("parentheses nested too deep")
        << u"1+("_s.repeated(40) + u"1"_s + QString(40, u')') << u"嵌套"_s;
    // Each power nests the expression one level deeper, so 5000 of them exceed the limit.
    QTest::newRow("long chain of powers") << u"2"_s + u"^1"_s.repeated(5000) << u"嵌套"_s;
    QTest::newRow("IIf nested too deep")
        << u"IIf(Kq1,1/Kq2,"_s.repeated(20) + u"0"_s + QString(20, u')') << u"嵌套"_s;
}

// Both dialects must refuse every row with the same reason fragment.
void tst_Attendance::grammarRefusesEverythingElse()
{
    QFETCH(QString, formula);
    QFETCH(QString, reason);
    for (const Dialect d : {Dialect::SQLite, Dialect::PostgreSQL}) {
        const ColumnFormula f = parseColumnFormula(formula, d);
        QVERIFY(!f.ok);
        QVERIFY2(f.reason.contains(reason), qPrintable(f.reason));
    }
}

// What the grammar accepts, the engine reads inside the calculation's update statement.
void tst_Attendance::formulasAtTheLimitRunInTheEngine()
{
    // i % 60 + 1 cycles through Kq1..Kq60. For example, i = 59 gives Kq60 and i = 60 wraps back to
    // Kq1.
    QStringList sum;
    for (int i = 0; i < 300; ++i)
        sum << u"Kq%1"_s.arg(i % 60 + 1);
    // A 300-term sum and a 300-term division, nine comparisons, and 25 levels of nested
    // parentheses and of negation.
    const QStringList formulas = {sum.join(u'+'), sum.join(u'/'), u"1>"_s.repeated(9) + u"1"_s,
                                  u"1+("_s.repeated(25) + u"1"_s + QString(25, u')'),
                                  u"-("_s.repeated(25) + u"1"_s + QString(25, u')')};
    for (const QString& formula : formulas) {
        const ColumnFormula f = parseColumnFormula(formula, m_db->dialect());
        QVERIFY2(f.ok, qPrintable(f.reason));
        // No month exists, so the update touches no rows. The engine still has to parse and
        // prepare the generated expression, which is the point of the check.
        exec(u"update kq_Kqhz set Kq1=%1 where Ssyf='2024-03'"_s.arg(f.sql));
    }
}

void tst_Attendance::braceTranslation_data()
{
    // ok says whether translation succeeds. column is the expected column formula when it does.
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("column");
    QTest::newRow("names become columns") << u"{出勤}+{事假}*0.5"_s << true << u"Kq3+Kq4*0.5"_s;
    QTest::newRow("empty") << QString() << true << QString();
    QTest::newRow("plain columns") << u"Kq3-1"_s << true << u"Kq3-1"_s;
    // "{出勤}{事假" drops the unclosed "{事假" and leaves "Kq3", which is a valid formula.
    QTest::newRow("unclosed brace drops the tail") << u"{出勤}{事假"_s << true << u"Kq3"_s;
    // Dropping the unclosed tail leaves "Kq3+", which ends in an operator and is refused.
    QTest::newRow("unclosed tail leaves an operator") << u"{出勤}+{事假"_s << false << QString();
    QTest::newRow("close without open") << u"}+1"_s << false << QString();
    QTest::newRow("unknown item") << u"{旷工}+1"_s << false << QString();
    QTest::newRow("open brace inside a name") << u"{{出勤}"_s << false << QString();
    // Text outside the braces is still parsed as a formula, so the parenthesis and semicolon are
    // refused.
    QTest::newRow("hostile text outside braces") << u"{出勤});drop table x"_s << false << QString();
    // Function calls, bracketed columns and Mod pass through unchanged; only the braced names are
    // replaced.
    QTest::newRow("old engine's language")
        << u"IIf({出勤}>3,({出勤}-3)*20,0)+Round({事假}*0.6,2)+[Kq1] Mod 2"_s << true
        << u"IIf(Kq3>3,(Kq3-3)*20,0)+Round(Kq4*0.6,2)+[Kq1] Mod 2"_s;
}

void tst_Attendance::braceTranslation()
{
    QFETCH(QString, display);
    QFETCH(bool, ok);
    QFETCH(QString, column);
    // Only two names resolve, to 3 and 4. Any other name returns nullopt, and the QString*
    // argument is left unused.
    const ItemNumberLookup lookup = [](const QString& name, QString*) -> std::optional<int> {
        if (name == u"出勤"_s)
            return 3;
        if (name == u"事假"_s)
            return 4;
        return std::nullopt;
    };
    const FormulaTranslation t = translateFormula(display, lookup);
    QCOMPARE(t.ok, ok);
    // On failure only a non-empty reason is required, not a particular text.
    if (ok)
        QCOMPARE(t.columnFormula, column);
    else
        QVERIFY(!t.reason.isEmpty());
}

// A refusal counts its position in the text the user wrote, names and all.
void tst_Attendance::refusalPositionsInTheDisplayFormula()
{
    // Every name resolves to 12, so translation succeeds and only the parser's refusal is checked.
    const ItemNumberLookup lookup = [](const QString&, QString*) -> std::optional<int> {
        return 12;
    };
    // Counting in the display text: "{迟到}" is characters 1 to 4, "+" is 5, "{早退}" is 6 to 9, "*"
    // is 10, and Left starts at 11.
    FormulaTranslation t = translateFormula(u"{迟到}+{早退}*Left(1)"_s, lookup);
    QCOMPARE(t.reason, u"第 11 个字符处的“Left”不是可用的函数"_s);
    // formulaErrorText prefixes the reason for display.
    QCOMPARE(formulaErrorText(t.reason), u"公式错误：第 11 个字符处的“Left”不是可用的函数"_s);
    // The space is character 5, so the second operand starts at 6.
    t = translateFormula(u"{迟到} {早退}"_s, lookup);
    QCOMPARE(t.reason, u"第 6 个字符处缺少运算符"_s);
    t = translateFormula(u"({迟到}"_s, lookup);
    QCOMPARE(t.reason, u"第 1 个字符处的左括号没有配对的右括号"_s);
}

void tst_Attendance::translationAgainstTheItemTable()
{
    // A recorded item numbered 7, so its name maps to Kq7.
    item(7, u"Late"_s);
    // Names compare as the database compares text: without regard to case.
    FormulaTranslation t = translateFormula(*m_db, u"{late}*2"_s);
    QVERIFY2(t.ok, qPrintable(t.reason));
    QCOMPARE(t.columnFormula, u"Kq7*2"_s);
    // The name inside the braces is not trimmed, so "Late " matches no item.
    t = translateFormula(*m_db, u"{Late }*2"_s);
    QVERIFY(!t.ok);
}

void tst_Attendance::createMonthForServingEmployeesOnce()
{
    employee(u"002"_s, u"李四"_s);
    employee(u"001"_s, u"张三"_s);
    // An employee who has left gets no summary row.
    employee(u"L1"_s, u"王五"_s, true);
    // A typed key is bound as it stands, quotes and all.
    for (const QString& key : {u"2024-03"_s, u"2024-5"_s, u"2024'--"_s}) {
        const MonthResult r = createMonth(*m_db, key);
        QVERIFY2(r.ok(), qPrintable(r.message + r.detail));
        QCOMPARE(r.rows, 2);
    }
    // The key containing a quote is stored exactly as given.
    QCOMPARE(scalar(u"select count(*) from kq_Kqhz where Ssyf=:m"_s, {{u"m"_s, u"2024'--"_s}}), 2);
    QCOMPARE(scalar(u"select Ygzw from kq_Kqhz where Yggh='001' and Ssyf='2024-03'"_s), u"会计"_s);
    QCOMPARE(scalar(u"select Sdzt from kq_Kqyf where Kqyf='2024-03'"_s), u"正常"_s);
    // Summary columns start at 0, up to the last one, Kq60.
    QCOMPARE(value(u"001"_s, 60), 0.0);

    // A second create of an existing month is refused.
    const MonthResult again = createMonth(*m_db, u"2024-03"_s);
    QCOMPARE(again.status, MonthResult::Status::Refused);
    QCOMPARE(again.message, u"要新增的月份已经存在！"_s);
    // Three months times two employees is 6 rows, unchanged by the refused create.
    QCOMPARE(scalar(u"select count(*) from kq_Kqhz"_s), 6);
}

void tst_Attendance::createMonthWithoutEmployeesCreatesNothing()
{
    // With no employees the call still succeeds but writes no month and no rows.
    const MonthResult r = createMonth(*m_db, u"2024-03"_s);
    QVERIFY(r.ok());
    QCOMPARE(r.rows, 0);
    QVERIFY(r.message.isEmpty());
    QCOMPARE(scalar(u"select count(*) from kq_Kqyf"_s), 0);
}

// Summing sets every Kq column from the month's records and can be repeated with the same result.
void tst_Attendance::summingEqualsAddingByHandAndRepeats()
{
    employee(u"001"_s, u"张三"_s);
    employee(u"002"_s, u"李四"_s);
    employee(u"003"_s, u"王五"_s); // no records
    item(1, u"出勤"_s);
    item(2, u"事假"_s);
    item(5, u"隐藏项"_s);
    // Sfxs=0 does not exclude the item from summing: item 5 still sums to 3.
    exec(u"update kq_Kqxm set Sfxs=0 where Xmxh=5"_s);
    item(9, u"计算"_s, u"Kq1*2"_s);
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    exec(u"update kq_Kqhz set Kq40=7"_s); // zeroed by the summing, whatever the column
    record(u"001"_s, u"出勤"_s, 1);
    // The 31st is still in March, so 001's Kq1 is 1 + 0.5 = 1.5.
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
        // rows counts March's six records; the April record is outside the month.
        QCOMPARE(r.rows, 6);
        QCOMPARE(value(u"001"_s, 1), 1.5);
        QCOMPARE(value(u"001"_s, 2), 0.25);
        QCOMPARE(value(u"002"_s, 1), 1.0);
        QCOMPARE(value(u"002"_s, 2), 0.0);
        QCOMPARE(value(u"002"_s, 5), 3.0);
        QCOMPARE(value(u"002"_s, 9), 4.0);
        QCOMPARE(value(u"001"_s, 40), 0.0);
        QCOMPARE(value(u"003"_s, 40), 0.0);
        // Dirtied again so that the second run also has to zero Kq40.
        exec(u"update kq_Kqhz set Kq40=7"_s);
    }
    // Without records the month is zeroed and nothing is said.
    exec(u"delete from kq_Kqjl"_s);
    const MonthResult empty = sumMonth(*m_db, u"2024-03"_s);
    QVERIFY(empty.ok());
    QVERIFY(empty.message.isEmpty());
    QCOMPARE(value(u"001"_s, 1), 0.0);
}

// Unknown item names refuse the whole sum before any cell changes.
void tst_Attendance::summingRefusesUnknownItemsChangingNothing()
{
    employee(u"001"_s, u"张三"_s);
    item(1, u"出勤"_s);
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    exec(u"update kq_Kqhz set Kq1=5"_s);
    record(u"001"_s, u"出勤"_s, 1);
    record(u"001"_s, u"旷工"_s, 1);
    // " 出勤" with a leading space matches no item, so together with 旷工 there are 2 unmatched
    // records.
    record(u"001"_s, u" 出勤"_s, 1); // names are matched as stored, not trimmed
    const MonthResult r = sumMonth(*m_db, u"2024-03"_s);
    QCOMPARE(r.status, MonthResult::Status::Refused);
    QVERIFY2(r.message.contains(u"001 某人：【旷工】"_s), qPrintable(r.message));
    QVERIFY(r.message.contains(u"2 条"_s));
    // Kq1 keeps the 5 written before the refused sum.
    QCOMPARE(value(u"001"_s, 1), 5.0);
}

// Summing adds a row for a serving employee hired after the month was created. Records of
// employees who have left are counted as skipped and get no row.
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
    // Both L9 records are skipped.
    QCOMPARE(r.skipped, 2);
    QVERIFY(r.message.contains(u"有 2 条"_s));
    QCOMPARE(value(u"002"_s, 1), 2.0);
    QCOMPARE(scalar(u"select Ygxm from kq_Kqhz where Yggh='002'"_s), u"新人"_s);
    QCOMPARE(scalar(u"select count(*) from kq_Kqhz where Yggh='L9'"_s), 0);
}

// Numbers and item names match as the text columns compare; an empty value adds nothing; of two
// items whose names differ only in case the first one counts; items that share a column add up
// in it.
void tst_Attendance::summingMatchesWithoutRegardToCase()
{
    employee(u"A01"_s, u"张三"_s);
    item(1, u"OT"_s);
    item(2, u"ot"_s);
    item(3, u"出勤"_s);
    item(4, u"迟到"_s);
    item(4, u"早退"_s);
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    // "a01" matches employee A01 and "Ot" matches OT, item 1, the first of the two case variants.
    // Kq1 is 2 + 0.5 = 2.5 and Kq2 stays 0.
    record(u"a01"_s, u"Ot"_s, 2);
    record(u"A01"_s, u"OT"_s, 0.5);
    record(u"A01"_s, u"迟到"_s, 1);
    record(u"A01"_s, u"早退"_s, 2);
    // A record with no value. It counts among the 5 rows but adds nothing, so Kq3 becomes 0, not
    // null.
    exec(u"insert into kq_Kqjl (Yggh, Kqxm, Ssyf) values ('A01', '出勤', '2024-03')"_s);
    const MonthResult r = sumMonth(*m_db, u"2024-03"_s);
    QVERIFY2(r.ok(), qPrintable(r.message + r.detail));
    QCOMPARE(r.rows, 5);
    QCOMPARE(r.skipped, 0);
    QCOMPARE(value(u"A01"_s, 1), 2.5);
    QCOMPARE(value(u"A01"_s, 2), 0.0);
    QCOMPARE(value(u"A01"_s, 4), 3.0);
    QCOMPARE(scalar(u"select count(*) from kq_Kqhz where Ssyf='2024-03' and Kq3 is null"_s), 0);
}

// Calculated items run in ascending item number, whatever their insertion order, each updating its
// column before the next item reads it.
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

    // Kq3 = 100 + 1 = 101, then Kq4 = 3 * 10 = 30, Kq5 is 3 > 2 so -1, Kq6 is 0, Kq7 = 3.5, and
    // Kq8 = 30 / 2 = 15, using the new Kq4.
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

// A failure in a later item undoes the earlier items' updates too, so the month stays exactly as
// it was.
void tst_Attendance::calculationFailurePartWayChangesNothing()
{
    employee(u"001"_s, u"张三"_s);
    employee(u"002"_s, u"李四"_s);
    item(1, u"出勤"_s);
    item(2, u"加班"_s, u"Kq1+1"_s);
    item(3, u"比率"_s, u"Kq2/Kq1"_s);
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    exec(u"update kq_Kqhz set Kq1=1, Kq2=9"_s);
    // For 002, item 2 gives Kq2 = 0 + 1 = 1 and item 3 divides 1 by Kq1 = 0.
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
    // A calculated item with an empty formula is also refused.
    exec(u"update kq_Kqxm set Gs='' where Xmxh=3"_s);
    QCOMPARE(calculateMonth(*m_db, u"2024-03"_s).status, MonthResult::Status::Refused);
    QCOMPARE(scalar(u"select count(*) from kq_Kqhz"_s), 2);
    QCOMPARE(value(u"001"_s, 2), 9.0);
}

// A guarded division evaluates on every row. Unguarded failures refuse the whole calculation.
void tst_Attendance::calculationStopsOnRowsItCannotEvaluate()
{
    employee(u"001"_s, u"张三"_s);
    employee(u"002"_s, u"李四"_s);
    item(1, u"出勤"_s);
    item(2, u"病假"_s);
    item(3, u"日均"_s, u"IIf(Kq2=0,0,Kq1/Kq2)"_s);
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    // 001 has Kq2 = 0 and takes the IIf's 0. 002 has Kq2 = 4 and gets 10 / 4 = 2.5.
    exec(u"update kq_Kqhz set Kq1=10, Kq2=0"_s);
    exec(u"update kq_Kqhz set Kq2=4 where Yggh='002'"_s);
    MonthResult r = calculateMonth(*m_db, u"2024-03"_s);
    QVERIFY2(r.ok(), qPrintable(r.message + r.detail));
    QCOMPARE(value(u"001"_s, 3), 0.0);
    QCOMPARE(value(u"002"_s, 3), 2.5);

    // Unguarded, the division by 0 and the square root of a negative number name item and
    // employee and change nothing; so does a result beyond the range of a number, though the
    // server stops its update itself and names no employee.
    for (const QString& formula : {u"Kq1/Kq2"_s, u"Sqr(Kq2-1)"_s, u"Kq1*1E308"_s}) {
        exec(u"update kq_Kqxm set Gs=:g where Xmxh=3"_s, {{u"g"_s, formula}});
        r = calculateMonth(*m_db, u"2024-03"_s);
        QVERIFY2(!r.ok(), qPrintable(formula));
        const QString said = r.message + r.detail;
        QVERIFY2(said.contains(u"【日均】"_s), qPrintable(said));
        // Only a refusal found by the row check has to name the employee; other failures may not.
        if (r.status == MonthResult::Status::Refused)
            QVERIFY2(said.contains(u"001 张三"_s), qPrintable(said));
        // 002's value from the successful run survives every failed one.
        QCOMPARE(value(u"002"_s, 3), 2.5);
    }
}

void tst_Attendance::lockedMonthRefusesAndUnlockedRunsAgain()
{
    employee(u"001"_s, u"张三"_s);
    item(1, u"出勤"_s);
    item(2, u"双倍"_s, u"Kq1*2"_s);
    QVERIFY(createMonth(*m_db, u"2024-03"_s).ok());
    record(u"001"_s, u"出勤"_s, 4);
    // Locking sets the month's status text in kq_Kqyf and the Sd flag on its summary rows.
    QVERIFY(setMonthLocked(*m_db, u"2024-03"_s, true).ok());
    QCOMPARE(scalar(u"select Sdzt from kq_Kqyf"_s), u"锁定"_s);
    QCOMPARE(scalar(u"select Sd from kq_Kqhz"_s).toBool(), true);
    // All three steps are refused on a locked month with the same message.
    for (const MonthResult& r : {zeroMonth(*m_db, u"2024-03"_s), sumMonth(*m_db, u"2024-03"_s),
                                 calculateMonth(*m_db, u"2024-03"_s)}) {
        QCOMPARE(r.status, MonthResult::Status::Refused);
        QCOMPARE(r.message, lockedMonthText());
    }
    // The record was never summed while the month was locked.
    QCOMPARE(value(u"001"_s, 1), 0.0);
    QVERIFY(setMonthLocked(*m_db, u"2024-03"_s, false).ok());
    QCOMPARE(scalar(u"select Sfsd from kq_Kqyf"_s).toBool(), false);
    QVERIFY(sumMonth(*m_db, u"2024-03"_s).ok());
    QVERIFY(calculateMonth(*m_db, u"2024-03"_s).ok());
    // After unlocking, the sum gives Kq1 = 4 and the calculation gives Kq2 = 4 * 2 = 8.
    QCOMPARE(value(u"001"_s, 2), 8.0);
    QVERIFY(zeroMonth(*m_db, u"2024-03"_s).ok());
    QCOMPARE(value(u"001"_s, 2), 0.0);
    // Locking a month that does not exist is refused.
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
    // Deleting succeeds even on a locked month. It removes that month's summary rows and month
    // entry but leaves records alone.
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
    // The April record exists before the April month does.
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
        // Deleting, locking or unlocking it, as a window that still lists it would.
        for (const MonthResult& r :
             {deleteMonth(*m_db, u"2024-04"_s), setMonthLocked(*m_db, u"2024-04"_s, true),
              setMonthLocked(*m_db, u"2024-04"_s, false)})
            QCOMPARE(r.status, MonthResult::Status::Refused);
        // No step left orphan summary rows.
        QCOMPARE(scalar(u"select count(*) from kq_Kqhz"_s), 0);
    }
    // Created afterwards, the month has one row per employee and sums once.
    QVERIFY(createMonth(*m_db, u"2024-04"_s).ok());
    // Two sums give one row with 4, not 8, because summing replaces values instead of adding to
    // them.
    QVERIFY(sumMonth(*m_db, u"2024-04"_s).ok());
    QVERIFY(sumMonth(*m_db, u"2024-04"_s).ok());
    QCOMPARE(scalar(u"select count(*) from kq_Kqhz where Yggh='001'"_s), 1);
    QCOMPARE(value(u"001"_s, 1, u"2024-04"_s), 4.0);
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_Attendance)
#include "tst_Attendance.moc"
