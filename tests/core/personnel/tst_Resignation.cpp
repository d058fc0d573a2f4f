/*
 * Tests saveResignation, saveReinstatement, deleteLeftEmployee and latestResignation on a fresh
 * database per test. init fills it with two serving employees, 00012 and 00013, each with a row in
 * every cascade::propagationTables() table. A resignation renames the employee to a departure
 * number built from the saving moment, moves the master row from rs_Ygxx to rs_Lzyg and carries
 * the linked rows along; a reinstatement moves them back. snapshot reads every table in
 * allTables(), so the refusal and failure tests can show that a failed move leaves every table as
 * it was and no transaction open.
 */
#include "TestSupport.h"

#include "core/archive/Cascades.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/db/SchemaSetup.h"
#include "core/personnel/Resignation.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

// The saving moment handed to saveResignation. Its date, not the Lzrq typed in, gives the
// departure number and the month insurance stops (2024-03, while Lzrq is 2024-02-28).
const QDateTime march15 = QDateTime(QDate(2024, 3, 15), QTime(16, 30));
// departureNumber of 00012 at march15: L, the date as yyyyMMdd, an underscore and the serving
// number.
const QString departed = u"L20240315_00012"_s;

// Every table a move touches, training included (it must not be touched).
QStringList allTables()
{
    QStringList all{u"rs_Ygxx"_s, u"rs_Lzyg"_s};
    all << cascade::propagationTables();
    return all;
}

QVariantMap resignationOf(const QString& yggh, const QString& type = u"辞职"_s)
{
    // Name, department and post match what addEmployee stores in rs_Ygxx; a mismatch is refused as
    // a change by another user. JcHT and TjBX true ask for contracts terminated and insurance
    // stopped.
    return {{u"Yggh"_s, yggh},     {u"Ygxm"_s, u"张三"_s},       {u"Ygxb"_s, u"男"_s},
            {u"BmID"_s, 3},        {u"Bmmc"_s, u"财务部"_s},     {u"Ygzw"_s, u"会计"_s},
            {u"Lzlx"_s, type},     {u"Lzrq"_s, u"2024-02-28"_s}, {u"Lzyy"_s, u"另谋高就"_s},
            {u"Pzr"_s, u"王五"_s}, {u"Pzbm"_s, u"人事部"_s},     {u"JcHT"_s, true},
            {u"TjBX"_s, true}};
}

QVariantMap reinstatementOf(const QString& number, const QString& type = u"返聘"_s)
{
    // Lzlx carries blanks on both sides; the reinstatement test finds it stored as 辞职, trimmed.
    return {{u"Yggh"_s, number},      {u"Ygxm"_s, u"张三"_s},
            {u"Ygxb"_s, u"男"_s},     {u"BmID"_s, 3},
            {u"Bmmc"_s, u"财务部"_s}, {u"Ygzw"_s, u"会计"_s},
            {u"Lzlx"_s, u" 辞职 "_s}, {u"Lzrq"_s, u"2024-02-28"_s},
            {u"Fzlx"_s, type},        {u"Fzrq"_s, u"2024-06-01"_s},
            {u"Fzyy"_s, u"回来了"_s}};
}

} // namespace

class tst_Resignation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void departureNumbers_data();
    void departureNumbers();
    void resignationMovesTheEmployeeWhole();
    void clearedBoxesLeaveContractsAndStopMonth();
    void reinstatementMovesTheEmployeeBack();
    void reinstatementKeepingContractsAndInsurance();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void failurePartWayChangesNothing_data();
    void failurePartWayChangesNothing();
    void editingARecordChangesOnlyIt();
    void deletingALeftEmployeePurgesTheRows();

private:
    void addEmployee(const QString& yggh, const QString& name);
    void exec(const QString& sql, const QVariantMap& params = {});
    QVariant value(const QString& sql, const QVariantMap& params = {});
    int count(const QString& table, const QString& where = u"1=1"_s);
    QMap<QString, QStringList> snapshot();
    void resign(const QVariantMap& values = resignationOf(u"00012"_s));

    // Made fresh by init for every test and released by cleanup after m_db.
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
};

void tst_Resignation::init()
{
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"resignation"_s);
    QString error;
    QVERIFY2(m_db->create(test::newDatabase(u"r.db"_s), &error), qPrintable(error));
    QVERIFY2(createDatabaseSchema(*m_db, u"pw"_s, &error), qPrintable(error));
    addEmployee(u"00012"_s, u"张三"_s);
    addEmployee(u"00013"_s, u"李四"_s);
}

