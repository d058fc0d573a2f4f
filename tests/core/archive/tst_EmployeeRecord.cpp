/*
 * Tests the employee master-record rules of saveEmployee, deleteEmployee and yearsSince, each
 * against a fresh schema. init builds a temporary home and a new database with the schema, and
 * cleanup tears them down again. Every save passes the edited row together with the row as it was
 * loaded. The next save then uses the outcome's row, or a collision's stored row, as its loaded
 * row. The tests check which changes are refused, which ones carry over to linked tables such as
 * rs_Shgx, and what a save from an outdated load does.
 */
#include "TestSupport.h"

#include "core/archive/EmployeeRecord.h"
#include "core/data/RecordWriter.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"

#include <QtTest>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

class tst_EmployeeRecord : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void yearsSinceCountsStartedDays_data();
    void yearsSinceCountsStartedDays();
    void newNumberMustBeFreeAmongServingEmployees();
    void propagationOnlyWhenAnIdentifyingFieldChanged();
    void renumberingToATakenNumberIsRefused();
    void failedPropagationKeepsTheMasterRow();
    void staleSaveIsRefusedAndOverwriteFollowsTheStoredNumber();
    void deleteRemovesMasterAndPurgeSetButKeepsTraining();

private:
    QVariant addEmployee(const QString& yggh, const QString& bmmc = u"财务部"_s);
    QVariant scalar(const QString& sql);
    QVariantMap master(const QVariant& key);

    // Declared before m_db. cleanup resets the two explicitly, database first, so the order of
    // destruction does not depend on declaration order.
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
};

void tst_EmployeeRecord::init()
{
    // Each test gets its own home and database, so rows written by one test never reach the next.
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"employee-record"_s);
    QString error;
    QVERIFY2(m_db->create(test::newDatabase(u"e.db"_s), &error), qPrintable(error));
    // Without the schema every later insert and select would fail, so a failure here stops the
    // test at once.
    QVERIFY2(createDatabaseSchema(*m_db, u"pw"_s, &error), qPrintable(error));
}

void tst_EmployeeRecord::cleanup()
{
    // The database is released before the home that init created before it, which undoes init in
    // reverse order.
    m_db.reset();
    m_home.reset();
}

// Adds a serving employee with the given number and department and returns the new row's key. On
// failure it returns an invalid QVariant after logging the error, so callers can check it with
// isValid().
QVariant tst_EmployeeRecord::addEmployee(const QString& yggh, const QString& bmmc)
{
    // An empty key and an empty loaded row make this the save of a new record.
    const EmployeeSaveOutcome out = saveEmployee(*m_db, {},
                                                 {{u"Zgzt"_s, u"在职"_s},
                                                  {u"Yggh"_s, yggh},
                                                  {u"Ygxm"_s, u"张三"_s},
                                                  {u"Ygxb"_s, u"男"_s},
                                                  {u"BmID"_s, 3},
                                                  {u"Bmmc"_s, bmmc},
                                                  {u"Zw"_s, u"会计"_s},
                                                  {u"Lxdh"_s, u"1234"_s}},
                                                 QVariantMap());
    if (!out.ok())
        qWarning() << out.error;
    return out.key;
}

// Runs a one-value query without parameters. It gives an invalid QVariant when there is no value,
// and any error is only logged, so the comparison that follows is the one that fails.
QVariant tst_EmployeeRecord::scalar(const QString& sql)
{
    QString error;
    const std::optional<QVariant> v = m_db->scalar(sql, {}, &error);
    if (!error.isEmpty())
        qWarning() << error;
    return v.value_or(QVariant());
}

// Reads the rs_Ygxx row stored under key. The read's result is not checked, so on failure the map
// is whatever read left in it.
QVariantMap tst_EmployeeRecord::master(const QVariant& key)
{
    QVariantMap row;
    RecordWriter::read(*m_db, u"rs_Ygxx"_s, key, &row);
    return row;
}

// yearsSince counts a started day as a whole day. Take a date 364 days before now's day: with now
// at exactly midnight that is 364 full days and gives 0 years, but one second later the 365th day
// has begun and the result is 1. An invalid date gives -1.
void tst_EmployeeRecord::yearsSinceCountsStartedDays_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("years");
    // Shared by the rows that need a now well inside the day, so half a day past the date counts
    // as started.
    const QDateTime noon(QDate(2026, 12, 13), QTime(12, 0));
    QTest::newRow("26 years and half a day") << QDate(2000, 12, 13) << noon << 26;
    QTest::newRow("a started day counts whole")
        << QDate(2025, 12, 14) << QDateTime(QDate(2026, 12, 13), QTime(0, 0, 1)) << 1;
    QTest::newRow("364 days at midnight")
        << QDate(2025, 12, 14) << QDateTime(QDate(2026, 12, 13), QTime(0, 0)) << 0;
    QTest::newRow("today") << QDate(2026, 12, 13) << noon << 0;
    QTest::newRow("invalid date") << QDate() << noon << -1;
}

