/*
 * Tests how transfers are checked and saved: a transfer map built for employee 001 in department 3
 * is varied per test and handed to transfer::check or transfer::save, then the rs_Ygdd transfer
 * row, the rs_Ygxx master rows and the linked rows are read back through scalar queries. init
 * builds a fresh database with two employees and matching linked rows before each test, and
 * cleanup discards it, so no test sees another's writes. The boolean argument to save chooses
 * whether the archive follows the transfer. A key passed in continues an existing row, and an
 * optional row as read lets save notice changes made meanwhile.
 */
#include "TestSupport.h"

#include "core/archive/EmployeeRecord.h"
#include "core/data/RecordWriter.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"
#include "core/personnel/Transfers.h"

#include <QtTest>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

class tst_Transfers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void checksInTheirOrder_data();
    void checksInTheirOrder();
    void newDepartmentMovesTheMasterAndTheLinkedRows();
    void newPostWithoutArchiveLeavesTheMaster();
    void employeeWhoLeftIsWrittenOnceButNotCompleted();
    void failedPropagationWritesNothing();
    void staleTransfersWriteNothing();

private:
    void addEmployee(const QString& yggh);
    QVariantMap transfer(const QString& yggh) const;
    QVariant scalar(const QString& sql);

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
};

void tst_Transfers::init()
{
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"transfers"_s);
    QString error;
    QVERIFY2(m_db->create(test::newDatabase(u"t.db"_s), &error), qPrintable(error));
    QVERIFY2(createDatabaseSchema(*m_db, u"pw"_s, &error), qPrintable(error));
    // Two employees share department and post, so each move of 001 can be checked to leave 002
    // untouched.
    addEmployee(u"001"_s);
    addEmployee(u"002"_s);
    // Rows of both employees in tables the propagation reaches.
    for (const QString& table : {u"rs_Shgx"_s, u"rs_Htxx"_s, u"px_Pxxx"_s}) {
        // Each linked row starts with the same department and post as its master row, so a
        // propagated change is visible as a mismatch with 002.
        QVERIFY2(
            m_db->exec(u"insert into %1 (Yggh, BmID, Bmmc, Ygzw) values "
                       "('001', 3, '财务部', '会计'), ('002', 3, '财务部', '会计')"_s.arg(table),
                       {}, &error),
            qPrintable(error));
    }
}

void tst_Transfers::cleanup()
{
    m_db.reset();
    m_home.reset();
}

void tst_Transfers::addEmployee(const QString& yggh)
{
    // An empty key creates a new master row. The Sfzh given here is later expected on the transfer
    // row, which the transfer map never carries.
    const EmployeeSaveOutcome out = saveEmployee(*m_db, {},
                                                 {{u"Zgzt"_s, u"在职"_s},
                                                  {u"Yggh"_s, yggh},
                                                  {u"Ygxm"_s, u"张三"_s},
                                                  {u"Ygxb"_s, u"男"_s},
                                                  {u"BmID"_s, 3},
                                                  {u"Bmmc"_s, u"财务部"_s},
                                                  {u"Zw"_s, u"会计"_s},
                                                  {u"Sfzh"_s, u"110101199003074514"_s}},
                                                 QVariantMap());
    QVERIFY2(out.ok(), qPrintable(out.error));
}

// A transfer as the editor hands it over for an employee picked in the finance department.
QVariantMap tst_Transfers::transfer(const QString& yggh) const
{
    // The old department and post equal the current ones and the new ones are empty, so this map
    // alone changes nothing; tests add Xbmmc or Xzw.
    return {{u"Yggh"_s, yggh},          {u"Ygxm"_s, u"张三"_s},
            {u"Ygxb"_s, u"男"_s},       {u"BmID"_s, 3},
            {u"Bmmc"_s, u"财务部"_s},   {u"Ygzw"_s, u"会计"_s},
            {u"YBmmc"_s, u"财务部"_s},  {u"Yzw"_s, u"会计"_s},
            {u"Xbmmc"_s, QString()},    {u"Xzw"_s, QString()},
            {u"Ddlx"_s, u"部门调动"_s}, {u"Ddrq"_s, u"2024-05-01"_s}};
}

