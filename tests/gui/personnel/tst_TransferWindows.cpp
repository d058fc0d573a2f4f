/*
 * Exercises the employee-transfer editor TfrmYgddInfo and the transfer list TfrmYgdd against a
 * freshly created local database that holds two departments, ids 3 and 5. Before each test, init
 * empties the transfer, master and linked tables, reseeds two employees plus one linked row for
 * employee 001, and grants rights N09 and N10. MessageBox runs headless: each question takes the
 * answer queued with setNextAnswer and is recorded in a history that the tests inspect for text,
 * caption, icon and count. The read-back helpers join several columns into one string, so a single
 * comparison checks department id, name and post together. chooseDepartmentNext must be called
 * before the action that opens the modal department picker.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/data/RecordWriter.h"
#include "core/db/TdmHRM.h"
#include "core/personnel/Transfers.h"
#include "core/shell/Rights.h"
#include "gui/admin/TfrmSjzd.h"
#include "gui/framework/EmployeePickers.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/TTreeUtils.h"
#include "gui/framework/TfrmBmList.h"
#include "gui/framework/TovDateEdit.h"
#include "gui/personnel/TfrmYgdd.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;
using test::setRights;

namespace {

// Builds the picked employee in the form setEmployee takes. Name and sex are fixed; only the code,
// department and post vary between calls.
EmployeeHandOver employee(const QString& yggh, int bmId, const QString& bmmc, const QString& zw)
{
    EmployeeHandOver e;
    e.yggh = yggh;
    e.ygxm = u"张三"_s;
    e.ygxb = u"男"_s;
    e.bmId = bmId;
    e.bmmc = bmmc;
    e.zw = zw;
    return e;
}

// The first transfer, and the master row and a linked row of employee 001: department id and
// name and post, joined.
QString transferRow()
{
    // Three parts separated by '/': the row's current department id, name and post; the old
    // department and post; the new department and post. coalesce turns a null into an empty part,
    // so "3财务部主管/财务部会计/主管" means no new department was written. scalar reads the first row, which
    // with the ordering by DdID is the earliest transfer.
    return dmHRM()
        .conn
        .scalar(u"select BmID||Bmmc||coalesce(Ygzw,'')||'/'||coalesce(YBmmc,'')||coalesce(Yzw,'')"
                "||'/'||coalesce(Xbmmc,'')||coalesce(Xzw,'') from rs_Ygdd order by DdID"_s)
        ->toString();
}

QString masterRow()
{
    // Compared after each save to see whether the employee's archive record followed the transfer.
    return dmHRM()
        .conn.scalar(u"select BmID||Bmmc||Zw from rs_Ygxx where Yggh='001'"_s)
        ->toString();
}

QString linkedRow()
{
    return dmHRM()
        .conn.scalar(u"select BmID||Bmmc||Ygzw from rs_Shgx where Yggh='001'"_s)
        ->toString();
}

// Used to tell an update of an existing row from an appended one.
int transfers()
{
    return dmHRM().conn.scalar(u"select count(*) from rs_Ygdd"_s)->toInt();
}

QLineEdit* line(const RecordEditor& e, const QString& name)
{
    return e.control<QLineEdit>(name);
}

QComboBox* combo(const RecordEditor& e, const QString& name)
{
    return e.control<QComboBox>(name);
}

// Chooses the department `id` in the department picker the next step opens.
void chooseDepartmentNext(int id)
{
    // The handler is registered for the next TfrmBmList shown and runs while that modal picker is
    // open, so it has to be queued before the action is triggered.
    test::answerNextDialog<TfrmBmList>([id](TfrmBmList& picker) {
        // The department tree fills in the background, and findNode would not find the id before
        // filling ends; the wait is bounded at 10 s.
        QVERIFY(QTest::qWaitFor([&] { return !picker.treeUtils()->isFilling(); }, 10000));
        auto* view = picker.findChild<QTreeWidget*>(u"tvBMList"_s);
        view->setCurrentItem(picker.treeUtils()->findNode(id));
        test::click(picker, u"btnSelect"_s);
    });
}

} // namespace

class tst_TransferWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void init();

    void newDepartmentChangesTheArchive();
    void newPostWithoutTheArchiveThenNextTransfer();
    void refusalsInTheirOrder();
    void employeeWhoLeftIsNeverAppendedTwice();
    void listFollowsTheNewDepartment();
    void failedWriteSaysNothingWasSaved();

private:
    // As a member, the temporary home exists from construction, before initTestCase creates the
    // database at TdmHRM::localPath(), until the test object is destroyed.
    test::TempHome m_home;
};

void tst_TransferWindows::initTestCase()
{
    MessageBox::setHeadless(true);
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"pw"_s, &error), qPrintable(error));
    // The department table is reduced to ids 3 and 5 once for the whole run, because no test
    // changes it and the pickers and tree lookups rely on exactly these nodes.
    QVERIFY(dmHRM().conn.exec(u"delete from dm_bmxx"_s));
    QVERIFY(dmHRM().conn.exec(u"insert into dm_bmxx (ID, PID, Bmmc) values "
                              "(3, 0, '财务部'), (5, 0, '人事部')"_s));
}

void tst_TransferWindows::init()
{
    MessageBox::clearHistory();
    // Both rights are needed to save; refusalsInTheirOrder shows that N09 alone is refused with
    // NoRightsText.
    setRights(u"N09,N10"_s);
    for (const QString& table : {u"rs_Ygdd"_s, u"rs_Ygxx"_s, u"rs_Shgx"_s})
        QVERIFY(dmHRM().conn.exec(u"delete from "_s + table));
    QVERIFY(
        dmHRM().conn.exec(u"insert into rs_Ygxx (Yggh, Ygxm, Ygxb, BmID, Bmmc, Zw, Zgzt) values "
                          "('001', '张三', '男', 3, '财务部', '会计', '在职'), "
                          "('002', '李四', '女', 5, '人事部', '专员', '在职')"_s));
    QVERIFY(dmHRM().conn.exec(u"insert into rs_Shgx (Yggh, BmID, Bmmc, Ygzw, Qsxm) values "
                              "('001', 3, '财务部', '会计', '张父')"_s));
}

void tst_TransferWindows::newDepartmentChangesTheArchive()
{
    TfrmYgddInfo e;
    e.show();
    QCOMPARE(e.windowTitle(), u"员工调动信息编辑"_s);
    // The employee picker is answered by pressing its select button on whatever row is current;
    // the checks below expect employee 001 there.
    test::answerNextDialog<TfrmYgxxList>(
        [](TfrmYgxxList& picker) { test::click(picker, u"btnSelect"_s); });
    e.findChild<QAction*>(u"actChooseEmployee"_s)->trigger();
    QCOMPARE(line(e, u"edtYgxm"_s)->text(), u"张三"_s);
    QCOMPARE(line(e, u"edtYBmmc"_s)->text(), u"财务部"_s);
    QCOMPARE(line(e, u"edtYzw"_s)->text(), u"会计"_s);

    chooseDepartmentNext(5);
    e.findChild<QAction*>(u"actbtnEdtXbmmc"_s)->trigger();
    QCOMPARE(line(e, u"btnEdtXbmmc"_s)->text(), u"人事部"_s);
    QVERIFY(combo(e, u"cbbDdlx"_s)->findText(u"部门调动"_s) >= 0); // from dm_Ddlx
    combo(e, u"cbbDdlx"_s)->setEditText(u"部门调动"_s);
    e.control<TovDateEdit>(u"edtDqrq"_s)->setText(u"2024-05-01"_s);

    MessageBox::clearHistory();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    test::click(e, u"RzbtnSaveExit"_s);
    // The question says it is saved; nothing is said after it.
    QCOMPARE(MessageBox::history().size(), 1);
    const MessageBox::Shown question = MessageBox::history().first();
    QCOMPARE(question.text, u"调动信息保存成功，\r\n\r\n同时修改“员工档案”相应信息吗？"_s);
    QCOMPARE(question.caption, u"提示"_s);
    QCOMPARE(question.icon, QMessageBox::Information);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.defaultButton, QMessageBox::Yes);
    // The save with Yes closes the editor as accepted.
    QCOMPARE(e.result(), int(QDialog::Accepted));

    // The row holds the new department as the employee's, the post stays; the master record
    // and the employee's other rows follow.
    QCOMPARE(transferRow(), u"5人事部会计/财务部会计/人事部"_s);
    QCOMPARE(masterRow(), u"5人事部会计"_s);
    QCOMPARE(linkedRow(), u"5人事部会计"_s);
}

void tst_TransferWindows::newPostWithoutTheArchiveThenNextTransfer()
{
    TfrmYgddInfo e;
    e.show();
    // setEmployee bypasses the picker and fills the old department and post from the given record.
    e.setEmployee(employee(u"001"_s, 3, u"财务部"_s, u"会计"_s));
    combo(e, u"cbbXzw"_s)->setEditText(u"主管"_s);
    combo(e, u"cbbDdlx"_s)->setEditText(u"职务调整"_s);
    line(e, u"btnEdtPzr"_s)->setText(u"王总"_s);
    e.control<QPlainTextEdit>(u"mmoEnote"_s)->setPlainText(u"备注"_s);
    MessageBox::clearHistory();
    // No declines the archive update, so the transfer row takes the new post while the master and
    // linked rows keep department 3 and their old post.
    MessageBox::setNextAnswer(QMessageBox::No);
    test::click(e, u"RzbtnSaveNew"_s);
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::lastText(), transfer::UpdateArchiveQuestion);
    // The row keeps department 3 but its post is now the new one; the new-department part is
    // empty.
    QCOMPARE(transferRow(), u"3财务部主管/财务部会计/主管"_s);
    QCOMPARE(masterRow(), u"3财务部会计"_s);
    QCOMPARE(linkedRow(), u"3财务部会计"_s);

    // The next transfer starts by picking an employee: everything is emptied.
    QCOMPARE(e.mode(), EditorMode::New);
    for (const QString& name : {u"btnEdtYggh"_s, u"edtYgxm"_s, u"edtYBmmc"_s, u"edtYzw"_s,
                                u"btnEdtXbmmc"_s, u"btnEdtPzr"_s})
        QVERIFY2(line(e, name)->text().isEmpty(), qPrintable(name));
    QVERIFY(combo(e, u"cbbXzw"_s)->currentText().isEmpty());
    QVERIFY(e.control<QPlainTextEdit>(u"mmoEnote"_s)->toPlainText().isEmpty());
    // bmId 0 shows that the held employee was reset too, not only the visible fields.
    QCOMPARE(e.employee().bmId, 0);
}

void tst_TransferWindows::refusalsInTheirOrder()
{
    TfrmYgddInfo e;
    e.show();
    setRights(u"N09"_s);
    // The right check comes before any field check: with no employee chosen, the refusal is still
    // the rights message.
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
    setRights(u"N09,N10"_s);

    // Each step adds what the previous refusal asked for. save must then refuse with the next
    // message and move focus to the named control: no employee, then nothing changing (neither a
    // new department nor a new post), then no transfer type.
    const QList<std::pair<std::function<void()>, std::pair<QString, QString>>> steps = {
        {[] {}, {transfer::NoEmployeeMessage, u"btnEdtYggh"_s}},
        {[&] { e.setEmployee(employee(u"001"_s, 3, u"财务部"_s, u"会计"_s)); },
         {transfer::NothingChangesMessage, u"btnEdtXbmmc"_s}},
        {[&] { combo(e, u"cbbXzw"_s)->setEditText(u"主管"_s); },
         {transfer::NoTypeMessage, u"cbbDdlx"_s}},
    };
    for (const auto& [step, expected] : steps) {
        step();
        MessageBox::clearHistory();
        QVERIFY(!e.save());
        // Refused before the archive question.
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::lastText(), expected.first);
        QCOMPARE(MessageBox::lastCaption(), u"错误"_s);
        QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
        QCOMPARE(e.focusWidget(), e.control(expected.second));
    }
    // None of the refusals wrote a row.
    QCOMPARE(transfers(), 0);

    // Another employee picked after a new department starts without one, so the held
    // department is never the one chosen for the first.
    chooseDepartmentNext(5);
    e.findChild<QAction*>(u"actbtnEdtXbmmc"_s)->trigger();
    // The department chosen in the picker is held on the current employee.
    QCOMPARE(e.employee().bmId, 5);
    e.setEmployee(employee(u"002"_s, 5, u"人事部"_s, u"专员"_s));
    QVERIFY(line(e, u"btnEdtXbmmc"_s)->text().isEmpty());
    QCOMPARE(line(e, u"edtYBmmc"_s)->text(), u"人事部"_s);
}

void tst_TransferWindows::employeeWhoLeftIsNeverAppendedTwice()
{
    // An old transfer of an employee who has left, changed with the archive question answered
    // Yes: written, but the editor stays open on it.
    QVariant key;
    // LzFlag marks the row as belonging to an employee who has left. key receives the new row's
    // key, so the editor can open it in Edit mode.
    QVERIFY(RecordWriter::insert(dmHRM().conn, u"rs_Ygdd"_s,
                                 {{u"Yggh"_s, u"L20240101_009"_s},
                                  {u"Ygxm"_s, u"赵六"_s},
                                  {u"BmID"_s, 3},
                                  {u"Bmmc"_s, u"财务部"_s},
                                  {u"Ygzw"_s, u"主管"_s},
                                  {u"YBmmc"_s, u"财务部"_s},
                                  {u"Yzw"_s, u"会计"_s},
                                  {u"Xzw"_s, u"主管"_s},
                                  {u"Ddlx"_s, u"晋升"_s},
                                  {u"LzFlag"_s, true}},
                                 &key));
    {
        TfrmYgddInfo e;
        e.setMode(EditorMode::Edit, key);
        e.show();
        QCOMPARE(line(e, u"edtYgxm"_s)->text(), u"赵六"_s);
        QCOMPARE(line(e, u"edtYzw"_s)->text(), u"会计"_s);
        QCOMPARE(combo(e, u"cbbXzw"_s)->currentText(), u"主管"_s);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        test::click(e, u"RzbtnSaveExit"_s);
        // With Yes, the transfer row is written but the archive is not changed, and a warning
        // names the employee code. The count staying at 1 shows the edit updated the row rather
        // than appending one.
        QCOMPARE(MessageBox::lastText(), transfer::archiveNotChangedMessage(u"L20240101_009"_s));
        QCOMPARE(MessageBox::lastIcon(), QMessageBox::Warning);
        QVERIFY(e.isVisible());
        QCOMPARE(transfers(), 1);
    }

    // A new one: "保存新增" after that case neither clears the editor nor appends again.
    TfrmYgddInfo e;
    e.show();
    e.setEmployee(employee(u"L20240101_009"_s, 3, u"财务部"_s, u"主管"_s));
    combo(e, u"cbbXzw"_s)->setEditText(u"经理"_s);
    combo(e, u"cbbDdlx"_s)->setEditText(u"晋升"_s);
    // Clicked twice: the first save appends a row and switches the editor to Edit on it, so the
    // second save updates that row, and the count stays at 2 both times.
    for (int i = 0; i < 2; ++i) {
        MessageBox::setNextAnswer(QMessageBox::Yes);
        test::click(e, u"RzbtnSaveNew"_s);
        QCOMPARE(MessageBox::lastIcon(), QMessageBox::Warning);
        QCOMPARE(e.mode(), EditorMode::Edit);
        QCOMPARE(line(e, u"btnEdtYggh"_s)->text(), u"L20240101_009"_s);
        QCOMPARE(transfers(), 2);
    }
    // Answered No, the same row completes and the editor moves on.
    MessageBox::setNextAnswer(QMessageBox::No);
    test::click(e, u"RzbtnSaveNew"_s);
    QCOMPARE(MessageBox::lastText(), transfer::UpdateArchiveQuestion);
    QCOMPARE(e.mode(), EditorMode::New);
    QVERIFY(line(e, u"btnEdtYggh"_s)->text().isEmpty());
    // Still 2: the save answered No updated the row appended above.
    QCOMPARE(transfers(), 2);
}

void tst_TransferWindows::listFollowsTheNewDepartment()
{
    // BmID 5 is the row's own department; YBmmc names the old one.
    QVERIFY(RecordWriter::insert(dmHRM().conn, u"rs_Ygdd"_s,
                                 {{u"Yggh"_s, u"001"_s},
                                  {u"BmID"_s, 5},
                                  {u"Bmmc"_s, u"人事部"_s},
                                  {u"YBmmc"_s, u"财务部"_s},
                                  {u"Xbmmc"_s, u"人事部"_s},
                                  {u"Ddlx"_s, u"部门调动"_s}}));
    TfrmYgdd w;
    w.show();
    QCOMPARE(
        w.findChild<QLabel*>(u"stspn1"_s)->text(),
        u"系统默认为不显示离职人员信息，要想查看离职人员信息请勾选左侧“查看离职人员调动信息”项。"_s);
    // The department tree fills in the background; findNode needs it complete.
    QVERIFY(QTest::qWaitFor([&] { return !w.treeUtils()->isFilling(); }, 10000));
    // Department 5 lists the one transfer. Department 3, the row's old department, lists none.
    for (const auto& [department, listed] : {std::pair{5, 1}, std::pair{3, 0}}) {
        w.tree()->setCurrentItem(w.treeUtils()->findNode(department));
        QCOMPARE(w.rowCount(), listed);
    }

    // "设置" itself opens the dictionary on the transfer types, without a right.
    setRights(u"N09"_s);
    int shown = -1;
    // The handler records which dictionary was shown, then rejects so the modal call returns.
    test::answerNextDialog<TfrmSjzd>([&shown](TfrmSjzd& d) {
        shown = d.currentIndex();
        d.reject();
    });
    w.toolButton(u"btnSetMenu"_s)->click();
    // If the dictionary never opened, shown stays -1 and value() yields a default entry, whose
    // label does not match.
    QCOMPARE(TfrmSjzd::dictionaries().value(shown).label, u"调动类型"_s);
}

void tst_TransferWindows::failedWriteSaysNothingWasSaved()
{
    // The database refuses the change of the row after the editor loaded it. (A row deleted
    // meanwhile is the collision dialog's.)
    QVariant key;
    QVERIFY(RecordWriter::insert(dmHRM().conn, u"rs_Ygdd"_s,
                                 {{u"Yggh"_s, u"001"_s},
                                  {u"Ygxm"_s, u"张三"_s},
                                  {u"Xzw"_s, u"主管"_s},
                                  {u"Ddlx"_s, u"晋升"_s}},
                                 &key));
    TfrmYgddInfo e;
    e.setMode(EditorMode::Edit, key);
    e.show();
    QString error;
    // Updates to rs_Ygdd fail from here on. This is set after the editor has loaded the row, so
    // loading still works.
    QVERIFY2(test::refuseWrites(dmHRM().conn, u"update"_s, u"rs_Ygdd"_s, &error),
             qPrintable(error));
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(!e.save());
    // Two messages: the archive question comes before the write, and the error follows it.
    QCOMPARE(MessageBox::history().size(), 2);
    QCOMPARE(MessageBox::history().first().text, transfer::UpdateArchiveQuestion);
    QVERIFY2(MessageBox::lastText().startsWith(u"调动信息没有保存"_s),
             qPrintable(MessageBox::lastText()));
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    // The master record keeps department 3 even though the archive question was answered Yes.
    QCOMPARE(masterRow(), u"3财务部会计"_s);
    QVERIFY(e.isVisible());
    // Updates to rs_Ygdd are allowed again once the check is done.
    QVERIFY(test::allowWrites(dmHRM().conn, u"update"_s, u"rs_Ygdd"_s));
}

QTEST_MAIN(tst_TransferWindows)
#include "tst_TransferWindows.moc"
