/*
 * Tests the attendance windows: the month list TfrmKqyf with its new-month dialog TfrmXjKqhzYf,
 * the summary grid TfrmKqhz, the record list TfrmKqjl with its editor TfrmKqjlInfo, and the item
 * list TfrmKqxm with TfrmKqxmInfo and the formula editor TfrmKqjsgs. Dialogs opened from a call
 * are answered by callbacks queued beforehand with test::answerNextDialog or answerNextModal.
 * Confirmations are answered through MessageBox::setNextAnswer, since message boxes are headless
 * and only recorded. Before each test, init sets the rights to N31 through N36, empties the
 * attendance tables and rs_Ygxx, and adds employees 001 and 002, so each month's summary holds two
 * rows. Single tests narrow the rights to check refusals.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/attendance/AttendanceMonth.h"
#include "core/db/TdmHRM.h"
#include "gui/attendance/TfrmKqhz.h"
#include "gui/attendance/TfrmKqjl.h"
#include "gui/attendance/TfrmKqxm.h"
#include "gui/attendance/TfrmKqyf.h"
#include "gui/attendance/TfrmXjKqhzYf.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ShortList.h"
#include "gui/shell/ModuleWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;
using test::setRights;

class tst_AttendanceWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void init();

    void entriesOpenTheWindows();
    void newMonthDialogChecksAndFormsTheKey();
    void monthsCreateLockUnlockDelete();
    void summaryColumnsAndSteps();
    void monthBoxAndListAgreeAndMonthMustExist();
    void recordEditorChecksAndDerivesTheMonth();
    void itemEditorChecksInOrder();
    void formulaEditorWritesChecksAndSaves();

private:
    void exec(const QString& sql, const QVariantMap& params = {});
    test::TempHome m_home;
};

void tst_AttendanceWindows::initTestCase()
{
    MessageBox::setHeadless(true);
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"pw"_s, &error), qPrintable(error));
}

// QVERIFY2 returns only from this helper, and a failure prints the database's error text.
void tst_AttendanceWindows::exec(const QString& sql, const QVariantMap& params)
{
    QString error;
    QVERIFY2(dmHRM().conn.exec(sql, params, &error), qPrintable(error));
}

void tst_AttendanceWindows::init()
{
    MessageBox::clearHistory();
    setRights(u"N31,N32,N33,N34,N35,N36"_s);
    // The tables are emptied each time, so counts such as rows in kq_Kqhz start from zero in every
    // test.
    for (const QString& t : {u"kq_Kqhz"_s, u"kq_Kqyf"_s, u"kq_Kqxm"_s, u"kq_Kqjl"_s, u"rs_Ygxx"_s})
        exec(u"delete from "_s + t);
    // Two employees give two summary rows per created month, so two months give 4 and one month
    // gives 2.
    exec(
        u"insert into rs_Ygxx (Yggh, Ygxm, BmID, Bmmc, Zw) values ('001', '张三', 2, '一车间', '工人')"_s);
    exec(
        u"insert into rs_Ygxx (Yggh, Ygxm, BmID, Bmmc, Zw) values ('002', '李四', 2, '一车间', '工人')"_s);
}

void tst_AttendanceWindows::entriesOpenTheWindows()
{
    // Each name must be registered with ModuleWindows, and opening it must produce a widget whose
    // objectName is that name.
    for (const QString& name : {u"TfrmKqyf"_s, u"TfrmKqhz"_s, u"TfrmKqjl"_s, u"TfrmKqxm"_s}) {
        QVERIFY(ModuleWindows::isBuilt(name));
        bool opened = false;
        // Queued before open so the modal window is answered; rejecting a dialog closes it so the
        // loop can go on.
        test::answerNextModal([&](QWidget* w) {
            opened = w && w->objectName() == name;
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        });
        ModuleWindows::open(nullptr, name);
        QVERIFY2(opened, qPrintable(name));
    }
}

void tst_AttendanceWindows::newMonthDialogChecksAndFormsTheKey()
{
    TfrmXjKqhzYf d;
    // The dialog opens on the current year and the two-digit current month.
    QCOMPARE(test::text(d, u"cbbNian"_s), QDate::currentDate().toString(u"yyyy"_s));
    QCOMPARE(test::text(d, u"cbbYue"_s), QDate::currentDate().toString(u"MM"_s));
    test::type(d, u"cbbNian"_s, QString());
    // An empty year is refused first, then an empty month, and the dialog stays Rejected until
    // both are given.
    d.saveExit();
    QCOMPARE(MessageBox::lastText(), u"请正确输入【年份】！"_s);
    QCOMPARE(MessageBox::lastCaption(), u"提示"_s);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    test::type(d, u"cbbNian"_s, u"2024"_s);
    test::type(d, u"cbbYue"_s, QString());
    d.saveExit();
    QCOMPARE(MessageBox::lastText(), u"请正确输入【月份】！"_s);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    test::type(d, u"cbbYue"_s, u"5"_s);
    d.saveExit();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The key joins the text as typed without padding: month "5" gives "2024-5", not "2024-05".
    QCOMPARE(d.monthKey(), u"2024-5"_s); // as typed
}

void tst_AttendanceWindows::monthsCreateLockUnlockDelete()
{
    TfrmKqyf w;
    w.show();
    // Queues the dialog answer and then calls addMonth, which opens the dialog.
    const auto newMonth = [&](const QString& month) {
        test::answerNextDialog<TfrmXjKqhzYf>([month](TfrmXjKqhzYf& d) {
            test::type(d, u"cbbNian"_s, u"2024"_s);
            test::type(d, u"cbbYue"_s, month);
            d.saveExit();
        });
        w.addMonth();
    };
    newMonth(u"02"_s);
    newMonth(u"03"_s);
    QVERIFY(MessageBox::history().isEmpty());
    // The list shows the newest month first, and that month becomes current.
    QCOMPARE(test::column(w.list()->view(), u"Kqyf"_s), (QStringList{u"2024-03"_s, u"2024-02"_s}));
    QCOMPARE(w.currentMonth(), u"2024-03"_s);
    QVERIFY(!test::child<QLabel>(w, u"pnlJd"_s)->isVisible());
    // A duplicate month is refused, and the count of 4 (2 months × 2 employees) shows no rows were
    // added.
    newMonth(u"03"_s);
    QCOMPARE(MessageBox::lastText(), u"要新增的月份已经存在！"_s);
    QCOMPARE(dmHRM().conn.scalar(u"select count(*) from kq_Kqhz"_s)->toInt(), 4);

    // Cancel at the confirmation leaves both months unlocked.
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    w.lockMonth();
    QCOMPARE(test::column(w.list()->view(), u"Sdzt"_s), (QStringList{u"正常"_s, u"正常"_s}));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // Ok locks only the current month, 2024-03, the first in the list.
    w.lockMonth();
    QCOMPARE(MessageBox::lastText(),
             u"您确定要锁定【2024-03】的考勤信息吗？\n锁定之后不能再修改！"_s);
    QCOMPARE(test::column(w.list()->view(), u"Sdzt"_s), (QStringList{u"锁定"_s, u"正常"_s}));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    w.unlockMonth();
    QCOMPARE(test::column(w.list()->view(), u"Sdzt"_s), (QStringList{u"正常"_s, u"正常"_s}));

    // Opening shows the summary of the selected month.
    test::answerNextDialog<TfrmKqhz>([](TfrmKqhz& s) {
        QCOMPARE(s.month(), u"2024-03"_s);
        QCOMPARE(test::column(s.grid(), u"Ssyf"_s), (QStringList{u"2024-03"_s, u"2024-03"_s}));
        s.reject();
    });
    // openMonth opens the summary for the selected month, limited to its two employee rows.
    w.openMonth();

    MessageBox::setNextAnswer(QMessageBox::Ok);
    // After Ok, the month and its two summary rows go, leaving 2024-02 and 2 rows.
    w.deleteMonth();
    QCOMPARE(MessageBox::lastText(), u"您确定要删除【2024-03】的考勤信息吗！"_s);
    QCOMPARE(test::column(w.list()->view(), u"Kqyf"_s), QStringList{u"2024-02"_s});
    QCOMPARE(dmHRM().conn.scalar(u"select count(*) from kq_Kqhz"_s)->toInt(), 2);
}

void tst_AttendanceWindows::summaryColumnsAndSteps()
{
    // Items are inserted out of Xmxh order. Sfxs 0 hides 出勤, Xskd 90 becomes the column width, and
    // the computed item's formula Kq1+Kq2 names items by Xmxh.
    exec(
        u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx, Xskd, Sfxs) values (2, '事假', '平时录入项目', 90, 1)"_s);
    exec(
        u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx, Xskd, Sfxs) values (1, '出勤', '平时录入项目', 70, 0)"_s);
    exec(
        u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx, Xskd, Sfxs, Gs) values (3, '合计', '自动计算项目', 70, 1, 'Kq1+Kq2')"_s);
    QVERIFY(createMonth(dmHRM().conn, u"2024-03"_s).ok());
    QVERIFY(createMonth(dmHRM().conn, u"2024-04"_s).ok());
    // Records for 001 in 2024-03 are 20 and 1.5, so after summing and calculating, Kq3 = 20 + 1.5
    // = 21.5.
    exec(u"insert into kq_Kqjl (Yggh, Kqxm, Xmsz, Ssyf) values ('001', '出勤', 20, '2024-03')"_s);
    exec(u"insert into kq_Kqjl (Yggh, Kqxm, Xmsz, Ssyf) values ('001', '事假', 1.5, '2024-03')"_s);

    TfrmKqhz w;
    w.show();
    QStringList captions;
    for (const GridColumnSetting& c : w.gridView()->columns())
        captions << c.caption;
    // Hidden items have no column; shown ones follow the fixed columns in number order.
    QCOMPARE(captions, (QStringList{u"所属月份"_s, u"锁定"_s, u"工号"_s, u"姓名"_s, u"性别"_s,
                                    u"所属部门"_s, u"职务"_s, u"事假"_s, u"合计"_s}));
    // Index 7 is the first item column after the seven fixed ones, with width 90 taken from item
    // 2's Xskd.
    QCOMPARE(w.gridView()->columns().at(7).width, 90);
    // With no month chosen, all 4 rows of both months show.
    QCOMPARE(w.rowCount(), 4);
    QVERIFY(w.toolButton(u"btnSjhz"_s)->isVisible());
    for (const QString& hidden : {u"btnNew"_s, u"btnDel"_s, u"btnSet"_s})
        QVERIFY(!w.toolButton(hidden) || !w.toolButton(hidden)->isVisible());

    // Summing needs a month and refuses without one.
    w.sumData();
    QCOMPARE(MessageBox::lastText(), u"请选择要汇总的考勤月份！"_s);

    w.setMonth(u"2024-03"_s);
    QCOMPARE(w.rowCount(), 2);
    // With only N33, summing gives one 限制操作 message and Kq1 stays 0; adding N34 lets it run.
    setRights(u"N33"_s);
    MessageBox::clearHistory();
    w.sumData();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::lastCaption(), u"限制操作"_s);
    QCOMPARE(dmHRM()
                 .conn.scalar(u"select Kq1 from kq_Kqhz where Yggh='001' and Ssyf='2024-03'"_s)
                 ->toDouble(),
             0.0);

    setRights(u"N33,N34"_s);
    w.sumData();
    QCOMPARE(MessageBox::lastText(), u"【2024-03】月份考勤数据汇总完成！"_s);
    w.calculateData();
    QCOMPARE(MessageBox::lastText(), u"考勤数据计算完成！"_s);
    // Selecting by RowKey makes currentValues read employee 001's row in 2024-03.
    QVERIFY(w.selectKey(
        dmHRM()
            .conn.scalar(u"select RowKey from kq_Kqhz where Yggh='001' and Ssyf='2024-03'"_s)
            .value()));
    QCOMPARE(w.currentValues().value(u"Kq3"_s).toDouble(), 21.5);

    // While the month is locked, each of the three steps is refused with lockedMonthText.
    QVERIFY(setMonthLocked(dmHRM().conn, u"2024-03"_s, true).ok());
    for (const auto step : {&TfrmKqhz::sumData, &TfrmKqhz::calculateData, &TfrmKqhz::zeroData}) {
        MessageBox::clearHistory();
        (w.*step)();
        QCOMPARE(MessageBox::lastText(), lockedMonthText());
    }
    QVERIFY(setMonthLocked(dmHRM().conn, u"2024-03"_s, false).ok());
    MessageBox::clearHistory();
    // Once unlocked, zeroing runs without a message and sets Kq3 to 0.
    w.zeroData();
    QVERIFY(MessageBox::history().isEmpty());
    QCOMPARE(dmHRM()
                 .conn.scalar(u"select Kq3 from kq_Kqhz where Yggh='001' and Ssyf='2024-03'"_s)
                 ->toDouble(),
             0.0);
}

void tst_AttendanceWindows::monthBoxAndListAgreeAndMonthMustExist()
{
    QVERIFY(createMonth(dmHRM().conn, u"2024-03"_s).ok());
    QVERIFY(createMonth(dmHRM().conn, u"2024-04"_s).ok());
    exec(
        u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx, Xskd, Sfxs) values (1, '出勤', '平时录入项目', 70, 1)"_s);
    // 2024-05 has a record but was never created as a month.
    exec(u"insert into kq_Kqjl (Yggh, Kqxm, Xmsz, Ssyf) values ('001', '出勤', 2, '2024-05')"_s);
    TfrmKqhz w;
    w.show();
    w.setMonth(u"2024-03"_s);
    QCOMPARE(w.rowCount(), 2);
    // "全部" lists every month under an empty box, and so does a find.
    test::click(w, u"btnAllRecord"_s);
    // btnAllRecord lists both months' 4 rows and empties the month box.
    QCOMPARE(w.rowCount(), 4);
    QCOMPARE(w.month(), QString());
    w.setMonth(u"2024-04"_s);
    QCOMPARE(w.rowCount(), 2);
    test::type(w, u"edtFindData"_s, u"2024-03"_s);
    // A find shows only matching rows and also empties the month box.
    test::click(w, u"RzbtnFind"_s);
    QCOMPARE(w.month(), QString());
    QCOMPARE(test::column(w.grid(), u"Ssyf"_s), (QStringList{u"2024-03"_s, u"2024-03"_s}));

    // A month typed into the box that was never created is refused before anything is written.
    w.setMonth(u"2024-05"_s);
    // Each step names the missing month and stops, and the count below confirms no summary rows
    // were made for it.
    for (const auto step : {&TfrmKqhz::sumData, &TfrmKqhz::calculateData, &TfrmKqhz::zeroData}) {
        MessageBox::clearHistory();
        (w.*step)();
        QCOMPARE(MessageBox::lastText(), u"考勤月份【2024-05】不存在，请先新增该月份！"_s);
    }
    QCOMPARE(dmHRM().conn.scalar(u"select count(*) from kq_Kqhz where Ssyf='2024-05'"_s)->toInt(),
             0);
}

void tst_AttendanceWindows::recordEditorChecksAndDerivesTheMonth()
{
    exec(u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx) values (1, '出勤', '平时录入项目')"_s);
    exec(u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx) values (2, '合计', '自动计算项目')"_s);
    TfrmKqjl w;
    w.show();
    // Queued before addRecord, which opens the editor.
    test::answerNextDialog<TfrmKqjlInfo>([](TfrmKqjlInfo& e) {
        auto* items = test::child<QComboBox>(e, u"cbbKqxm"_s);
        // Only the item of type 平时录入项目 is offered; the computed one is not.
        QCOMPARE(items->count(), 1); // calculated items are not offered
        QCOMPARE(items->itemText(0), u"出勤"_s);
        // Filled as a chosen employee would be, so the record takes the department and post from
        // it.
        EmployeeHandOver zhang;
        zhang.yggh = u"001"_s;
        zhang.ygxm = u"张三"_s;
        zhang.bmId = 2;
        zhang.bmmc = u"一车间"_s;
        zhang.zw = u"工人"_s;
        e.setEmployee(zhang);
        test::type(e, u"cbbKqxm"_s, u"出勤"_s);
        test::type(e, u"edtXmsz"_s, u"1.5"_s);
        test::type(e, u"edtKsrq"_s, u"2024-03-01"_s);
        // With only the start date set, saving is refused with the date message until edtKqrq is
        // filled.
        QVERIFY(!e.save());
        QCOMPARE(MessageBox::lastText(), u"【考勤日期】输入不正确，请重新输入！"_s);
        test::type(e, u"edtKqrq"_s, u"2024-03-31"_s);
        // saveNew saves and clears for the next record while keeping the employee.
        e.saveNew();
        QCOMPARE(MessageBox::lastText(), u"数据保存成功！"_s);
        // The employee stays for the next record; the value starts at 0 again.
        QCOMPARE(test::text(e, u"btnEdtYggh"_s), u"001"_s);
        QCOMPARE(test::text(e, u"edtXmsz"_s).toDouble(), 0.0);
        QCOMPARE(test::text(e, u"cbbKqxm"_s), QString());
        e.reject();
    });
    w.addRecord();
    // Rows come back with lower-case keys. Ssyf 2024-03 is derived from the dates, and ygzw is
    // copied from the employee's zw.
    const QList<QVariantMap> saved = test::rows(dmHRM().conn, u"select * from kq_Kqjl"_s);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().value(u"ssyf"_s).toString(), u"2024-03"_s);
    QCOMPARE(saved.first().value(u"xmsz"_s).toDouble(), 1.5);
    QCOMPARE(saved.first().value(u"ygzw"_s).toString(), u"工人"_s);
    QCOMPARE(w.rowCount(), 1);

    // Viewing needs N31 only; deleting needs N32.
    setRights(u"N31"_s);
    MessageBox::clearHistory();
    // With N31 alone, deleting is refused; after N32 is added and Ok is given, the row goes.
    w.deleteRecord();
    QCOMPARE(MessageBox::lastCaption(), u"限制操作"_s);
    setRights(u"N31,N32"_s);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    w.deleteRecord();
    QCOMPARE(MessageBox::history().last().text, u"您确定要删除当前选中的【考勤信息】记录吗？"_s);
    QCOMPARE(w.rowCount(), 0);
}

void tst_AttendanceWindows::itemEditorChecksInOrder()
{
    TfrmKqxm w;
    w.show();
    test::answerNextDialog<TfrmKqxmInfo>([](TfrmKqxmInfo& e) {
        // A new item defaults to type 平时录入项目 and width 70, with the formula button disabled.
        QCOMPARE(test::text(e, u"cbbXmlx"_s), u"平时录入项目"_s);
        QCOMPARE(test::text(e, u"edtXskd"_s), u"70"_s);
        QVERIFY(!test::child<QPushButton>(e, u"RzbtnJsgs"_s)->isEnabled());
        // Refused in check order: no number, 0 and 61 (outside 1–60), then a blank name. Each case
        // sets both fields, so only the intended check fails.
        const QList<std::tuple<QString, QString, QString>> refused{
            {QString(), u"出勤"_s, u"请正确输入“序号”！"_s},
            {u"0"_s, u"出勤"_s, u"【序号】只能时 1～60 间的整数！"_s},
            {u"61"_s, u"出勤"_s, u"【序号】只能时 1～60 间的整数！"_s},
            {u"1"_s, u"  "_s, u"请正确输入【考勤项目】！"_s}};
        for (const auto& [number, name, message] : refused) {
            test::type(e, u"edtXmxh"_s, number);
            test::type(e, u"edtKqxm"_s, name);
            QVERIFY(!e.save());
            QCOMPARE(MessageBox::lastText(), message);
        }
        // The name is trimmed and stored as 出勤.
        test::type(e, u"edtKqxm"_s, u" 出勤 "_s);
        e.saveNew();
        QCOMPARE(MessageBox::lastText(), u"数据保存成功！"_s);
        test::type(e, u"edtXmxh"_s, u"1"_s);
        test::type(e, u"edtKqxm"_s, u"事假"_s);
        QVERIFY(!e.save());
        // A number already used is refused when adding.
        QCOMPARE(MessageBox::lastText(), u"您输入的【序号】已经存在，请重新输入！"_s);
        test::type(e, u"edtXmxh"_s, u"60"_s);
        test::type(e, u"cbbXmlx"_s, u"其他"_s);
        QVERIFY(!test::child<QPushButton>(e, u"RzbtnJsgs"_s)->isEnabled());
        // Only the type 自动计算项目 enables the formula button.
        test::type(e, u"cbbXmlx"_s, u"自动计算项目"_s);
        QVERIFY(test::child<QPushButton>(e, u"RzbtnJsgs"_s)->isEnabled());
        test::answerNextDialog<TfrmKqjsgs>([](TfrmKqjsgs& f) {
            // appendItem(0) adds the first listed item as {出勤}. The shown formula uses names,
            // while the column formula uses Kq plus the item's number, so 出勤 with Xmxh 1 becomes
            // Kq1+2.
            f.appendItem(0);
            test::click(f, u"btnKey3"_s); // "+"
            test::click(f, u"btnKey1"_s); // "2"
            QCOMPARE(f.displayFormula(), u"{出勤}+2"_s);
            f.save();
        });
        e.editFormula();
        QCOMPARE(e.columnFormula(), u"Kq1+2"_s);
        // An empty width is saved as 70.
        test::type(e, u"edtXskd"_s, QString());
        e.saveNew();
        // The next item starts without a formula.
        QVERIFY(e.displayFormula().isEmpty() && e.columnFormula().isEmpty());
        e.reject();
    });
    w.addEntry();
    const QList<QVariantMap> items =
        test::rows(dmHRM().conn, u"select * from kq_Kqxm order by Xmxh"_s);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).value(u"kqxm"_s).toString(), u"出勤"_s);
    QCOMPARE(items.at(1).value(u"jsgs"_s).toString(), u"{出勤}+2"_s);
    QCOMPARE(items.at(1).value(u"gs"_s).toString(), u"Kq1+2"_s);
    QCOMPARE(items.at(1).value(u"xskd"_s).toInt(), 70);
    QCOMPARE(test::column(w.grid(), u"Xmxh"_s), (QStringList{u"1"_s, u"60"_s}));

    // Changing an item may give it another item's number.
    w.grid()->selectRow(1);
    // Editing item 60 to number 1 is saved despite the item already numbered 1, so two items end
    // up with Xmxh 1.
    test::answerNextDialog<TfrmKqxmInfo>([](TfrmKqxmInfo& e) {
        QCOMPARE(e.columnFormula(), u"Kq1+2"_s);
        test::type(e, u"edtXmxh"_s, u"1"_s);
        // Cancelling the formula editor keeps the formulas.
        test::answerNextDialog<TfrmKqjsgs>([](TfrmKqjsgs& f) {
            // Cancelling the formula editor leaves the item's formulas as they were.
            test::click(f, u"RzbtnQk"_s);
            f.reject();
        });
        e.editFormula();
        QCOMPARE(e.displayFormula(), u"{出勤}+2"_s);
        QVERIFY(e.save());
        e.reject();
    });
    w.modifyEntry();
    QCOMPARE(dmHRM().conn.scalar(u"select count(*) from kq_Kqxm where Xmxh=1"_s)->toInt(), 2);

    MessageBox::setNextAnswer(QMessageBox::Ok);
    w.deleteEntry();
    QCOMPARE(MessageBox::history().last().text, u"您确定要删除当前选中的【考勤项目】信息吗？"_s);
    // btnSx reloads the grid so it shows the one remaining item.
    test::click(w, u"btnSx"_s);
    QCOMPARE(test::column(w.grid(), u"Xmxh"_s).size(), 1);
}

void tst_AttendanceWindows::formulaEditorWritesChecksAndSaves()
{
    // 出勤 has number 3, so its column name is Kq3.
    exec(u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx) values (3, '出勤', '平时录入项目')"_s);
    TfrmKqjsgs f;
    f.show();
    // Each case pairs a formula with whether check passes silently. An unknown item, a trailing
    // operator, an extra statement and an unknown function are refused, while an unclosed trailing
    // name is dropped and passes.
    const QList<std::pair<QString, bool>> cases{
        {u"{出勤}*0.5"_s, true},
        {u"{出勤}{旷工"_s, true}, // the open tail is dropped
        {u"{旷工}+1"_s, false},
        {u"{出勤}+"_s, false},
        {u"{出勤};delete from kq_Kqhz"_s, false},
        {u"sum({出勤})"_s, false}};
    for (const auto& [formula, ok] : cases) {
        MessageBox::clearHistory();
        // The column formula is passed empty, so check works from the shown text.
        f.setFormulas(formula, QString());
        f.check();
        QCOMPARE(MessageBox::history().isEmpty(), ok);
        if (!ok) {
            QVERIFY(MessageBox::lastText().startsWith(u"公式错误："_s));
            QCOMPARE(MessageBox::lastCaption(), u"提示"_s);
            MessageBox::clearHistory();
            // A refused save shows nothing, keeps the dialog Rejected and keeps the text
            // unchanged.
            f.save(); // refused silently; the editor stays open
            QVERIFY(MessageBox::history().isEmpty());
            QCOMPARE(f.result(), int(QDialog::Rejected));
            QCOMPARE(f.displayFormula(), formula);
        }
    }
    // The reason says what and where, in the text as written.
    MessageBox::clearHistory();
    f.setFormulas(u"IIf({出勤}>3,Left({出勤}),0)"_s, QString());
    f.check();
    // The position counts characters of the text as written, starting at 1: "IIf({出勤}>3," is 11
    // characters, so Left is at 12.
    QCOMPARE(MessageBox::lastText(), u"公式错误：第 12 个字符处的“Left”不是可用的函数"_s);
    // The old engine's language passes.
    MessageBox::clearHistory();
    // IIf, Round and Mod, together with parentheses, pass the check.
    f.setFormulas(u"IIf({出勤}>3,({出勤}-3)*20,0)+Round({出勤}*0.6,2)+{出勤} Mod 2"_s, QString());
    f.check();
    QVERIFY(MessageBox::history().isEmpty());
    f.setFormulas(u"{出勤}{旷工"_s, QString());
    // The open tail is dropped, so saving is accepted and the column formula is just Kq3.
    f.save();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(f.columnFormula(), u"Kq3"_s);
}

QTEST_MAIN(tst_AttendanceWindows)
#include "tst_AttendanceWindows.moc"