void tst_Resignation::cleanup()
{
    m_db.reset();
    m_home.reset();
}

void tst_Resignation::exec(const QString& sql, const QVariantMap& params)
{
    QString error;
    // The SQL is appended to the error, so a failing setup statement names itself.
    QVERIFY2(m_db->exec(sql, params, &error), qPrintable(error + u": "_s + sql));
}

QVariant tst_Resignation::value(const QString& sql, const QVariantMap& params)
{
    // Gives an invalid QVariant when the query returns nothing or fails, so count then reads 0.
    return m_db->scalar(sql, params).value_or(QVariant());
}

int tst_Resignation::count(const QString& table, const QString& where)
{
    // The where text is pasted into the SQL as it is; the default 1=1 counts every row.
    return value(u"select count(*) from "_s + table + u" where "_s + where).toInt();
}

// The master row and one row in every linked table, two contracts (one on probation) and an
// insurance row still paid.
void tst_Resignation::addEmployee(const QString& yggh, const QString& name)
{
    // Afterwards each employee has a first contract 生效 with Sfzz 1, a second 试用 with Sfzz 0, and
    // insurance starting 2020-01 with no stop month.
    const QVariantMap p{{u"y"_s, yggh}, {u"n"_s, name}};
    exec(u"insert into rs_Ygxx (Zgzt, Yggh, Ygxm, Ygxb, BmID, Bmmc, Zw) "
         "values ('正常出勤', :y, :n, '男', 3, '财务部', '会计')"_s,
         p);
    // Each linked table gets one row with only Zgzt, Yggh and Ygxm set; the statements below then
    // fill in the contract and insurance details.
    for (const QString& t : cascade::propagationTables())
        exec(u"insert into "_s + t + u" (Zgzt, Yggh, Ygxm) values ('正常出勤', :y, :n)"_s, p);
    exec(u"update rs_Htxx set Htzt='生效', Sfzz=1 where Yggh=:y"_s, p);
    exec(u"insert into rs_Htxx (Yggh, Ygxm, Htzt, Sfzz) values (:y, :n, '试用', 0)"_s, p);
    exec(u"update rs_Bxxx set Ksyf='2020-01' where Yggh=:y"_s, p);
}

QMap<QString, QStringList> tst_Resignation::snapshot()
{
    QMap<QString, QStringList> all;
    for (const QString& t : allTables()) {
        QSqlQuery q(m_db->connection());
        // Ordering by each table's key from schema::findTable keeps the row order stable, so two
        // snapshots of unchanged tables compare equal.
        q.exec(u"select * from %1 order by %2"_s.arg(t, schema::findTable(t)->key));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join(u'|');
        }
        all.insert(t, rows);
    }
    return all;
}

void tst_Resignation::resign(const QVariantMap& values)
{
    // An empty key asks for a new resignation record. The test fails on a refused move, or on a
    // departure number other than L20240315_00012.
    const PersonnelMove m = saveResignation(*m_db, {}, values, march15);
    QVERIFY2(m.ok(), qPrintable(m.result.message));
    QCOMPARE(m.number, departed);
}

void tst_Resignation::departureNumbers_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("before");
    // numberBeforeLeaving drops the L, the eight date digits and the underscore after them, so A_1
    // keeps its own underscore. Anything not of that form gives an empty string.
    QTest::newRow("example") << departed << u"00012"_s;
    QTest::newRow("number with underscore") << u"L20240315_A_1"_s << u"A_1"_s;
    QTest::newRow("serving number") << u"00012"_s << QString();
    QTest::newRow("prefix alone") << u"L20240315_"_s << QString();
    QTest::newRow("letters in the date") << u"L2024031x_00012"_s << QString();
}

void tst_Resignation::departureNumbers()
{
    QFETCH(QString, number);
    QFETCH(QString, before);
    QCOMPARE(numberBeforeLeaving(number), before);
    QCOMPARE(departureNumber(u"00012"_s, march15), departed);
}