QVariant tst_Transfers::scalar(const QString& sql)
{
    QString error;
    // On a failed query the error is only logged and a null QVariant comes back, which reads as an
    // empty string or zero in the comparisons.
    const std::optional<QVariant> v = m_db->scalar(sql, {}, &error);
    if (!error.isEmpty())
        qWarning() << error;
    return v.value_or(QVariant());
}

void tst_Transfers::checksInTheirOrder_data()
{
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("column");
    // Without a new department or post.
    QTest::newRow("no employee, no type")
        << QVariantMap{{u"Yggh"_s, u" "_s}, {u"Ddlx"_s, QString()}} << transfer::NoEmployeeMessage
        << u"Yggh"_s;
    QTest::newRow("nothing changes, no type")
        << QVariantMap{{u"Ddlx"_s, QString()}} << transfer::NothingChangesMessage << u"Xbmmc"_s;
    QTest::newRow("blank type") << QVariantMap{{u"Xzw"_s, u"主管"_s}, {u"Ddlx"_s, u"  "_s}}
                                << transfer::NoTypeMessage << u"Ddlx"_s;
    QTest::newRow("new department only")
        << QVariantMap{{u"Xbmmc"_s, u"人事部"_s}} << QString() << QString();
    QTest::newRow("new post only") << QVariantMap{{u"Xzw"_s, u"主管"_s}} << QString() << QString();
}

void tst_Transfers::checksInTheirOrder()
{
    QFETCH(QVariantMap, changes);
    QFETCH(QString, message);
    QFETCH(QString, column);
    QVariantMap values = transfer(u"001"_s);
    // insert overlays the row's changes on the base transfer, so keys not named keep their base
    // values.
    values.insert(changes);
    const std::optional<transfer::Problem> problem = transfer::check(values);
    QCOMPARE(problem ? problem->message : QString(), message);
    QCOMPARE(problem ? problem->column : QString(), column);
    // Every refusal from check must also make save fail with the same message and write no
    // transfer row.
    if (problem) {
        const SaveResult r = transfer::save(*m_db, {}, values, true);
        QCOMPARE(r.state, SaveResult::State::Failed);
        QCOMPARE(r.message, message);
        QCOMPARE(scalar(u"select count(*) from rs_Ygdd"_s).toInt(), 0);
    }
}

void tst_Transfers::newDepartmentMovesTheMasterAndTheLinkedRows()
{
    QVariantMap values = transfer(u"001"_s);
    values[u"Xbmmc"_s] = u"人事部"_s;
    // BmID and Bmmc carry the picked department. The transfer row then reads "5人事部会计" followed by
    // the new department and an empty new post, since coalesce turns a null Xzw into ''.
    values[u"BmID"_s] = 5; // the department picker's choice
    values[u"Bmmc"_s] = u"人事部"_s;
    const SaveResult r = transfer::save(*m_db, {}, values, true);
    QVERIFY2(r.state == SaveResult::State::Saved, qPrintable(r.message));

    QCOMPARE(scalar(u"select BmID||Bmmc||Ygzw||'/'||Xbmmc||'/'||coalesce(Xzw,'') from rs_Ygdd"_s)
                 .toString(),
             u"5人事部会计/人事部/"_s);
    // The master row changes its department only, and the change reaches the linked rows of
    // this employee, training included, and the transfer row itself.
    QCOMPARE(scalar(u"select BmID||Bmmc||Zw from rs_Ygxx where Yggh='001'"_s).toString(),
             u"5人事部会计"_s);
    for (const QString& table : {u"rs_Shgx"_s, u"rs_Htxx"_s, u"px_Pxxx"_s}) {
        QCOMPARE(
            scalar(u"select BmID||Bmmc||Ygzw from %1 where Yggh='001'"_s.arg(table)).toString(),
            u"5人事部会计"_s);
        // Employee 002's linked rows keep department 3, so the propagation is limited to the moved
        // employee's number.
        QCOMPARE(scalar(u"select BmID||Bmmc from %1 where Yggh='002'"_s.arg(table)).toString(),
                 u"3财务部"_s);
    }
    QCOMPARE(scalar(u"select Sfzh from rs_Ygdd"_s).toString(), u"110101199003074514"_s);
    QCOMPARE(scalar(u"select BmID||Bmmc from rs_Ygxx where Yggh='002'"_s).toString(), u"3财务部"_s);
}

