/*
 * Qt Test case for the training plan window TfrmPxjh, the training record editor TfrmDrpxInfo and
 * the TfrmPxxx entry, driven through their public methods instead of clicks. Message boxes run
 * headless: checks read the last text or caption, and confirmations are queued in advance with
 * setNextAnswer. init empties the three px tables and resets the rights before every test, so each
 * test starts with no plans, participants or records. Individual tests then narrow the rights with
 * setRights to show which actions are refused.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/db/TdmHRM.h"
#include "core/training/TrainingPlans.h"
#include "gui/framework/EmployeePickers.h"
#include "gui/framework/MessageBox.h"
#include "gui/shell/ModuleWindows.h"
#include "gui/training/TfrmPxjh.h"
#include "gui/training/TfrmPxxx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;
using test::setRights;

namespace {

Database& db()
{
    return dmHRM().conn;
}

// Returns the first value of a query as an int. A query that yields nothing falls back to a null
// QVariant, which reads as 0.
int count(const QString& sql)
{
    return db().scalar(sql).value_or(QVariant()).toInt();
}

} // namespace

class tst_TrainingWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void init();

    void entriesAreBuilt();
    void planModesAndSaving();
    void participantsNeedTheEditRight();
    void recordCopiesAPlanAndNeedsACourse();

private:
    // A plain member, so the temporary home exists from the construction of the test object,
    // before initTestCase creates the database.
    test::TempHome m_home;
};

void tst_TrainingWindows::initTestCase()
{
    MessageBox::setHeadless(true);
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"pw"_s, &error), qPrintable(error));
}

void tst_TrainingWindows::init()
{
    // Clearing the history stops a message from an earlier test from satisfying a lastText check
    // in this one.
    MessageBox::clearHistory();
    // All four rights are restored here because participantsNeedTheEditRight narrows them.
    setRights(u"N19,N20,N21,N22"_s);
    for (const QString& t : {u"px_Pxjh"_s, u"px_PxjhRy"_s, u"px_Pxxx"_s})
        QVERIFY(db().exec(u"delete from "_s + t));
}

void tst_TrainingWindows::entriesAreBuilt()
{
    QVERIFY(ModuleWindows::isBuilt(u"TfrmPxxx"_s));
    QVERIFY(ModuleWindows::isBuilt(u"TfrmPxjh"_s));
    TfrmPxxx w;
    w.show();
    QCOMPARE(w.windowTitle(), u"培训信息管理"_s);
}

void tst_TrainingWindows::planModesAndSaving()
{
    TfrmPxjh w;
    w.show();
    QCOMPARE(w.mode(), TfrmPxjh::Mode::Browse);
    QVERIFY(!test::child<QToolButton>(w, u"btnSave"_s)->isEnabled());

    w.newPlan();
    QCOMPARE(w.mode(), TfrmPxjh::Mode::Add);
    QVERIFY(!test::child<QToolButton>(w, u"btnNew"_s)->isEnabled());
    // Adding people while a plan is being edited is refused.
    w.addMan();
    QCOMPARE(MessageBox::lastText(),
             u"当前计划正处于编辑状态，请按【保存计划】或【取消保存】按钮！"_s);
    // No plan name has been typed, so the save fails, the window stays in Add mode and nothing
    // reaches px_Pxjh.
    QVERIFY(!w.savePlan());
    QCOMPARE(MessageBox::lastText(), planNameMessage());
    QCOMPARE(w.mode(), TfrmPxjh::Mode::Add);
    QCOMPARE(count(u"select count(*) from px_Pxjh"_s), 0);

    // A new plan shows 0 in its number boxes and stores numbers.
    for (const QString& n : {u"edtSkss"_s, u"edtJhfy"_s, u"edtCjrs"_s})
        QCOMPARE(test::text(w, n), u"0"_s);
    test::type(w.control(u"edtPxjh"_s), u"消防"_s);
    QVERIFY(w.savePlan());
    QCOMPARE(MessageBox::lastText(), u"计划信息保存成功！"_s);
    QCOMPARE(w.mode(), TfrmPxjh::Mode::Browse);
    // The start date was left blank and is stored as null; the numeric fields, shown as "0", are
    // stored as 0.
    QVERIFY(db().scalar(u"select Qssj from px_Pxjh"_s)->isNull());
    QCOMPARE(count(u"select count(*) from px_Pxjh where Skss=0 and Jhfy=0 and Cjrs=0"_s), 1);
    // A null start date is shown in the masked edit as "0000-00-00".
    QCOMPARE(test::text(w, u"medtQssj"_s), u"0000-00-00"_s);

    // A second plan; choosing the first again shows its details.
    w.newPlan();
    test::type(w.control(u"edtPxjh"_s), u"急救"_s);
    QVERIFY(w.savePlan());
    QCOMPARE(test::text(w, u"edtPxjh"_s), u"急救"_s);
    // Keeps the current column and moves to row 1, which holds the first plan saved (消防).
    w.plans()->setCurrentIndex(w.plans()->model()->index(1, w.plans()->currentIndex().column()));
    QCOMPARE(test::text(w, u"edtPxjh"_s), u"消防"_s);

    // Editing and cancelling writes nothing.
    w.modifyPlan();
    test::type(w.control(u"edtPxjh"_s), u"改了"_s);
    // Cancelling reloads the stored plan, so the typed "改了" disappears from both the edit and the
    // table.
    w.cancelEdit();
    QCOMPARE(test::text(w, u"edtPxjh"_s), u"消防"_s);
    QCOMPARE(count(u"select count(*) from px_Pxjh where Pxjh='改了'"_s), 0);
}

void tst_TrainingWindows::participantsNeedTheEditRight()
{
    // Sets up a plan with Cjrs 3 and one participant directly through the data functions, without
    // the window.
    const QVariant plan = savePlan(db(), {}, {{u"Pxjh"_s, u"计划"_s}, {u"Cjrs"_s, 3}}).key;
    EmployeeHandOver e;
    e.yggh = u"001"_s;
    e.ygxm = u"张三"_s;
    QVERIFY(addPlanParticipant(db(), plan, e));

    // With N21 alone the window opens and lists the participant, but adding and removing people
    // are refused.
    setRights(u"N21"_s);
    TfrmPxjh w;
    w.show();
    QCOMPARE(w.participants()->model()->rowCount(), 1);
    w.addMan();
    QCOMPARE(MessageBox::lastCaption(), u"限制操作"_s);
    w.delAll();
    QCOMPARE(count(u"select count(*) from px_PxjhRy"_s), 1);

    setRights(u"N21,N22"_s);
    // One answer is queued ahead of each call that asks for confirmation.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    w.delAll();
    QCOMPARE(count(u"select count(*) from px_PxjhRy"_s), 0);
    // Removing every participant leaves the plan's stored Cjrs unchanged at 3.
    QCOMPARE(count(u"select Cjrs from px_Pxjh"_s), 3);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    w.deletePlan();
    QCOMPARE(count(u"select count(*) from px_Pxjh"_s), 0);
}

void tst_TrainingWindows::recordCopiesAPlanAndNeedsACourse()
{
    // The plan carries Pxkc, Qssj and Jhfy values, which the record editor copies when this plan
    // is chosen.
    QVERIFY(savePlan(db(), {},
                     {{u"Pxjh"_s, u"急救"_s},
                      {u"Pxkc"_s, u"心肺复苏"_s},
                      {u"Qssj"_s, u"2024-03-01"_s},
                      {u"Jhfy"_s, u"300"_s}})
                .written());
    TfrmDrpxInfo e;
    e.setMode(EditorMode::New);
    e.show();
    EmployeeHandOver zhang;
    zhang.yggh = u"001"_s;
    zhang.ygxm = u"张三"_s;
    e.setEmployee(zhang);
    QCOMPARE(test::text(e, u"edtPxfy"_s), u"0"_s);
    // The save is refused because no course has been chosen yet.
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), u"请正确选择/输入“培训课程”！"_s);

    auto* plan = e.control<QComboBox>(u"cbbPxjh"_s);
    // "急" is only part of a plan name, so no plan matches and the course stays empty; the full
    // name "急救" fills in the course, start date and fee.
    plan->setEditText(u"急"_s);
    QCOMPARE(test::text(e, u"cbbPxkc"_s), QString());
    plan->setEditText(u"急救"_s);
    QCOMPARE(test::text(e, u"cbbPxkc"_s), u"心肺复苏"_s);
    QCOMPARE(test::text(e, u"edtKsrq"_s), u"2024-03-01"_s);
    QCOMPARE(test::text(e, u"edtPxfy"_s), u"300"_s);
    // After saveNew the editor is ready for another record: the employee stays selected and the
    // fee returns to "0".
    e.saveNew();
    QCOMPARE(count(u"select count(*) from px_Pxxx where Pxkc='心肺复苏'"_s), 1);
    QCOMPARE(e.employee().yggh, u"001"_s);
    QCOMPARE(test::text(e, u"edtPxfy"_s), u"0"_s);
}

QTEST_MAIN(tst_TrainingWindows)
#include "tst_TrainingWindows.moc"