void tst_Resignation::resignationMovesTheEmployeeWhole()
{
    resign();

    // The record under the departure number, still away; the type stored trimmed.
    QCOMPARE(count(u"rs_Lzxx"_s, u"Yggh='L20240315_00012' and LzFlag=1 and Lzlx='辞职' "
                                 "and JcHT=1 and TjBX=1 and Lzrq='2024-02-28'"_s),
             1);
    QCOMPARE(count(u"rs_Ygxx"_s, u"Yggh='00012'"_s), 0);
    QCOMPARE(count(u"rs_Lzyg"_s, u"Yggh='L20240315_00012' and Zgzt='辞职' and Ygxm='张三'"_s), 1);
    // The first two renumberTables() entries are left out of this loop. Each of the rest must hold
    // no row under the old number and at least one under the new.
    for (const QString& t : cascade::renumberTables().mid(2)) {
        QCOMPARE(count(t, u"Yggh='00012'"_s), 0);
        QVERIFY2(count(t, u"Yggh='L20240315_00012'"_s) > 0, qPrintable(t));
    }
    // No has-left table may keep a row of the departed employee with LzFlag 0.
    for (const QString& t : cascade::hasLeftTables())
        QCOMPARE(count(t, u"Yggh='L20240315_00012' and LzFlag=0"_s), 0);
    // Contracts terminated whatever their state; insurance stopped in the month of saving, not
    // that of the leaving date; its status is the leaving type.
    QCOMPARE(count(u"rs_Htxx"_s, u"Yggh='L20240315_00012' and Htzt='解除'"_s), 2);
    QCOMPARE(count(u"rs_Bxxx"_s, u"Yggh='L20240315_00012' and Tjyf='2024-03' and Zgzt='辞职'"_s),
             1);
    // Training keeps the old number and the flag; the other employee is untouched.
    QCOMPARE(count(u"px_Pxxx"_s, u"Yggh='00012' and LzFlag=0"_s), 1);
    QCOMPARE(count(u"px_Pxjhry"_s, u"Yggh='00012'"_s), 1);
    QCOMPARE(count(u"rs_Htxx"_s, u"Yggh='00013' and Htzt<>'解除'"_s), 2);
    QCOMPARE(count(u"rs_Ygxx"_s, u"Yggh='00013'"_s), 1);
}

void tst_Resignation::clearedBoxesLeaveContractsAndStopMonth()
{
    // A stop month set beforehand shows that TjBX false leaves it alone: Tjyf stays 2023-12.
    exec(u"update rs_Bxxx set Tjyf='2023-12'"_s);
    // The type has a leading blank. The status columns keep it as typed while the rs_Lzxx record
    // stores it trimmed.
    QVariantMap values = resignationOf(u"00012"_s, u" 辞退"_s);
    values.insert(u"JcHT"_s, false);
    values.insert(u"TjBX"_s, false);
    resign(values);
    QCOMPARE(count(u"rs_Htxx"_s, u"Yggh='L20240315_00012' and Htzt='生效'"_s), 1);
    QCOMPARE(count(u"rs_Htxx"_s, u"Yggh='L20240315_00012' and Htzt='试用'"_s), 1);
    // The status takes the type as typed; the record stores it trimmed.
    QCOMPARE(
        value(u"select Zgzt||'|'||Tjyf from rs_Bxxx where Yggh='L20240315_00012'"_s).toString(),
        u" 辞退|2023-12"_s);
    QCOMPARE(value(u"select Zgzt from rs_Lzyg"_s).toString(), u" 辞退"_s);
    QCOMPARE(count(u"rs_Lzxx"_s, u"Lzlx='辞退' and JcHT=0 and TjBX=0"_s), 1);
}