void tst_EmployeeRecord::yearsSinceCountsStartedDays()
{
    QFETCH(QDate, date);
    QFETCH(QDateTime, now);
    QFETCH(int, years);
    QCOMPARE(yearsSince(date, now), years);
}

// Numbers are compared after trimming, and only against rs_Ygxx. A number held in rs_Lzyg alone
// does not block a new employee.
void tst_EmployeeRecord::newNumberMustBeFreeAmongServingEmployees()
{
    QVERIFY(addEmployee(u" 001 "_s).isValid());
    QCOMPARE(scalar(u"select Yggh from rs_Ygxx"_s).toString(), u"001"_s); // stored trimmed

    // A second new record with the same number is refused with NumberTaken. The count check
    // confirms that nothing was written.
    const EmployeeSaveOutcome taken =
        saveEmployee(*m_db, {}, {{u"Yggh"_s, u"001"_s}, {u"Ygxm"_s, u"李四"_s}}, QVariantMap());
    QCOMPARE(taken.status, EmployeeSaveOutcome::Status::NumberTaken);
    QCOMPARE(scalar(u"select count(*) from rs_Ygxx"_s).toInt(), 1);

    // A number that only an employee who has left holds is free.
    QString error;
    // Written straight into rs_Lzyg, so L002 exists only there when addEmployee tries it.
    QVERIFY2(m_db->exec(u"insert into rs_Lzyg (Yggh, Ygxm) values ('L002', '王五')"_s, {}, &error),
             qPrintable(error));
    QVERIFY(addEmployee(u"L002"_s).isValid());
    QCOMPARE(scalar(u"select count(*) from rs_Ygxx"_s).toInt(), 2);
}

void tst_EmployeeRecord::propagationOnlyWhenAnIdentifyingFieldChanged()
{
    const QVariant key = addEmployee(u"001"_s);
    QString error;
    QVERIFY2(
        m_db->exec(u"insert into rs_Shgx (Yggh, Ygxm, Bmmc) values ('001', '张三', '财务部')"_s, {},
                   &error),
        qPrintable(error));
    QVariantMap row = master(key);
    // Kept unchanged, so the first save can compare the edited row against what was read.
    const QVariantMap loaded = row;

    // A phone number is not an identifying field, so this save writes the master row and reports
    // no propagation.
    row[u"Lxdh"_s] = u"5678"_s;
    EmployeeSaveOutcome out = saveEmployee(*m_db, key, row, loaded);
    QVERIFY2(out.ok(), qPrintable(out.error));
    QVERIFY(!out.propagated);
    QCOMPARE(master(key).value(u"Lxdh"_s).toString(), u"5678"_s);

    row[u"Bmmc"_s] = u"人事部"_s;
    row[u"Yggh"_s] = u"009"_s;
    // The previous outcome's row becomes the new baseline, because the stored row now holds the
    // new phone number.
    out = saveEmployee(*m_db, key, row, out.row);
    QVERIFY2(out.ok(), qPrintable(out.error));
    QVERIFY(out.propagated);
    // Both the department and the new number reached the linked rs_Shgx row, which had been
    // inserted with the old values.
    QCOMPARE(scalar(u"select Bmmc || '/' || Yggh from rs_Shgx"_s).toString(), u"人事部/009"_s);
}

void tst_EmployeeRecord::renumberingToATakenNumberIsRefused()
{
    addEmployee(u"001"_s);
    const QVariant key = addEmployee(u"002"_s);
    QVariantMap row = master(key);
    const QVariantMap loaded = row;
    // Renumbering to 001, which another serving employee holds, is refused, and the stored row
    // keeps 002.
    row[u"Yggh"_s] = u"001"_s;
    QCOMPARE(saveEmployee(*m_db, key, row, loaded).status,
             EmployeeSaveOutcome::Status::NumberTaken);
    QCOMPARE(master(key).value(u"Yggh"_s).toString(), u"002"_s);

    // Its own number with a blank typed after it is no change of number.
    row[u"Yggh"_s] = u"002 "_s;
    // The trailing blank is trimmed, so the number equals the row's own and counts as no change,
    // which means NumberTaken does not apply.
    QVERIFY(saveEmployee(*m_db, key, row, loaded).ok());
}

