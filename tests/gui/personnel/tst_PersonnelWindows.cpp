/*
 * Checks four personnel-work modules through their browsers, their editors and the main window. A
 * Module table holds, for each module, its factories, table, rights and expected captions, so the
 * shared checks run once per module as a data-driven case. Message boxes run headless: a case sets
 * the next answer, then reads what was shown from MessageBox's history. initTestCase adds the one
 * employee 王五, whom the approver picker returns; init clears the four module tables and grants all
 * their rights.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/data/RecordWriter.h"
#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/Rights.h"
#include "gui/framework/EmployeePickers.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/TovDateEdit.h"
#include "gui/personnel/TfrmJcgl.h"
#include "gui/personnel/TfrmJcxm.h"
#include "gui/personnel/TfrmKhgl.h"
#include "gui/personnel/TfrmYgdd.h"
#include "gui/personnel/TfrmZcpd.h"
#include "gui/shell/TfrmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;
using test::setRights;

namespace {

// What one personnel-work module is made of, for the cases the four share.
struct Module
{
    // Factories rather than instances, so each case builds a fresh window it owns and deletes.
    std::function<RecordBrowser*()> browser;
    std::function<RecordEditor*()> editor;
    QString caption;
    QString table;
    // Filled with 值 plus the employee number when browserListsDeletesAndSets inserts its rows.
    QString requiredColumn; // a column every row of the test has
    // The right that opens the module; editRight is the one needed to delete or save.
    QString viewRight;
    QString editRight;
    QString menuEntry;    // the main window's entry
    QString sideEntry;    // and its side-bar item
    QStringList settings; // the entries of "设置"; empty: "表格设置" and a catalogue button
};

const QList<Module>& modules()
{
    // Built once on first call; the position of each module is the row index the data-driven case
    // fetches. Only the rewards module has an empty settings list.
    static const QList<Module> all = {
        {[] { return new TfrmKhgl; },
         [] { return new TfrmKhglInfo; },
         u"考核管理"_s,
         u"rs_Khxx"_s,
         u"Khxm"_s,
         u"N03"_s,
         u"N04"_s,
         u"mniKhgl"_s,
         u"sbiKhgl"_s,
         {u"考核选项设置(&I)"_s, u"表格显示项设置(&G)"_s}},
        {[] { return new TfrmZcpd; },
         [] { return new TfrmZcpdInfo; },
         u"职称评定"_s,
         u"rs_Zcpd"_s,
         u"Qdzc"_s,
         u"N05"_s,
         u"N06"_s,
         u"mniZcpd"_s,
         u"sbiZcpd"_s,
         {u"职称评定选项设置(&I)"_s, u"表格显示项设置(&G)"_s}},
        {[] { return new TfrmJcgl; },
         [] { return new TfrmJcglInfo; },
         u"奖惩管理"_s,
         u"rs_Jcxx"_s,
         u"Jcxm"_s,
         u"N07"_s,
         u"N08"_s,
         u"mniJcgl"_s,
         u"sbiJcgl"_s,
         {}},
        {[] { return new TfrmYgdd; },
         [] { return new TfrmYgddInfo; },
         u"员工调动管理"_s,
         u"rs_Ygdd"_s,
         u"Ddlx"_s,
         u"N09"_s,
         u"N10"_s,
         u"mniYgdd"_s,
         u"sbiYgdd"_s,
         {u"调动类型设置(&L)"_s, u"表格显示项设置(&G)"_s}},
    };
    return all;
}

// The hand-over the editors take through setEmployee; its department 一车间 is what an assessment
// saves as bmmc.
EmployeeHandOver zhang()
{
    EmployeeHandOver e;
    e.yggh = u"001"_s;
    e.ygxm = u"张三"_s;
    e.ygxb = u"男"_s;
    e.bmId = 2;
    e.bmmc = u"一车间"_s;
    e.zw = u"工人"_s;
    return e;
}

// Ordered so that the first row saved comes first; RowKey by default, or a table's own key where
// given.
QList<QVariantMap> rows(const QString& table, const QString& order = u"RowKey"_s)
{
    return test::rows(dmHRM().conn, u"select * from "_s + table + u" order by "_s + order);
}

// The argument is appended after "from", so a where clause may follow the table name, as
// catalogueNeedsTheRewardsRight does.
int count(const QString& table)
{
    return dmHRM().conn.scalar(u"select count(*) from "_s + table)->toInt();
}

QLineEdit* line(const RecordEditor& e, const QString& name)
{
    return e.control<QLineEdit>(name);
}

QComboBox* combo(const RecordEditor& e, const QString& name)
{
    return e.control<QComboBox>(name);
}

} // namespace

class tst_PersonnelWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void init();

    void browserListsDeletesAndSets_data();
    void browserListsDeletesAndSets();
    void mainWindowOpensWithTheViewRight();
    void assessmentChecksAndMonth();
    void titleEvaluationSavesWithAssessmentWording();
    void rewardFollowsCatalogueAndSignRule();
    void rewardRefusesAnAmountThatIsNoNumber();
    void catalogueNeedsTheRewardsRight();

private:
    test::TempHome m_home;
};

void tst_PersonnelWindows::initTestCase()
{
    MessageBox::setHeadless(true);
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"pw"_s, &error), qPrintable(error));
    // The single employee the approver picker in rewardFollowsCatalogueAndSignRule finds.
    QVERIFY(RecordWriter::insert(dmHRM().conn, u"rs_Ygxx"_s,
                                 {{u"Yggh"_s, u"007"_s},
                                  {u"Ygxm"_s, u"王五"_s},
                                  {u"BmID"_s, 4},
                                  {u"Bmmc"_s, u"办公室"_s},
                                  {u"Zw"_s, u"主任"_s}}));
}

void tst_PersonnelWindows::init()
{
    MessageBox::clearHistory();
    // All four modules' rights; a case narrows them with setRights to test a refusal.
    setRights(u"N03,N04,N05,N06,N07,N08,N09,N10"_s);
    for (const Module& m : modules())
        QVERIFY(dmHRM().conn.exec(u"delete from "_s + m.table));
}

void tst_PersonnelWindows::browserListsDeletesAndSets_data()
{
    // One row per module, named by its table.
    QTest::addColumn<int>("module");
    for (int i = 0; i < modules().size(); ++i)
        QTest::newRow(qPrintable(modules().at(i).table)) << i;
}

void tst_PersonnelWindows::browserListsDeletesAndSets()
{
    QFETCH(int, module);
    const Module& m = modules().at(module);
    // Three rows, with 002 marked as having left.
    for (const auto& [yggh, left] :
         {std::pair{u"001"_s, false}, std::pair{u"002"_s, true}, std::pair{u"003"_s, false}})
        QVERIFY(RecordWriter::insert(
            dmHRM().conn, m.table,
            {{u"Yggh"_s, yggh}, {m.requiredColumn, u"值"_s + yggh}, {u"LzFlag"_s, left}}));

    std::unique_ptr<RecordBrowser> w(m.browser());
    w->show();
    QCOMPARE(w->windowTitle(), m.caption);
    // By default only the serving 001 and 003 are listed, in reverse of insertion.
    QCOMPARE(test::column(w->grid(), u"Yggh"_s), (QStringList{u"003"_s, u"001"_s}));
    auto* box = w->findChild<QCheckBox*>(u"chkLzFlag"_s);
    QVERIFY(box->text().startsWith(u"查看离职人员"_s));
    // The status label quotes the box's own text.
    QVERIFY(w->findChild<QLabel*>(u"stspn1"_s)->text().contains(u"“"_s + box->text() + u"”"_s));
    // Checking the box lists only those who left; the second click restores the default list.
    box->click();
    QCOMPARE(test::column(w->grid(), u"Yggh"_s), QStringList{u"002"_s});
    box->click();

    // The declarations name real columns and a grid key that has columns.
    const TableDef* def = schema::findTable(m.table);
    QCOMPARE(w->config().findFields.first().caption, u"员工工号"_s);
    for (const FindField& f : w->config().findFields)
        QVERIFY2(def->hasColumn(f.column), qPrintable(f.column));
    for (const EditorField& f : std::unique_ptr<RecordEditor>(m.editor())->config().fields)
        QVERIFY2(f.column.isEmpty() || def->hasColumn(f.column), qPrintable(f.column));
    QVERIFY(!w->gridView()->columns().isEmpty());

    // "设置" takes the place of "表格设置", except beside the rewards' catalogue.
    QToolButton* set = w->toolButton(u"btnSetMenu"_s);
    // Each module shows either the plain btnSet or the btnSetMenu, and only the module without
    // settings entries has btnJcxm.
    QCOMPARE(w->toolButton(u"btnSet"_s)->isVisibleTo(w.get()), m.settings.isEmpty());
    QCOMPARE(set != nullptr, !m.settings.isEmpty());
    QCOMPARE(w->toolButton(u"btnJcxm"_s) != nullptr, m.settings.isEmpty());
    if (set) {
        QStringList entries;
        for (QAction* a : set->menu()->actions())
            entries << a->text();
        QCOMPARE(entries, m.settings);
    }
    QVERIFY(w->toolButton(u"btnPrint"_s)->isVisibleTo(w.get()));
    // Opening the window and these checks must not have shown any message.
    QVERIFY(MessageBox::history().isEmpty());

    // Deleting needs the edit right, then asks with No as the default.
    setRights(m.viewRight);
    w->deleteRecord();
    QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
    QCOMPARE(MessageBox::history().size(), 1);
    setRights(m.viewRight + u","_s + m.editRight);
    MessageBox::setNextAnswer(QMessageBox::No);
    // A No keeps all 3 rows; a Yes deletes the selected row, and since only 001 remains, that row
    // was 003.
    w->deleteRecord();
    const MessageBox::Shown question = MessageBox::history().last();
    QCOMPARE(question.text, u"您确定要删除选中信息吗？"_s);
    QCOMPARE(question.caption, u"提示"_s);
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.defaultButton, QMessageBox::No);
    QCOMPARE(count(m.table), 3);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    w->deleteRecord();
    QCOMPARE(count(m.table), 2);
    QCOMPARE(test::column(w->grid(), u"Yggh"_s), QStringList{u"001"_s});
}

void tst_PersonnelWindows::mainWindowOpensWithTheViewRight()
{
    TfrmMain main;
    main.setReminderOpener({});
    main.show();
    for (const Module& m : modules()) {
        // Each module opens both from the menu action and from the side bar, and each path checks
        // the view right.
        for (bool side : {false, true}) {
            const auto trigger = [&] {
                if (side)
                    main.sideButton(m.sideEntry)->click();
                else
                    main.entryAction(m.menuEntry)->trigger();
            };
            // The edit right alone does not open the window.
            setRights(m.editRight);
            MessageBox::clearHistory();
            trigger();
            QCOMPARE(MessageBox::lastText(), NoRightsText.toString());

            setRights(m.viewRight);
            QString opened;
            // The module window opens modally; the answer records its title and closes it, so that
            // trigger returns.
            test::answerNextModal([&opened](QWidget* w) {
                opened = w ? w->windowTitle() : QString();
                if (w)
                    w->close();
            });
            trigger();
            QCOMPARE(opened, m.caption);
        }
    }
}

void tst_PersonnelWindows::assessmentChecksAndMonth()
{
    TfrmKhglInfo e;
    e.show();
    QCOMPARE(e.windowTitle(), u"考核信息编辑"_s);
    // The edit right is checked before any field.
    setRights(u"N03"_s);
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
    setRights(u"N03,N04"_s);

    // Each step fixes the previous failure, so the next check in order shows its own message,
    // always under caption 错误.
    const QList<std::pair<std::function<void()>, QString>> steps = {
        {[] {}, u"请正确选择要添加考核信息的员工！"_s},
        {[&] { e.setEmployee(zhang()); }, u"请正确选择“考核项目”！"_s},
        {[&] { combo(e, u"cbbKhxm"_s)->setEditText(u" 年度考核 "_s); },
         u"请正确输入“考核日期”！"_s},
    };
    for (const auto& [step, message] : steps) {
        step();
        MessageBox::clearHistory();
        QVERIFY(!e.save());
        QCOMPARE(MessageBox::lastText(), message);
        QCOMPARE(MessageBox::lastCaption(), u"错误"_s);
    }
    // The last failing check leaves focus in the date's line edit.
    QCOMPARE(e.focusWidget(), e.control<TovDateEdit>(u"edtKhrq"_s)->edit());
    QCOMPARE(count(u"rs_Khxx"_s), 0);

    e.control<TovDateEdit>(u"edtKhrq"_s)->setText(u"2024-03-15"_s);
    line(e, u"edtKhfz"_s)->setText(u"95"_s);
    line(e, u"edtPjr"_s)->setText(u"李四"_s);
    e.control<QPlainTextEdit>(u"mmoKhpj"_s)->setPlainText(u"优秀"_s);
    // saveNew saves, then keeps the editor open for another entry for the same employee.
    e.saveNew();
    QCOMPARE(MessageBox::lastText(), u"数据保存成功！"_s);
    const QVariantMap saved = rows(u"rs_Khxx"_s).value(0);
    // The item is stored trimmed, and the month ssyf is taken from 2024-03-15 as 2024-03.
    QCOMPARE(saved.value(u"khxm"_s).toString(), u"年度考核"_s);
    QCOMPARE(saved.value(u"ssyf"_s).toString(), u"2024-03"_s);
    QCOMPARE(saved.value(u"khfz"_s).toString(), u"95"_s);
    QCOMPARE(saved.value(u"bmmc"_s).toString(), u"一车间"_s);

    // The next assessment starts empty for the same employee.
    QCOMPARE(e.mode(), EditorMode::New);
    QVERIFY(combo(e, u"cbbKhxm"_s)->currentText().isEmpty());
    QVERIFY(line(e, u"edtKhfz"_s)->text().isEmpty());
    QVERIFY(line(e, u"edtPjr"_s)->text().isEmpty());
    QVERIFY(e.control<QPlainTextEdit>(u"mmoKhpj"_s)->toPlainText().isEmpty());
    // An empty TovDateEdit reads 0000-00-00.
    QCOMPARE(e.control<TovDateEdit>(u"edtKhrq"_s)->text(), u"0000-00-00"_s);
    QCOMPARE(line(e, u"btnEdtYggh"_s)->text(), u"001"_s);
}

void tst_PersonnelWindows::titleEvaluationSavesWithAssessmentWording()
{
    TfrmZcpdInfo e;
    e.show();
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), u"请正确选择要添加考核信息的员工！"_s);
    e.setEmployee(zhang());
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), u"请正确选择“取得职称”！"_s);
    QVERIFY(combo(e, u"cbbQdzc"_s)->count() > 0); // from dm_Zc
    combo(e, u"cbbQdzc"_s)->setEditText(u" 工程师 "_s);
    combo(e, u"cbbXcsbzc"_s)->setEditText(u"高级工程师"_s);
    e.control<TovDateEdit>(u"edtXcsbsj"_s)->setText(u"2027-06-30"_s);
    QVERIFY(e.save());
    // The title is stored trimmed, and the obtained date, left empty, is stored as null.
    const QVariantMap saved = rows(u"rs_Zcpd"_s, u"pdID"_s).value(0);
    QCOMPARE(saved.value(u"qdzc"_s).toString(), u"工程师"_s);
    QCOMPARE(saved.value(u"xcsbzc"_s).toString(), u"高级工程师"_s);
    QCOMPARE(saved.value(u"xcsbsj"_s).toDate(), QDate(2027, 6, 30));
    QVERIFY(saved.value(u"qdsj"_s).isNull());
}

void tst_PersonnelWindows::rewardFollowsCatalogueAndSignRule()
{
    TfrmJcglInfo e;
    e.show();
    e.setEmployee(zhang());
    QCOMPARE(line(e, u"edtJcje"_s)->text(), u"0"_s);
    // Two decimals at most can be typed.
    int at = 0;
    QString typed = u"1.234"_s;
    // The validator rejects a third decimal.
    QCOMPARE(line(e, u"edtJcje"_s)->validator()->validate(typed, at), QValidator::Invalid);

    // A catalogue item brings its kind and amount; a typed item that names none changes nothing.
    QComboBox* item = combo(e, u"cbbJcxm"_s);
    // Choosing 迟到 fills 惩罚 and −20 from the catalogue; a typed free item then leaves the amount as
    // it was.
    item->setCurrentIndex(item->findText(u"迟到"_s));
    QCOMPARE(combo(e, u"cbbJclx"_s)->currentText(), u"惩罚"_s);
    QCOMPARE(line(e, u"edtJcje"_s)->text(), u"-20"_s);
    item->setEditText(u"自拟项目"_s);
    QCOMPARE(line(e, u"edtJcje"_s)->text(), u"-20"_s);
    // The item is set back to 迟到 for the save below.
    item->setCurrentIndex(item->findText(u"迟到"_s));

    // The approver is picked among the serving employees.
    test::answerNextDialog<TfrmYgxxList>(
        [](TfrmYgxxList& picker) { test::click(picker, u"btnSelect"_s); });
    e.findChild<QAction*>(u"actbtnEdtPzr"_s)->trigger();
    QCOMPARE(line(e, u"btnEdtPzr"_s)->text(), u"王五"_s);
    QCOMPARE(line(e, u"edtPzbm"_s)->text(), u"办公室"_s);

    MessageBox::clearHistory();
    e.saveNew();
    QCOMPARE(MessageBox::lastText(), u"数据保存成功！"_s);
    // After saveNew the amount resets to 0.00 and the approver is cleared, while the employee
    // stays.
    QCOMPARE(line(e, u"edtJcje"_s)->text(), u"0.00"_s);
    QVERIFY(line(e, u"btnEdtPzr"_s)->text().isEmpty());
    QVERIFY(line(e, u"edtPzbm"_s)->text().isEmpty());
    QCOMPARE(line(e, u"edtYgxm"_s)->text(), u"张三"_s);

    // A penalty typed positive and a reward typed negative are stored by their kind.
    for (const auto& [kind, amount] : {std::pair{u"惩罚"_s, u"200"_s}, {u"奖励"_s, u"-200"_s}}) {
        item->setEditText(u"奖金"_s);
        combo(e, u"cbbJclx"_s)->setEditText(kind);
        line(e, u"edtJcje"_s)->setText(amount);
        e.saveNew();
    }
    QStringList stored;
    for (const QVariantMap& r : rows(u"rs_Jcxx"_s, u"JcID"_s))
        stored << r.value(u"jcxm"_s).toString() + r.value(u"jcje"_s).toString() +
                      r.value(u"pzr"_s).toString();
    // In JcID order: 迟到 with its approver, then 奖金 −200 from the penalty typed 200, then 奖金 200
    // from the reward typed −200, both without an approver since the reset.
    QCOMPARE(stored, (QStringList{u"迟到-20王五"_s, u"奖金-200"_s, u"奖金200"_s}));
}

void tst_PersonnelWindows::rewardRefusesAnAmountThatIsNoNumber()
{
    TfrmJcglInfo e;
    e.show();
    e.setEmployee(zhang());
    combo(e, u"cbbJcxm"_s)->setEditText(u"奖金"_s);
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), u"请正确选择/输入“奖惩类型”！"_s);
    combo(e, u"cbbJclx"_s)->setEditText(u"奖励"_s);
    for (const QString& typed : {u"两百"_s, u"-"_s}) {
        // setText bypasses the validator, so the save's own number check is reached, and it puts
        // focus back on the amount.
        line(e, u"edtJcje"_s)->setText(typed); // pasted past the validator
        MessageBox::clearHistory();
        QVERIFY(!e.save());
        QCOMPARE(MessageBox::lastText(), u"“奖惩金额”必须是数字！"_s);
        QCOMPARE(MessageBox::lastCaption(), u"错误"_s);
        QCOMPARE(e.focusWidget(), e.control(u"edtJcje"_s));
    }
    QCOMPARE(count(u"rs_Jcxx"_s), 0);
    // A blank amount is nothing.
    line(e, u"edtJcje"_s)->clear();
    QVERIFY(e.save());
    QCOMPARE(rows(u"rs_Jcxx"_s).value(0).value(u"jcje"_s).toDouble(), 0.0);
}

void tst_PersonnelWindows::catalogueNeedsTheRewardsRight()
{
    // The catalogue's starting rows are counted, so the checks do not depend on its seeded
    // content.
    const int items = count(u"dm_Jcxm"_s);
    // The rewards window opens the catalogue for anyone who sees the rewards.
    setRights(u"N07"_s);
    TfrmJcgl rewards;
    test::answerNextDialog<TfrmJcxm>([](TfrmJcxm& w) { w.reject(); });
    rewards.toolButton(u"btnJcxm"_s)->click();

    TfrmJcxm w;
    QCOMPARE(w.windowTitle(), u"奖惩项目设置"_s);
    QCOMPARE(w.model()->rowCount(), items);
    // Without N08, both editor modes and deleting are refused, each with a single box.
    for (EditorMode mode : {EditorMode::New, EditorMode::Edit}) {
        MessageBox::clearHistory();
        QVERIFY(!w.createEditor(mode));
        QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
    }
    MessageBox::clearHistory();
    w.deleteEntry();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::lastText(), NoRightsText.toString());

    setRights(u"N07,N08"_s);
    // The test owns the editor; it is destroyed before the row count is checked.
    std::unique_ptr<RecordEditor> e(w.createEditor(EditorMode::New));
    QVERIFY(e);
    e->show();
    QCOMPARE(e->windowTitle(), u"奖惩项目信息编辑"_s);
    QCOMPARE(line(*e, u"edtJcje"_s)->text(), u"0.00"_s);
    QVERIFY(!e->save());
    QCOMPARE(MessageBox::lastText(), u"请正确输入“奖惩项目”！"_s);
    line(*e, u"edtJcxm"_s)->setText(u"违规操作"_s);
    QVERIFY(!e->save());
    QCOMPARE(MessageBox::lastText(), u"请正确选择“奖惩类型”！"_s);
    combo(*e, u"cbbJclx"_s)->setCurrentIndex(combo(*e, u"cbbJclx"_s)->findText(u"惩罚"_s));
    line(*e, u"edtJcje"_s)->setText(u"50"_s);
    e->saveNew();
    QCOMPARE(MessageBox::lastText(), u"数据保存成功！"_s);
    QVERIFY(line(*e, u"edtJcxm"_s)->text().isEmpty());
    QVERIFY(combo(*e, u"cbbJclx"_s)->currentText().isEmpty());
    QCOMPARE(line(*e, u"edtJcje"_s)->text(), u"0.00"_s);
    e.reset();
    QCOMPARE(w.model()->rowCount(), items + 1);
    // A penalty of 50 is stored as −50, and the new entry becomes current.
    QCOMPARE(w.currentValues().value(u"Jcje"_s).toDouble(), -50.0);

    // Deleting asks with No as the default; a No keeps the entry, and a Yes removes the current
    // one, the new entry.
    MessageBox::setNextAnswer(QMessageBox::No);
    w.deleteEntry();
    QCOMPARE(MessageBox::history().last().defaultButton, QMessageBox::No);
    QCOMPARE(count(u"dm_Jcxm"_s), items + 1);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    w.deleteEntry();
    QCOMPARE(count(u"dm_Jcxm where Jcxm='违规操作'"_s), 0);
    QCOMPARE(w.model()->rowCount(), items);
}

QTEST_MAIN(tst_PersonnelWindows)
#include "tst_PersonnelWindows.moc"