void tst_Resignation::reinstatementMovesTheEmployeeBack()
{
    resign();
    const PersonnelMove m = saveReinstatement(*m_db, {}, reinstatementOf(departed));
    QVERIFY2(m.ok(), qPrintable(m.result.message));
    QCOMPARE(m.number, u"00012"_s);

    QCOMPARE(count(u"rs_Lzyg"_s), 0);
    QCOMPARE(count(u"rs_Ygxx"_s, u"Yggh='00012' and Zgzt='正常出勤' and Ygxm='张三'"_s), 1);
    QCOMPARE(count(u"rs_Fzxx"_s, u"Yggh='00012' and Fzlx='返聘' and Lzlx='辞职' and LzFlag=0 "
                                 "and Fzrq='2024-06-01'"_s),
             1);
    // No renumbered table keeps any number starting with L, so every row went back to 00012.
    for (const QString& t : cascade::renumberTables())
        QCOMPARE(count(t, u"Yggh like 'L%'"_s), 0);
    for (const QString& t : cascade::hasLeftTables())
        QCOMPARE(count(t, u"LzFlag=1"_s), 0);
    // The resignation record leaves the list of those still away.
    QCOMPARE(count(u"rs_Lzxx"_s, u"Yggh='00012' and LzFlag=0 and JcHT=1"_s), 1);
    QCOMPARE(count(u"rs_Htxx"_s, u"Yggh='00012' and Htzt='生效'"_s), 2);
    // The stop month is cleared on reinstatement, either to null or to an empty string, so the two
    // counts together must be exactly 1.
    QCOMPARE(count(u"rs_Bxxx"_s, u"Yggh='00012' and Zgzt='正常出勤' and Tjyf is null"_s) +
                 count(u"rs_Bxxx"_s, u"Yggh='00012' and Zgzt='正常出勤' and Tjyf=''"_s),
             1);

    // Leaving again the same day: the older records follow the person under the new number.
    resign();
    // Three rs_Lzxx rows and two rs_Fzxx rows, the earlier ones included, now sit under the same
    // departure number with LzFlag 1.
    QCOMPARE(count(u"rs_Lzxx"_s, u"Yggh='L20240315_00012' and LzFlag=1"_s), 3);
    QCOMPARE(count(u"rs_Fzxx"_s, u"Yggh='L20240315_00012' and LzFlag=1"_s), 2);
}

void tst_Resignation::reinstatementKeepingContractsAndInsurance()
{
    resign();
    const PersonnelMove m =
        saveReinstatement(*m_db, {}, reinstatementOf(departed), ReinstatementOptions{false, false});
    QVERIFY2(m.ok(), qPrintable(m.result.message));
    QCOMPARE(count(u"rs_Htxx"_s, u"Yggh='00012' and Htzt='解除'"_s), 2);
    QCOMPARE(count(u"rs_Bxxx"_s, u"Yggh='00012' and Zgzt='正常出勤' and Tjyf='2024-03'"_s), 1);
}

void tst_Resignation::refusalsChangeNothing_data()
{
    QTest::addColumn<bool>("reinstate");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("setUp"); // a statement run before
    QTest::addColumn<QString>("message");

    QVariantMap noType = resignationOf(u"00012"_s, u"  "_s);
    QTest::newRow("resign: no employee")
        << false << resignationOf({}) << QString() << u"请正确选择要离职的员工信息！"_s;
    QTest::newRow("resign: blank type")
        << false << noType << QString() << u"请正确选择“离职类型”！"_s;
    QTest::newRow("resign: not serving")
        << false << resignationOf(u"00099"_s) << QString() << u"工号为“00099”的在职员工不存在！"_s;
    QTest::newRow("resign: one number, two employees")
        << false << resignationOf(u"00013"_s)
        << u"insert into rs_Ygxx (Yggh, Ygxm) values ('00013', '重号')"_s
        << u"工号“00013”同时属于2名在职员工，请先更正工号再办理离职！"_s;
    // The departure number is fixed by march15, so a left employee already holding it blocks the
    // move.
    QTest::newRow("resign: departure number taken")
        << false << resignationOf(u"00012"_s)
        << u"insert into rs_Lzyg (Yggh, Ygxm) values ('L20240315_00012', '前任')"_s
        << u"离职编号“L20240315_00012”已被另一名离职员工使用，不能再办理此员工的离职！"_s;
    QTest::newRow("resign: employee transferred since picked")
        << false << resignationOf(u"00012"_s)
        << u"update rs_Ygxx set Bmmc='人事部' where Yggh='00012'"_s
        << u"员工“00012”的信息已被其他用户修改（部门：“人事部”，而不是选择时的“财务部”），"
           "请重新选择员工后再保存"_s;

    QTest::newRow("reinstate: no employee")
        << true << reinstatementOf({}) << QString() << u"请正确选择要复职的员工信息！"_s;
    QTest::newRow("reinstate: blank type")
        << true << reinstatementOf(u"L20230101_00077"_s, u" "_s)
        << u"insert into rs_Lzyg (Yggh, Ygxm) values ('L20230101_00077', '赵六')"_s
        << u"请正确选择“复职类型”！"_s;
    QTest::newRow("reinstate: serving number")
        << true << reinstatementOf(u"00012"_s) << QString() << u"“00012”不是离职员工的编号！"_s;
    QTest::newRow("reinstate: nobody under the number")
        << true << reinstatementOf(u"L20230101_00077"_s) << QString()
        << u"编号为“L20230101_00077”的离职员工不存在！"_s;
    // Reinstating gives back the number after the underscore, 00013, which a serving employee
    // already holds.
    QTest::newRow("reinstate: number given to someone else")
        << true << reinstatementOf(u"L20230101_00013"_s)
        << u"insert into rs_Lzyg (Yggh, Ygxm) values ('L20230101_00013', '赵六')"_s
        << u"工号“00013”已被在职员工“李四”使用，不能复职！"_s;
    // The stored row's Zw differs from the picked values, so the move is refused as changed by
    // another user. The message names the field and both values.
    QTest::newRow("reinstate: employee changed since picked")
        << true << reinstatementOf(u"L20230101_00077"_s)
        << u"insert into rs_Lzyg (Yggh, Ygxm, Ygxb, BmID, Bmmc, Zw) "
           "values ('L20230101_00077', '张三', '男', 3, '财务部', '经理')"_s
        << u"员工“L20230101_00077”的信息已被其他用户修改（职务：“经理”，而不是选择时的“会计”），"
           "请重新选择员工后再保存"_s;
}

