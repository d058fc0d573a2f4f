/*
 * Tests the training-plan functions against a fresh database that init builds before each test.
 * The savePlan tests cover the name check, blank-date and trimmed-number handling, and key reuse
 * on update. The participant tests cover adding and removing rows in px_PxjhRy, either one at a
 * time or all rows of a plan, and the effect of deletePlan on them. planDetailsForRecord is tested
 * as a lookup of a plan by its exact name. cleanup destroys the database and the TempHome in
 * reverse order of creation.
 */
#include "TestSupport.h"

#include "core/data/RecordWriter.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"
#include "core/training/TrainingPlans.h"

#include <QtTest>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

class tst_TrainingPlans : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void planNeedsANameAndStoresEmptyDates();
    void participantsOutliveTheirPlan();
    void recordCopiesThePlanByName();

private:
    // Runs a one-value query. An empty result becomes an invalid QVariant and so reads as 0, which
    // makes "no row" and "count 0" look the same.
    int count(const QString& sql);
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
};

void tst_TrainingPlans::init()
{
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"training"_s);
    QString error;
    QVERIFY2(m_db->create(test::newDatabase(u"t.db"_s), &error), qPrintable(error));
    QVERIFY2(createDatabaseSchema(*m_db, u"pw"_s, &error), qPrintable(error));
}

void tst_TrainingPlans::cleanup()
{
    // The database is reset first so that its connection closes before the TempHome goes.
    m_db.reset();
    m_home.reset();
}

int tst_TrainingPlans::count(const QString& sql)
{
    return m_db->scalar(sql).value_or(QVariant()).toInt();
}

void tst_TrainingPlans::planNeedsANameAndStoresEmptyDates()
{
    // A name of only spaces counts as no name: nothing is written and the message is
    // planNameMessage(), even though Pxkc is set.
    SaveResult r = savePlan(*m_db, {}, {{u"Pxjh"_s, u"  "_s}, {u"Pxkc"_s, u"安全"_s}});
    QVERIFY(!r.written());
    QCOMPARE(r.message, planNameMessage());
    QCOMPARE(count(u"select count(*) from px_Pxjh"_s), 0);

    // The "0000-00-00" start date reads back as null. The end date and the cost come back trimmed,
    // and the cost is read back as the number 1200.5.
    r = savePlan(*m_db, {},
                 {{u"Pxjh"_s, u"消防培训"_s},
                  {u"Qssj"_s, u"0000-00-00"_s},
                  {u"Jssj"_s, u" 2024-05-02 "_s},
                  {u"Jhfy"_s, u" 1200.5 "_s},
                  {u"Cjrs"_s, 12}});
    QVERIFY2(r.written(), qPrintable(r.message));
    QVariantMap row;
    QVERIFY(RecordWriter::read(*m_db, u"px_Pxjh"_s, r.key, &row));
    QVERIFY(row.value(u"Qssj"_s).isNull());
    QCOMPARE(row.value(u"Jssj"_s).toString(), u"2024-05-02"_s);
    QCOMPARE(row.value(u"Jhfy"_s).toDouble(), 1200.5);

    // A changed plan keeps its id.
    row.insert(u"Pxjh"_s, u"消防培训（二期）"_s);
    // Passing the saved row's key updates that row rather than adding another, so the key stays
    // the same.
    const SaveResult changed = savePlan(*m_db, r.key, row);
    QVERIFY2(changed.written(), qPrintable(changed.message));
    QCOMPARE(changed.key, r.key);
}

void tst_TrainingPlans::participantsOutliveTheirPlan()
{
    // This plan is saved with Cjrs 5. The later Cjrs query shows that removing its participants
    // leaves this stored number alone.
    const QVariant plan = savePlan(*m_db, {}, {{u"Pxjh"_s, u"计划一"_s}, {u"Cjrs"_s, 5}}).key;
    const QVariant other = savePlan(*m_db, {}, {{u"Pxjh"_s, u"计划二"_s}}).key;
    EmployeeHandOver e;
    e.yggh = u"001"_s;
    e.ygxm = u"张三"_s;
    e.bmId = 2;
    e.bmmc = u"一车间"_s;
    e.zw = u"工人"_s;
    QVariant one;
    QVERIFY(addPlanParticipant(*m_db, plan, e, &one));
    QVERIFY(addPlanParticipant(*m_db, plan, e)); // the same employee twice is allowed
    QVERIFY(addPlanParticipant(*m_db, other, e));
    QVariantMap row;
    // The participant row copies the plan's name into Pxjh and the employee's zw into Ygzw, and
    // keeps the plan's key in JhID.
    QVERIFY(RecordWriter::read(*m_db, u"px_PxjhRy"_s, one, &row));
    QCOMPARE(row.value(u"Pxjh"_s).toString(), u"计划一"_s);
    QCOMPARE(row.value(u"Ygzw"_s).toString(), u"工人"_s);
    QCOMPARE(row.value(u"JhID"_s), plan);

    QString error;
    // Plan key 999 was never saved, so adding fails and fills the error text.
    QVERIFY(!addPlanParticipant(*m_db, 999, e, nullptr, &error));
    QVERIFY(!error.isEmpty());

    // Three rows existed. Removing one leaves 2, and removing all of plan's rows leaves only the
    // row for other.
    QVERIFY(removePlanParticipant(*m_db, one));
    QCOMPARE(count(u"select count(*) from px_PxjhRy"_s), 2);
    QVERIFY(removeAllPlanParticipants(*m_db, plan));
    QCOMPARE(count(u"select count(*) from px_PxjhRy"_s), 1); // the other plan's stays
    QCOMPARE(count(u"select Cjrs from px_Pxjh where JhID=%1"_s.arg(plan.toInt())), 5);

    // Deleting other removes its plan row but not its participant row, so both tables end with one
    // row.
    QVERIFY(deletePlan(*m_db, other));
    QCOMPARE(count(u"select count(*) from px_Pxjh"_s), 1);
    QCOMPARE(count(u"select count(*) from px_PxjhRy"_s), 1);
}

void tst_TrainingPlans::recordCopiesThePlanByName()
{
    QVERIFY(savePlan(*m_db, {},
                     {{u"Pxjh"_s, u"急救"_s},
                      {u"Pxkc"_s, u"心肺复苏"_s},
                      {u"Qssj"_s, u"2024-03-01"_s},
                      {u"Jssj"_s, u"0000-00-00"_s},
                      {u"Skss"_s, 8},
                      {u"Jhfy"_s, u"300"_s}})
                .written());
    // The details use other field names than the plan: Qssj comes back as Ksrq, Jssj as Jsrq (null
    // for the zero date) and Jhfy as Pxfy.
    const std::optional<QVariantMap> d = planDetailsForRecord(*m_db, u"急救"_s);
    QVERIFY(d);
    QCOMPARE(d->value(u"Pxkc"_s).toString(), u"心肺复苏"_s);
    QCOMPARE(d->value(u"Ksrq"_s).toString(), u"2024-03-01"_s);
    QVERIFY(d->value(u"Jsrq"_s).isNull());
    QCOMPARE(d->value(u"Pxfy"_s).toDouble(), 300.0);
    QCOMPARE(d->value(u"Skss"_s).toDouble(), 8.0);

    QString error;
    // The lookup matches the whole name, so "急" finds no plan. The error stays empty because
    // finding no plan is not treated as an error.
    QVERIFY(!planDetailsForRecord(*m_db, u"急"_s, &error));
    QVERIFY(error.isEmpty());
}

QTEST_GUILESS_MAIN(tst_TrainingPlans)
#include "tst_TrainingPlans.moc"