void tst_EmployeeRecord::staleSaveIsRefusedAndOverwriteFollowsTheStoredNumber()
{
    const QVariant key = addEmployee(u"001"_s);
    QString error;
    QVERIFY2(m_db->exec(u"insert into rs_Shgx (Yggh, Qsxm) values ('001', '李四')"_s, {}, &error),
             qPrintable(error));
    const QVariantMap mine = master(key);

    // Another program renumbers the employee; its linked rows follow.
    Database theirs(u"employee-record-theirs"_s);
    // A second connection to the same database plays the other program, so its save changes rows
    // that this test's m_db loaded earlier.
    QVERIFY2(theirs.openLike(*m_db, &error), qPrintable(error));
    QVariantMap renumbered = mine;
    renumbered[u"Yggh"_s] = u"002"_s;
    QVERIFY(saveEmployee(theirs, key, renumbered, mine).ok());

    // My save from the old load changes nothing and names the number.
    QVariantMap moved = mine;
    moved[u"Bmmc"_s] = u"人事部"_s;
    // The save based on the outdated mine is refused as Collided. The collision names Yggh as the
    // one changed column, and the department change is not written.
    EmployeeSaveOutcome out = saveEmployee(*m_db, key, moved, mine);
    QCOMPARE(out.status, EmployeeSaveOutcome::Status::Collided);
    QCOMPARE(out.collision.state, SaveResult::State::Changed);
    QCOMPARE(out.collision.changes.size(), 1);
    QCOMPARE(out.collision.changes[0].column, u"Yggh"_s);
    QCOMPARE(master(key).value(u"Bmmc"_s).toString(), u"财务部"_s);

    // Overwritten, my number comes back and the linked rows follow from the stored one.
    out = saveEmployee(*m_db, key, moved, out.collision.stored);
    QVERIFY2(out.ok(), qPrintable(out.error));
    QVERIFY(out.propagated);
    QCOMPARE(scalar(u"select Yggh || '/' || Bmmc from rs_Shgx"_s).toString(), u"001/人事部"_s);

    // Deleted meanwhile: reported, nothing added.
    QVERIFY(deleteEmployee(theirs, key));
    // The collision reports Deleted, and the zero count shows that the save did not insert the
    // record again.
    QCOMPARE(saveEmployee(*m_db, key, moved, out.row).collision.state, SaveResult::State::Deleted);
    QCOMPARE(scalar(u"select count(*) from rs_Ygxx"_s).toInt(), 0);
}

void tst_EmployeeRecord::failedPropagationKeepsTheMasterRow()
{
    const QVariant key = addEmployee(u"001"_s);
    QVariantMap row = master(key);
    const QVariantMap loaded = row;
    QString error;
    // Without this linked table the propagation step fails, which this test relies on.
    QVERIFY2(m_db->exec(u"drop table wp_Lymx"_s, {}, &error), qPrintable(error));
    row[u"Bmmc"_s] = u"人事部"_s;
    // The department is an identifying field, so this save has to propagate and runs into the
    // missing table.
    const EmployeeSaveOutcome out = saveEmployee(*m_db, key, row, loaded);
    QCOMPARE(out.status, EmployeeSaveOutcome::Status::Failed);
    QVERIFY(!out.error.isEmpty());
    // The master row still holds the old department, so the master write does not outlast the
    // failed propagation.
    QCOMPARE(master(key).value(u"Bmmc"_s).toString(), u"财务部"_s);
}

void tst_EmployeeRecord::deleteRemovesMasterAndPurgeSetButKeepsTraining()
{
    const QVariant key = addEmployee(u"001"_s);
    addEmployee(u"002"_s);
    QString error;
    // Each table gets rows for both numbers, so the survivors show what the delete touched and
    // what it left alone.
    for (const QString& table : {u"rs_Shgx"_s, u"rs_Htxx"_s, u"px_Pxxx"_s}) {
        QVERIFY2(
            m_db->exec(u"insert into %1 (Yggh) values ('001'), ('002')"_s.arg(table), {}, &error),
            qPrintable(error));
    }
    QVERIFY2(deleteEmployee(*m_db, key, &error), qPrintable(error));
    // The concatenation of min(Yggh) and count(*) gives 002/1 only when the single remaining row
    // is employee 002's.
    QCOMPARE(scalar(u"select min(Yggh) || '/' || count(*) from rs_Ygxx"_s).toString(), u"002/1"_s);
    QCOMPARE(scalar(u"select min(Yggh) || '/' || count(*) from rs_Shgx"_s).toString(), u"002/1"_s);
    QCOMPARE(scalar(u"select min(Yggh) || '/' || count(*) from rs_Htxx"_s).toString(), u"002/1"_s);
    // Both px_Pxxx rows remain, including the one of the deleted 001.
    QCOMPARE(scalar(u"select count(*) from px_Pxxx"_s).toInt(), 2);
    QVERIFY(!deleteEmployee(*m_db, key, &error)); // already gone
}

QTEST_GUILESS_MAIN(tst_EmployeeRecord)
#include "tst_EmployeeRecord.moc"