void tst_Resignation::refusalsChangeNothing()
{
    QFETCH(bool, reinstate);
    QFETCH(QVariantMap, values);
    QFETCH(QString, setUp);
    QFETCH(QString, message);
    if (!setUp.isEmpty())
        exec(setUp);
    // Taken after setUp, so only changes made by the move itself would show.
    const auto before = snapshot();
    const PersonnelMove m = reinstate ? saveReinstatement(*m_db, {}, values)
                                      : saveResignation(*m_db, {}, values, march15);
    QVERIFY(!m.ok());
    QCOMPARE(m.result.message, message);
    QVERIFY(m.number.isEmpty());
    QCOMPARE(snapshot(), before);
    // A refusal must also leave no transaction open on the connection.
    QVERIFY(!m_db->inTransaction());
}

void tst_Resignation::failurePartWayChangesNothing_data()
{
    QTest::addColumn<bool>("reinstate");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    const QString update = u"update"_s;
    // Each row names the table and the kind of write a trigger will refuse. The steps run from the
    // first write, the record, to the last renumbered table.
    QTest::newRow("resign: the record") << false << u"rs_Lzxx"_s << u"insert"_s;
    QTest::newRow("resign: the move") << false << u"rs_Lzyg"_s << u"insert"_s;
    QTest::newRow("resign: contracts") << false << u"rs_Htxx"_s << update;
    QTest::newRow("resign: has-left flag") << false << u"wp_Lymx"_s << update;
    QTest::newRow("resign: last renumbering") << false << u"kq_Kqhz"_s << update;
    QTest::newRow("reinstate: the record") << true << u"rs_Fzxx"_s << u"insert"_s;
    QTest::newRow("reinstate: the move") << true << u"rs_Lzyg"_s << u"delete"_s;
    QTest::newRow("reinstate: insurance") << true << u"rs_Bxxx"_s << update;
    QTest::newRow("reinstate: last renumbering") << true << u"kq_Kqhz"_s << update;
}

void tst_Resignation::failurePartWayChangesNothing()
{
    QFETCH(bool, reinstate);
    QFETCH(QString, table);
    QFETCH(QString, event);
    // A reinstatement needs a departed employee, resigned before the trigger is added.
    if (reinstate)
        resign();
    // The trigger refuses only the change this operation makes, at the step under test.
    QString error;
    QVERIFY2(test::refuseWrites(*m_db, event, table, &error), qPrintable(error));
    const auto before = snapshot();
    const PersonnelMove m = reinstate
                                ? saveReinstatement(*m_db, {}, reinstatementOf(departed))
                                : saveResignation(*m_db, {}, resignationOf(u"00012"_s), march15);
    QVERIFY(!m.ok());
    // The trigger's message reaches the result, naming the step that failed.
    QVERIFY2(m.result.message.contains(u"refused by "_s + table), qPrintable(m.result.message));
    QCOMPARE(snapshot(), before);
    QVERIFY(!m_db->inTransaction());

    // Once the table takes changes again, the same operation goes through.
    QVERIFY2(test::allowWrites(*m_db, event, table, &error), qPrintable(error));
    // The retry succeeds only if the failed attempt left nothing behind that would block it, such
    // as a taken departure number.
    const PersonnelMove again =
        reinstate ? saveReinstatement(*m_db, {}, reinstatementOf(departed))
                  : saveResignation(*m_db, {}, resignationOf(u"00012"_s), march15);
    QVERIFY2(again.ok(), qPrintable(again.result.message));
}

