/*
 * Drives the resignation and reinstatement windows, their editors and the main-menu entries
 * against a real HRM database, then checks each outcome with row counts over the tables rather
 * than through the windows. initTestCase opens the database and fixes the clock, so every
 * resignation number comes out as L20240315_ followed by the employee's old number. init empties
 * eight tables before each test function and each data row, and re-adds two serving employees,
 * 00012 in BmID 3 and 00013 in BmID 4. Message boxes run headless, so a test queues its answers
 * with setNextAnswer and reads what was shown from history. A modal window is handled by
 * registering answerNextDialog before the click that opens it.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/db/TdmHRM.h"
#include "core/personnel/Resignation.h"
#include "core/platform/Clock.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/Rights.h"
#include "gui/admin/TfrmSjzd.h"
#include "gui/archive/SubRecordList.h"
#include "gui/framework/EmployeePickers.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/TfrmExport.h"
#include "gui/personnel/TfrmYgfz.h"
#include "gui/personnel/TfrmYglz.h"
#include "gui/shell/TfrmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;
using test::click;
using test::setRights;

namespace {

// The number resign("00012") gives the employee: "L", the fixed date 20240315, "_", then the old
// number, as the expectations for both 00012 and 00013 bear out.
const QString departed = u"L20240315_00012"_s;

// Counts rows of table matching a raw SQL where clause pasted in as is, so the quotes inside where
// must already be right.
int count(const QString& table, const QString& where)
{
    // A failed query yields -1, which never equals the expected counts of 0, 1 or 2, so a broken
    // query fails the comparison instead of passing as zero.
    return dmHRM()
        .conn.scalar(u"select count(*) from "_s + table + u" where "_s + where)
        .value_or(-1)
        .toInt();
}

// Builds a handover that matches the 00012 fixture row that init inserts;
// editorRefusesAndStaysOpen overwrites only yggh, so each data row keeps the same name and
// department.
EmployeeHandOver zhang()
{
    EmployeeHandOver e;
    e.yggh = u"00012"_s;
    e.ygxm = u"张三"_s;
    e.ygxb = u"男"_s;
    e.bmId = 3;
    e.bmmc = u"财务部"_s;
    e.zw = u"会计"_s;
    return e;
}

// The record as the editor writes it, with the department of the employee's fixture row.
QVariantMap resignationOf(const QString& yggh)
{
    // As picked: the employee's own name and department.
    const bool first = yggh == u"00012"_s;
    // Only the two fixture numbers are expected: 00012 gets 张三 and BmID 3, and anything else gets
    // 李四 and BmID 4. JcHT and TjBX are both true, so a record saved through resign() behaves like
    // one saved with both boxes ticked.
    return {{u"Yggh"_s, yggh},          {u"Ygxm"_s, first ? u"张三"_s : u"李四"_s},
            {u"BmID"_s, first ? 3 : 4}, {u"Lzlx"_s, u"辞职"_s},
            {u"Lzyy"_s, u"原因"_s},     {u"JcHT"_s, true},
            {u"TjBX"_s, true}};
}

bool pickerVisible(RecordEditor& e)
{
    // The tests expect this action visible on a New editor and hidden on an existing record, where
    // the employee cannot be changed.
    return e.findChild<QAction*>(u"actChooseEmployee"_s)->isVisible();
}

} // namespace

class tst_ResignationWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void resignThroughTheEditor_data();
    void resignThroughTheEditor();
    void editorRefusesAndStaysOpen_data();
    void editorRefusesAndStaysOpen();
    void changingARecordKeepsItsEmployee();
    void windowListsBothPagesAndFollowsTheRecord();
    void deletingOnEitherPage();
    void treeFiltersThePageShowing();
    void reinstateThroughTheEditor();
    void reinstatementOntoATakenNumberIsRefused();
    void reinstatementWindow();
    void entriesOpenTheWindowsWithTheirRights();
    void editorsGroupTheirFields();

private:
    // Inserts one serving employee with matching rows in rs_Ygxx, rs_Htxx, rs_Bxxx and rs_Zzxx, so
    // resignation has a contract, an insurance row and a certificate to carry over.
    void addEmployee(const QString& yggh, const QString& name, int bmId, const QString& bmmc);
    void resign(const QString& yggh);
    // Held as a member, so it lasts for the whole run of test functions, not just one of them.
    test::TempHome m_home;
};

void tst_ResignationWindows::initTestCase()
{
    // Must come before any window is built, because every later check reads the recorded message
    // boxes instead of waiting for a user.
    MessageBox::setHeadless(true);
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"pw"_s, &error), qPrintable(error));
    // Fixed at 9:00 on 2024-03-15, which gives numbers like L20240315_00012 and the Tjyf month
    // '2024-03' checked later.
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
}

void tst_ResignationWindows::cleanupTestCase()
{
    // Undoes initTestCase in reverse order: first the clock, then the database.
    Clock::setFixed({});
    dmHRM().close();
}

void tst_ResignationWindows::init()
{
    MessageBox::clearHistory();
    // Grants all four rights; tests that check refusals narrow them afterwards.
    setRights(u"N15,N16,N17,N18"_s);
    // A failing QVERIFY here aborts the current test function before it runs.
    for (const char* t :
         {"rs_Ygxx", "rs_Lzyg", "rs_Lzxx", "rs_Fzxx", "rs_Htxx", "rs_Bxxx", "rs_Zzxx", "rs_Shgx"})
        QVERIFY(dmHRM().conn.exec(u"delete from "_s + QString::fromLatin1(t)));
    addEmployee(u"00012"_s, u"张三"_s, 3, u"财务部"_s);
    addEmployee(u"00013"_s, u"李四"_s, 4, u"人事部"_s);
}

void tst_ResignationWindows::addEmployee(const QString& yggh, const QString& name, int bmId,
                                         const QString& bmmc)
{
    const QVariantMap p{{u"y"_s, yggh}, {u"n"_s, name}, {u"b"_s, bmId}, {u"m"_s, bmmc}};
    Database& db = dmHRM().conn;
    // QVERIFY inside a void helper only returns from the helper, so a failed insert is reported
    // but init still goes on to the next insert and the next employee.
    QVERIFY(db.exec(u"insert into rs_Ygxx (Zgzt, Yggh, Ygxm, Ygxb, BmID, Bmmc, Zw) "
                    "values ('正常出勤', :y, :n, '男', :b, :m, '会计')"_s,
                    p));
    QVERIFY(db.exec(u"insert into rs_Htxx (Yggh, Ygxm, BmID, Htmc, Htzt, Sfzz) "
                    "values (:y, :n, :b, '劳动合同', '试用', 0)"_s,
                    p));
    QVERIFY(db.exec(
        u"insert into rs_Bxxx (Zgzt, Yggh, Ygxm, BmID) values ('正常出勤', :y, :n, :b)"_s, p));
    QVERIFY(
        db.exec(u"insert into rs_Zzxx (Yggh, Ygxm, BmID, Zzmc) values (:y, :n, :b, '驾照')"_s, p));
}

void tst_ResignationWindows::resign(const QString& yggh)
{
    // Saves straight through the domain call, bypassing the editor, so tests about the windows
    // start from an already resigned employee.
    const PersonnelMove m = saveResignation(dmHRM().conn, {}, resignationOf(yggh));
    QVERIFY2(m.ok(), qPrintable(m.result.message));
}

void tst_ResignationWindows::resignThroughTheEditor_data()
{
    QTest::addColumn<bool>("boxes");
    QTest::newRow("both boxes ticked") << true;
    QTest::newRow("both boxes cleared") << false;
}

// Runs once with both boxes ticked and once with both cleared. The boxes decide only whether the
// contract row is ended and whether the insurance row gets Tjyf; the rs_Bxxx row is renumbered
// with Zgzt '辞职' either way.
void tst_ResignationWindows::resignThroughTheEditor()
{
    QFETCH(bool, boxes);
    TfrmYglzInfo e;
    e.setMode(EditorMode::New);
    e.show();
    QVERIFY(pickerVisible(e));
    QVERIFY(e.control<QCheckBox>(u"chkHT"_s)->isChecked());
    QVERIFY(e.control<QCheckBox>(u"chkBX"_s)->isChecked());
    QVERIFY(e.control<QLineEdit>(u"btnEdtPzr"_s)->isReadOnly());
    QVERIFY(e.control<QComboBox>(u"cbbLzlx"_s)->findText(u"辞职"_s) >= 0);

    // Registered before chooseEmployee opens the picker modally; choose() takes the picker's
    // current row, which the next check shows to be 00012.
    test::answerNextDialog<TfrmYgxxList>([](TfrmYgxxList& picker) { picker.choose(); });
    e.chooseEmployee();
    QCOMPARE(test::text(e, u"btnEdtYggh"_s), u"00012"_s);
    QCOMPARE(test::text(e, u"edtBmmc"_s), u"财务部"_s);
    test::type(e, u"cbbLzlx"_s, u"辞职"_s);
    test::type(e, u"edtLzrq"_s, u"2024-02-28"_s);
    e.control<QCheckBox>(u"chkHT"_s)->setChecked(boxes);
    e.control<QCheckBox>(u"chkBX"_s)->setChecked(boxes);
    click(e, u"RzbtnSaveNew"_s);

    QCOMPARE(MessageBox::lastText(), TfrmYglzInfo::doneText());
    // The record is stored under the new number with LzFlag=1, the fixture's BmID 3 and Ygzw '会计';
    // JcHT follows the box as 1 or 0.
    QCOMPARE(count(u"rs_Lzxx"_s,
                   u"Yggh='L20240315_00012' and LzFlag=1 and Lzlx='辞职' and "
                   "Lzrq='2024-02-28' and BmID=3 and Ygzw='会计' and JcHT=%1"_s.arg(int(boxes))),
             1);
    QCOMPARE(count(u"rs_Lzyg"_s, u"Yggh='L20240315_00012' and Zgzt='辞职'"_s), 1);
    // Resigning moves the employee out of rs_Ygxx entirely, and rs_Lzyg now holds them under the
    // L-number.
    QCOMPARE(count(u"rs_Ygxx"_s, u"Yggh='00012'"_s), 0);
    QCOMPARE(count(u"rs_Htxx"_s, u"Yggh='L20240315_00012' and Htzt='解除'"_s), boxes ? 1 : 0);
    QCOMPARE(count(u"rs_Bxxx"_s, u"Yggh='L20240315_00012' and Tjyf='2024-03' and Zgzt='辞职'"_s),
             boxes ? 1 : 0);
    QCOMPARE(count(u"rs_Bxxx"_s, u"Yggh='L20240315_00012' and Zgzt='辞职'"_s), 1);

    // "保存新增" starts afresh: nobody chosen, both boxes ticked again.
    QCOMPARE(e.mode(), EditorMode::New);
    // The fields are empty and both boxes are ticked again even in the cleared-box row, so 保存新增
    // resets the form rather than keeping what was entered.
    QVERIFY(test::text(e, u"btnEdtYggh"_s).isEmpty());
    QVERIFY(test::text(e, u"edtYgxm"_s).isEmpty());
    QVERIFY(e.control<QCheckBox>(u"chkHT"_s)->isChecked());
    QVERIFY(e.control<QCheckBox>(u"chkBX"_s)->isChecked());
}

void tst_ResignationWindows::editorRefusesAndStaysOpen_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("yggh");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // An empty focus column means the row does not check which control got focus.
    QTest::newRow("no right") << u"N15"_s << u"00012"_s << u"辞职"_s << NoRightsText.toString()
                              << QString();
    QTest::newRow("no employee") << u"N16"_s << QString() << u"辞职"_s
                                 << u"请正确选择要离职的员工信息！"_s << u"btnEdtYggh"_s;
    QTest::newRow("blank type") << u"N16"_s << u"00012"_s << u"  "_s << u"请正确选择“离职类型”！"_s
                                << u"cbbLzlx"_s;
    // Another program moved the employee meanwhile.
    QTest::newRow("left already") << u"N16"_s << u"00099"_s << u"辞职"_s
                                  << u"工号为“00099”的在职员工不存在！"_s << QString();
}

void tst_ResignationWindows::editorRefusesAndStaysOpen()
{
    QFETCH(QString, rights);
    QFETCH(QString, yggh);
    QFETCH(QString, type);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    setRights(rights);
    TfrmYglzInfo e;
    e.setMode(EditorMode::New);
    e.show();
    // Waiting for activation lets focusWidget report the editor's control; an inactive window has
    // no focus widget to compare.
    QVERIFY(QTest::qWaitForWindowActive(&e));
    EmployeeHandOver who = zhang();
    who.yggh = yggh;
    e.setEmployee(who);
    test::type(e, u"cbbLzlx"_s, type);
    click(e, u"RzbtnSaveExit"_s);
    QCOMPARE(MessageBox::lastText(), message);
    QVERIFY(e.isVisible());
    QCOMPARE(test::text(e, u"btnEdtYggh"_s), yggh);
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget(), e.control(focus));
    // Every refusal must leave the data untouched: no resignation record, and both fixture
    // employees still in rs_Ygxx.
    QCOMPARE(count(u"rs_Lzxx"_s, u"1=1"_s), 0);
    QCOMPARE(count(u"rs_Ygxx"_s, u"1=1"_s), 2);
}

void tst_ResignationWindows::changingARecordKeepsItsEmployee()
{
    resign(u"00012"_s);
    TfrmYglz w;
    w.show();
    QCOMPARE(w.rowCount(), 1);
    // The handler runs inside the modal editor that btnModif opens, so it has to be registered
    // before the click.
    test::answerNextDialog<TfrmYglzInfo>([](TfrmYglzInfo& e) {
        QVERIFY(!pickerVisible(e));
        QCOMPARE(test::text(e, u"btnEdtYggh"_s), departed);
        QVERIFY(e.control<QCheckBox>(u"chkHT"_s)->isChecked());
        e.control<QCheckBox>(u"chkHT"_s)->setChecked(false);
        test::type(e, u"mmoLzyy"_s, u"改过的原因"_s);
        click(e, u"RzbtnSaveExit"_s);
    });
    MessageBox::clearHistory();
    click(w, u"btnModif"_s);
    QVERIFY(MessageBox::history().isEmpty()); // a changed record is saved without a message
    // The reason and JcHT change on the record, but the contract stays at Htzt '解除', so clearing
    // the box later does not reopen the contract.
    QCOMPARE(count(u"rs_Lzxx"_s, u"Yggh='L20240315_00012' and JcHT=0 and Lzyy='改过的原因'"_s), 1);
    QCOMPARE(count(u"rs_Htxx"_s, u"Yggh='L20240315_00012' and Htzt='解除'"_s), 1);
    // Still a single row in rs_Lzyg: changing a record does not resign the employee a second time.
    QCOMPARE(count(u"rs_Lzyg"_s, u"1=1"_s), 1);
}

void tst_ResignationWindows::windowListsBothPagesAndFollowsTheRecord()
{
    resign(u"00012"_s);
    resign(u"00013"_s);
    // 00013 is resigned and then reinstated, so rs_Lzxx holds two records and only 00012 stays
    // away.
    QVERIFY(saveReinstatement(dmHRM().conn, {},
                              {{u"Yggh"_s, u"L20240315_00013"_s}, {u"Fzlx"_s, u"返聘"_s}})
                .ok());
    TfrmYglz w;
    w.show();
    QCOMPARE(w.pages()->tabText(1), u"已离职员工信息 "_s);
    QVERIFY(w.findChild<QWidget*>(u"edtLzxx"_s)->isVisible());
    // Still away by default; reinstated with the box ticked.
    QCOMPARE(test::column(w.grid(), u"Yggh"_s), QStringList{departed});
    QCOMPARE(w.gridView()->columns().at(5).caption, u"离职类型"_s);
    click(w, u"chkFzFlag"_s);
    // Ticking chkFzFlag switches the grid to reinstated records, and those show the employee's
    // restored number 00013 rather than the L-number.
    QCOMPARE(test::column(w.grid(), u"Yggh"_s), QStringList{u"00013"_s});
    // The detail grids follow the current resignation record.
    SubRecordList* certificates = w.subRecordLists().last();
    // The last sub-record list is the certificates one; it follows the current record's employee,
    // switching between 00013 and the departed number as the flag toggles.
    QCOMPARE(certificates->employee(), u"00013"_s);
    QCOMPARE(test::column(certificates->grid(), u"Zzmc"_s), QStringList{u"驾照"_s});
    click(w, u"chkFzFlag"_s);
    QCOMPARE(certificates->employee(), departed);
    QCOMPARE(certificates->rowCount(), 1);
    // The first page's find searches the resignation records, reinstated ones included.
    test::type(w, u"edtLzxx"_s, u"0001"_s);
    // "0001" matches both records, reinstated or not, so the count rises to 2; showAll goes back
    // to the default filter and shows 1.
    w.findContains();
    QCOMPARE(w.rowCount(), 2);
    w.showAll();
    QCOMPARE(w.rowCount(), 1);

    w.pages()->setCurrentIndex(1);
    RecordBrowser* left = w.leftEmployees();
    // The second page lists only 00012's departed number, since 00013 has been reinstated.
    QCOMPARE(test::column(left->grid(), u"Yggh"_s), QStringList{departed});
    QCOMPARE(test::column(left->grid(), u"Zgzt"_s), QStringList{u"辞职"_s});
    // Its find panel searches the employees who have left.
    test::type(w, u"edtFindData"_s, u"99"_s);
    left->findExact();
    QCOMPARE(left->rowCount(), 0);
    click(w, u"btnAllRecord"_s);
    QCOMPARE(left->rowCount(), 1);

    // The leaving types open on their list, for anyone who sees the window.
    setRights(u"N15"_s);
    QString shown;
    test::answerNextDialog<TfrmSjzd>([&](TfrmSjzd& d) {
        shown = TfrmSjzd::dictionaries().at(d.currentIndex()).table;
        d.reject();
    });
    click(w, u"btnLzlx"_s);
    QCOMPARE(shown, u"dm_Lzlx"_s);
}

void tst_ResignationWindows::deletingOnEitherPage()
{
    resign(u"00012"_s);
    resign(u"00013"_s);
    TfrmYglz w;
    w.show();
    QCOMPARE(w.rowCount(), 2);

    // First page: only the record goes; the employee stays away.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(w, u"btnDel"_s);
    QCOMPARE(MessageBox::history().first().text, u"您确定要删除选中的员工离职信息吗？"_s);
    QCOMPARE(MessageBox::history().first().defaultButton, QMessageBox::No);
    QCOMPARE(w.rowCount(), 1);
    QCOMPARE(count(u"rs_Lzyg"_s, u"1=1"_s), 2);
    QCOMPARE(count(u"rs_Ygxx"_s, u"1=1"_s), 0);

    // Second page: the employee and every row of the employee, resignation records included.
    w.pages()->setCurrentIndex(1);
    RecordBrowser* left = w.leftEmployees();
    // Picks the departed employee by RowKey; if the select finds no row, an invalid QVariant is
    // passed and selectKey is expected to fail.
    QVERIFY(left->selectKey(
        dmHRM()
            .conn.scalar(u"select RowKey from rs_Lzyg where Yggh=:y"_s, {{u"y"_s, departed}})
            .value_or(QVariant())));
    // Deleting on the second page needs N16: with N15 alone it is refused, and answering No
    // deletes nothing.
    setRights(u"N15"_s);
    MessageBox::clearHistory();
    click(w, u"btnDel"_s);
    QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
    setRights(u"N15,N16"_s);
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(QMessageBox::No);
    click(w, u"btnDel"_s);
    QCOMPARE(MessageBox::lastText(),
             u"您确定要删除选中的离职员工信息吗？\r\n删除后此员工信息将不能再恢复！"_s);
    QCOMPARE(left->rowCount(), 2);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(w, u"btnDel"_s);
    QCOMPARE(test::column(left->grid(), u"Yggh"_s), QStringList{u"L20240315_00013"_s});
    QCOMPARE(count(u"rs_Zzxx"_s, u"Yggh='L20240315_00012'"_s), 0);
    // rs_Lzxx ends empty after deleting 00012's employee, so the record left by the first page's
    // delete was 00012's; 00013's certificate survives.
    QCOMPARE(count(u"rs_Lzxx"_s, u"1=1"_s), 0);
    QCOMPARE(w.rowCount(), 0);
    QCOMPARE(count(u"rs_Zzxx"_s, u"Yggh='L20240315_00013'"_s), 1);
}

void tst_ResignationWindows::treeFiltersThePageShowing()
{
    resign(u"00012"_s);
    resign(u"00013"_s);
    TfrmYglz w;
    w.show();
    w.pages()->setCurrentIndex(1);
    // The department filter applies only to the page that is showing: on the second page it
    // narrows the left employees to 00013, and the first page still shows 2.
    QVERIFY(w.setDepartmentFilter(u"BmID=4"_s));
    QCOMPARE(test::column(w.leftEmployees()->grid(), u"Yggh"_s), QStringList{u"L20240315_00013"_s});
    QCOMPARE(w.rowCount(), 2);
    w.pages()->setCurrentIndex(0);
    QVERIFY(w.setDepartmentFilter(u"BmID=3"_s));
    QCOMPARE(w.rowCount(), 1);
    // The second page keeps the BmID=4 filter it was given earlier, so it still shows 1 row.
    QCOMPARE(w.leftEmployees()->rowCount(), 1);
    // The department condition is combined with the record's LzFlag condition rather than
    // replacing it.
    QVERIFY(w.statement().wherePart().contains(u"LzFlag"_s));
    // btnAllRecord clears the filters on both pages at once.
    click(w, u"btnAllRecord"_s);
    QCOMPARE(w.rowCount(), 2);
    QCOMPARE(w.leftEmployees()->rowCount(), 2);
}

void tst_ResignationWindows::reinstateThroughTheEditor()
{
    resign(u"00012"_s);
    TfrmYgfzInfo e;
    e.setMode(EditorMode::New);
    e.show();
    // The resignation fields only show the picked record: the type is disabled and the reason is
    // read-only until chooseEmployee fills them.
    QVERIFY(!e.control<QComboBox>(u"cbbLzlx"_s)->isEnabled());
    QVERIFY(e.control<QPlainTextEdit>(u"mmoLzyy"_s)->isReadOnly());
    QVERIFY(e.control<QCheckBox>(u"chkHT"_s)->isChecked());
    test::answerNextDialog<TfrmLzygList>([](TfrmLzygList& picker) { picker.choose(); });
    e.chooseEmployee();
    QCOMPARE(test::text(e, u"btnEdtYggh"_s), departed);
    QCOMPARE(test::text(e, u"cbbLzlx"_s), u"辞职"_s);
    QCOMPARE(test::text(e, u"mmoLzyy"_s), u"原因"_s);
    // Surrounding spaces are stripped, because the count below matches Fzlx '返聘' exactly.
    test::type(e, u"cbbFzlx"_s, u" 返聘 "_s);
    e.control<QCheckBox>(u"chkHT"_s)->setChecked(false);
    click(e, u"RzbtnSaveNew"_s);

    QCOMPARE(MessageBox::lastText(), TfrmYgfzInfo::doneText());
    QCOMPARE(count(u"rs_Ygxx"_s, u"Yggh='00012' and Zgzt='正常出勤'"_s), 1);
    QCOMPARE(count(u"rs_Fzxx"_s, u"Yggh='00012' and Fzlx='返聘' and Lzlx='辞职'"_s), 1);
    QCOMPARE(count(u"rs_Htxx"_s, u"Yggh='00012' and Htzt='解除'"_s), 1); // box cleared
    // With chkBX ticked the insurance row is restored with Tjyf null.
    QCOMPARE(count(u"rs_Bxxx"_s, u"Yggh='00012' and Tjyf is null"_s), 1);
    // The next record starts with nobody chosen; the boxes keep their state.
    QVERIFY(test::text(e, u"btnEdtYggh"_s).isEmpty());
    QVERIFY(test::text(e, u"cbbLzlx"_s).isEmpty());
    // Unlike the resignation editor, this editor keeps a cleared box for the next record.
    QVERIFY(!e.control<QCheckBox>(u"chkHT"_s)->isChecked());
    QVERIFY(e.control<QCheckBox>(u"chkBX"_s)->isChecked());
}

void tst_ResignationWindows::reinstatementOntoATakenNumberIsRefused()
{
    resign(u"00012"_s);
    // A new employee takes the old number 00012 after the resignation, so reinstating the departed
    // one has to be refused.
    addEmployee(u"00012"_s, u"新人"_s, 3, u"财务部"_s);
    TfrmYgfzInfo e;
    e.setMode(EditorMode::New);
    e.show();
    test::answerNextDialog<TfrmLzygList>([](TfrmLzygList& picker) { picker.choose(); });
    e.chooseEmployee();
    test::type(e, u"cbbFzlx"_s, u"返聘"_s);
    click(e, u"RzbtnSaveExit"_s);
    QCOMPARE(MessageBox::lastText(), u"工号“00012”已被在职员工“新人”使用，不能复职！"_s);
    QCOMPARE(MessageBox::lastCaption(), u"错误"_s);
    QVERIFY(e.isVisible());
    // The refusal leaves the departed row in place and writes no reinstatement record.
    QCOMPARE(count(u"rs_Lzyg"_s, u"Yggh='L20240315_00012'"_s), 1);
    QCOMPARE(count(u"rs_Fzxx"_s, u"1=1"_s), 0);
}

void tst_ResignationWindows::reinstatementWindow()
{
    TfrmYgfz w;
    w.show();
    QCOMPARE(w.rowCount(), 0);
    // With no rows, export opens no dialog, so no modal widget exists afterwards.
    click(w, u"btnExport"_s); // nothing to export: no window opens
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    resign(u"00012"_s);
    QVERIFY(
        saveReinstatement(dmHRM().conn, {}, {{u"Yggh"_s, departed}, {u"Fzlx"_s, u"返聘"_s}}).ok());
    // The window loaded before these rows existed, so it must reload to show them.
    w.reload();
    QCOMPARE(test::column(w.grid(), u"Yggh"_s), QStringList{u"00012"_s});
    bool exported = false;
    test::answerNextDialog<TfrmExport>([&](TfrmExport& d) {
        exported = true;
        d.reject();
    });
    click(w, u"btnExport"_s);
    QVERIFY(exported);

    // "设置" opens the reinstatement types.
    QString shown;
    test::answerNextDialog<TfrmSjzd>([&](TfrmSjzd& d) {
        shown = TfrmSjzd::dictionaries().at(d.currentIndex()).table;
        d.reject();
    });
    click(w, u"btnSetMenu"_s);
    QCOMPARE(shown, u"dm_Fzlx"_s);

    // Deleting the record leaves the employee serving.
    setRights(u"N17"_s);
    click(w, u"btnDel"_s);
    QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
    setRights(u"N17,N18"_s);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(w, u"btnDel"_s);
    QCOMPARE(MessageBox::history().last().text, u"您确定要删除选中的员工复职信息吗？"_s);
    QCOMPARE(w.rowCount(), 0);
    // Only the record goes; the employee stays in rs_Ygxx.
    QCOMPARE(count(u"rs_Ygxx"_s, u"Yggh='00012'"_s), 1);
}

void tst_ResignationWindows::entriesOpenTheWindowsWithTheirRights()
{
    TfrmMain main;
    main.setReminderOpener({});
    main.show();
    // Without N15 or N17 each entry is refused, so N15 is what opens the resignation window and
    // N17 the reinstatement window.
    setRights(u"N16,N18"_s);
    for (const char* entry : {"mniYglz", "mniYgfz"}) {
        MessageBox::clearHistory();
        main.entryAction(QString::fromLatin1(entry))->trigger();
        QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
    }
    setRights(u"N15,N17"_s);
    MessageBox::clearHistory();
    QString opened;
    // Each window opens as a modal dialog; the handler reads its title and rejects it so trigger()
    // returns.
    test::answerNextDialog<TfrmYglz>([&](TfrmYglz& w) {
        opened = w.windowTitle();
        w.reject();
    });
    main.entryAction(u"mniYglz"_s)->trigger();
    QCOMPARE(opened, u"员工离职管理"_s);
    test::answerNextDialog<TfrmYgfz>([&](TfrmYgfz& w) {
        opened = w.windowTitle();
        w.reject();
    });
    main.entryAction(u"mniYgfz"_s)->trigger();
    QCOMPARE(opened, u"员工复职管理"_s);
    // No refusal is shown once the viewing rights are held.
    QVERIFY(MessageBox::history().isEmpty());
}

void tst_ResignationWindows::editorsGroupTheirFields()
{
    // The frame titled `caption` holds each of `inside`.
    const auto framed = [](const QDialog& e, const QString& caption, const QStringList& inside) {
        for (const QGroupBox* g : e.findChildren<QGroupBox*>()) {
            if (g->title() != caption)
                continue;
            for (const QString& name : inside) {
                if (!g->isAncestorOf(e.findChild<QWidget*>(name)))
                    return false;
            }
            return true;
        }
        return false;
    };
    TfrmYglzInfo resign;
    resign.show();
    QVERIFY(framed(resign, u"离职员工信息"_s, {u"btnEdtYggh"_s, u"edtYgzw"_s}));
    TfrmYgfzInfo reinstate;
    reinstate.show();
    QVERIFY(framed(reinstate, u"员工信息"_s, {u"btnEdtYggh"_s, u"edtYgxm"_s}));
    QVERIFY(framed(reinstate, u"离职信息"_s, {u"cbbLzlx"_s, u"edtLzrq"_s, u"mmoLzyy"_s}));
    // The reinstatement type sits outside the 离职信息 frame, away from the fields it cannot edit.
    QVERIFY(!framed(reinstate, u"离职信息"_s, {u"cbbFzlx"_s}));
}

// Creates the application object and runs the private slots in declaration order, with init before
// each one.
QTEST_MAIN(tst_ResignationWindows)
#include "tst_ResignationWindows.moc"