void tst_Transfers::newPostWithoutArchiveLeavesTheMaster()
{
    QVariantMap values = transfer(u"001"_s);
    values[u"Xzw"_s] = u"主管"_s;
    // With false, the transfer row records the new post while the master and its linked rows keep
    // the old one.
    SaveResult r = transfer::save(*m_db, {}, values, false);
    QVERIFY2(r.state == SaveResult::State::Saved, qPrintable(r.message));
    QCOMPARE(scalar(u"select BmID||Bmmc||Ygzw from rs_Ygdd"_s).toString(), u"3财务部主管"_s);
    QCOMPARE(scalar(u"select Zw from rs_Ygxx where Yggh='001'"_s).toString(), u"会计"_s);
    QCOMPARE(scalar(u"select Ygzw from rs_Shgx where Yggh='001'"_s).toString(), u"会计"_s);

    // Saved again with the archive update, the same row changes only the post of the master.
    r = transfer::save(*m_db, r.key, values, true);
    QCOMPARE(r.state, SaveResult::State::Saved);
    // Passing r.key updates the row written by the first save instead of appending a second one.
    QCOMPARE(scalar(u"select count(*) from rs_Ygdd"_s).toInt(), 1);
    QCOMPARE(scalar(u"select BmID||Bmmc||Zw from rs_Ygxx where Yggh='001'"_s).toString(),
             u"3财务部主管"_s);
    // The linked rows follow only now, on the save that updates the archive.
    QCOMPARE(scalar(u"select Ygzw from rs_Shgx where Yggh='001'"_s).toString(), u"主管"_s);
}

void tst_Transfers::employeeWhoLeftIsWrittenOnceButNotCompleted()
{
    // No employee with this number was added, so there is no master to update. The save still
    // writes the transfer row and reports SavedIncomplete with the archive-not-changed message.
    QVariantMap values = transfer(u"L20240101_009"_s);
    values[u"Xzw"_s] = u"主管"_s;
    const SaveResult r = transfer::save(*m_db, {}, values, true);
    QCOMPARE(r.state, SaveResult::State::SavedIncomplete);
    QVERIFY(r.key.isValid());
    QCOMPARE(r.message, transfer::archiveNotChangedMessage(u"L20240101_009"_s));
    QCOMPARE(scalar(u"select count(*) from rs_Ygdd"_s).toInt(), 1);

    // The editor goes on with that row: saving it again changes it, appends nothing.
    values[u"eNote"_s] = u"补记"_s;
    // Saving with the returned key keeps the same key and state and only updates eNote.
    const SaveResult again = transfer::save(*m_db, r.key, values, true);
    QCOMPARE(again.state, SaveResult::State::SavedIncomplete);
    QCOMPARE(again.key, r.key);
    QCOMPARE(scalar(u"select count(*) from rs_Ygdd"_s).toInt(), 1);
    QCOMPARE(scalar(u"select eNote from rs_Ygdd"_s).toString(), u"补记"_s);
}