void tst_Resignation::editingARecordChangesOnlyIt()
{
    resign();
    // Key of the record written by resign(), found by its reason.
    const QVariant key = value(u"select LzID from rs_Lzxx where Lzyy='另谋高就'"_s);
    QVariantMap values = resignationOf(u"00013"_s, u" 退休 "_s); // the number is not taken over
    values.insert(u"JcHT"_s, false);
    values.insert(u"Lzyy"_s, u"改了"_s);
    const auto before = snapshot();
    // Editing by key rewrites only that rs_Lzxx row. Yggh stays L20240315_00012 though the values
    // name 00013, and every other table matches the snapshot.
    const PersonnelMove m = saveResignation(*m_db, key, values, march15);
    QVERIFY2(m.ok(), qPrintable(m.result.message));
    QCOMPARE(m.result.key, key);
    QCOMPARE(count(u"rs_Lzxx"_s, u"Yggh='L20240315_00012' and Lzlx='退休' and JcHT=0 and "
                                 "LzFlag=1 and Lzyy='改了'"_s),
             1);
    auto after = snapshot();
    after.remove(u"rs_Lzxx"_s);
    auto expected = before;
    expected.remove(u"rs_Lzxx"_s);
    QCOMPARE(after, expected);

    // The same for a reinstatement record.
    QVERIFY(saveReinstatement(*m_db, {}, reinstatementOf(departed)).ok());
    // Editing the reinstatement record by RowKey with another number and type updates Fzlx, while
    // the row and rs_Ygxx keep 00012.
    const QVariant fz = value(u"select RowKey from rs_Fzxx where Fzlx='返聘'"_s);
    QVariantMap changed = reinstatementOf(u"L20990101_00013"_s, u" 病愈复职"_s);
    QVERIFY(saveReinstatement(*m_db, fz, changed).ok());
    QCOMPARE(count(u"rs_Fzxx"_s, u"Yggh='00012' and Fzlx='病愈复职'"_s), 1);
    QCOMPARE(count(u"rs_Ygxx"_s, u"Yggh='00012'"_s), 1);
}

void tst_Resignation::deletingALeftEmployeePurgesTheRows()
{
    resign();
    const QVariant key = value(u"select RowKey from rs_Lzyg"_s);
    QString error;
    // The purge removes the rs_Lzyg row and every purgeTables() row under the departure number,
    // but not the training rows.
    QVERIFY2(deleteLeftEmployee(*m_db, key, &error), qPrintable(error));
    QCOMPARE(count(u"rs_Lzyg"_s), 0);
    for (const QString& t : cascade::purgeTables())
        QCOMPARE(count(t, u"Yggh='L20240315_00012'"_s), 0);
    QCOMPARE(count(u"px_Pxxx"_s, u"Yggh='00012'"_s), 1); // training rows stay
    QCOMPARE(count(u"rs_Ygxx"_s, u"Yggh='00013'"_s), 1);

    // A failing purge keeps the employee.
    addEmployee(u"00020"_s, u"王五"_s);
    QVariantMap values = resignationOf(u"00020"_s);
    values.insert(u"Ygxm"_s, u"王五"_s);
    QVERIFY(saveResignation(*m_db, {}, values, march15).ok());
    // A refused delete in kq_Kqhz makes the purge fail part way; the snapshot shows every earlier
    // delete undone.
    QVERIFY2(test::refuseWrites(*m_db, u"delete"_s, u"kq_Kqhz"_s, &error), qPrintable(error));
    const auto before = snapshot();
    QVERIFY(!deleteLeftEmployee(*m_db, value(u"select RowKey from rs_Lzyg"_s), &error));
    QCOMPARE(snapshot(), before);

    QVariantMap row;
    // Returns true and fills row with the departed employee's resignation record. For a number
    // with none it returns false with error empty, so not found is told apart from a failure.
    QVERIFY(latestResignation(*m_db, u"L20240315_00020"_s, &row, &error));
    QCOMPARE(row.value(u"Lzyy"_s).toString(), u"另谋高就"_s);
    QVERIFY(!latestResignation(*m_db, u"00099"_s, &row, &error));
    QVERIFY(error.isEmpty());
}

QTEST_GUILESS_MAIN(tst_Resignation)
#include "tst_Resignation.moc"