void tst_Transfers::failedPropagationWritesNothing()
{
    QString error;
    // Without this table the propagation fails partway, and the whole save must be undone: no
    // transfer row, and master and linked rows keep the old post.
    QVERIFY2(m_db->exec(u"drop table wp_Lymx"_s, {}, &error), qPrintable(error));
    QVariantMap values = transfer(u"001"_s);
    values[u"Xzw"_s] = u"主管"_s;
    const SaveResult r = transfer::save(*m_db, {}, values, true);
    QCOMPARE(r.state, SaveResult::State::Failed);
    QVERIFY(!r.message.isEmpty());
    QCOMPARE(scalar(u"select count(*) from rs_Ygdd"_s).toInt(), 0);
    QCOMPARE(scalar(u"select Zw from rs_Ygxx where Yggh='001'"_s).toString(), u"会计"_s);
    QCOMPARE(scalar(u"select Ygzw from rs_Shgx where Yggh='001'"_s).toString(), u"会计"_s);
}

// What another user changed since the clerk picked the employee or opened the transfer is
// not written over: the employee moved meanwhile, the transfer row changed meanwhile. A
// transfer changed after it was applied finds the master where it put it.
void tst_Transfers::staleTransfersWriteNothing()
{
    QVariantMap values = transfer(u"001"_s);
    values[u"Xbmmc"_s] = u"人事部"_s;
    values[u"BmID"_s] = 5;
    values[u"Bmmc"_s] = u"人事部"_s;
    // Another user moves 001 to department 7 after it was picked in department 3. The save
    // compares the master with the old department the transfer carries, refuses, and names both
    // departments in its message.
    const QString moved = u"update rs_Ygxx set BmID=7, Bmmc='销售部' where Yggh='001'"_s;
    QVERIFY(m_db->exec(moved));
    SaveResult r = transfer::save(*m_db, {}, values, true);
    QCOMPARE(r.state, SaveResult::State::Failed);
    QCOMPARE(r.message,
             transfer::notSavedMessage(u"员工“001”的信息已被其他用户修改（部门：“销售部”，而不是"
                                       "选择时的“财务部”），请重新选择员工后再保存"_s));
    QCOMPARE(scalar(u"select count(*) from rs_Ygdd"_s).toInt(), 0);
    QCOMPARE(scalar(u"select Bmmc from rs_Ygxx where Yggh='001'"_s).toString(), u"销售部"_s);

    // Applied, then opened again and changed: the master holds what the transfer gave it.
    QVERIFY(m_db->exec(u"update rs_Ygxx set BmID=3, Bmmc='财务部' where Yggh='001'"_s));
    // With the master back in department 3 the same transfer applies and moves it to department 5.
    r = transfer::save(*m_db, {}, values, true);
    QVERIFY2(r.state == SaveResult::State::Saved, qPrintable(r.message));
    QVariantMap loaded;
    // loaded holds the transfer row as read. Passed to save, it lets save tell whether the row
    // changed since it was opened.
    QVERIFY(RecordWriter::read(*m_db, u"rs_Ygdd"_s, r.key, &loaded));
    values[u"eNote"_s] = u"补记"_s;
    // The master is in department 5 now, no longer the old department, yet this save succeeds
    // because the master holds what this transfer gave it.
    const SaveResult again = transfer::save(*m_db, r.key, values, true, loaded);
    QVERIFY2(again.state == SaveResult::State::Saved, qPrintable(again.message));

    // Another user changed the transfer row since it was opened.
    QVERIFY(RecordWriter::read(*m_db, u"rs_Ygdd"_s, r.key, &loaded));
    // The change by another user makes save report Changed and write nothing, so eNote keeps the
    // first note and Ddlx keeps that user's value.
    QVERIFY(m_db->exec(u"update rs_Ygdd set Ddlx='借调'"_s));
    values[u"eNote"_s] = u"再补记"_s;
    const SaveResult stale = transfer::save(*m_db, r.key, values, true, loaded);
    QCOMPARE(stale.state, SaveResult::State::Changed);
    QCOMPARE(scalar(u"select eNote||Ddlx from rs_Ygdd"_s).toString(), u"补记借调"_s);
}

QTEST_GUILESS_MAIN(tst_Transfers)
#include "tst_Transfers.moc"
