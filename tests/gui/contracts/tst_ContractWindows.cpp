/*
 * Drives the contract windows headlessly against a freshly created database, and checks right
 * checks, validation messages, stored rows and tool bars. MessageBox is switched to headless mode
 * once, so every message lands in a history the tests read back, and questions are answered
 * through setNextAnswer or take their default. Before each test, init empties the three contract
 * tables, resets the rights to N11,N12 and fixes the clock at 2025-03-04 09:00. After each test,
 * cleanup resets the file opener and the clock. Tests that need a contract create it through
 * newContract, the same editor path an operator uses, so they start with one rs_Htxx row.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"
#include "core/platform/Clock.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/Rights.h"
#include "gui/contracts/AssociatedFileOpener.h"
#include "gui/contracts/TfrmBxxx.h"
#include "gui/contracts/TfrmHtlx.h"
#include "gui/contracts/TfrmHtxq.h"
#include "gui/contracts/TfrmHtxx.h"
#include "gui/contracts/TfrmYgzzxx.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/shell/TfrmMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;
using test::setRights;

namespace {

// Employee handed to setEmployee in every contract; its number 001 is what the saved row's yggh is
// compared with, and the rows inserted by hand in deletesNeedTheEditRight reuse it.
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

// Reads a query result as maps from the shared connection; the tests look columns up in lower
// case, e.g. 'htzt', even when the query spells them 'Htzt'.
QList<QVariantMap> rows(const QString& sql)
{
    return test::rows(dmHRM().conn, sql);
}

// Counts a table's rows straight from the database, so a save or delete is checked where it lands
// and not only in the window.
int count(const QString& table)
{
    return dmHRM().conn.scalar(u"select count(*) from "_s + table)->toInt();
}

// Collects the object names of the widgets behind the visible tool-bar actions, in tool-bar order,
// so hidden buttons drop out and the order itself is compared.
QStringList toolNames(RecordBrowser& b)
{
    QStringList names;
    for (QAction* a : b.toolBar()->actions()) {
        if (a->isVisible())
            names << b.toolBar()->widgetForAction(a)->objectName();
    }
    return names;
}

} // namespace

// Qt Test runs initTestCase once, then init, each test slot in declaration order and cleanup, and
// finally cleanupTestCase, which closes the database.
class tst_ContractWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void init();
    void cleanup();

    void mainWindowOpensTheModules();
    void windowsDeclareRealColumns();
    void contractEditorSavesStateAndType();
    void stateButtonsAskAndRefuse();
    void confirmationShowsInItsList();
    void renewalStartsFromTheContract();
    void deletesNeedTheEditRight();
    void associatedFileOpensOnlyDocuments();
    void contractTypes();

private:
    QVariant newContract(bool confirmed, const QString& name = u"劳动合同"_s);
    // Temporary home for the run; associatedFileOpensOnlyDocuments creates its files under it.
    test::TempHome m_home;
};

void tst_ContractWindows::initTestCase()
{
    // Every test reads lastText and history, which rely on messages being recorded instead of
    // shown.
    MessageBox::setHeadless(true);
    QString error;
    // The database is created once for all tests; on failure the returned error text becomes the
    // failure message.
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"pw"_s, &error), qPrintable(error));
}

void tst_ContractWindows::init()
{
    MessageBox::clearHistory();
    // Rights are reset before every test because many tests narrow them to N11, N13 or N01 and do
    // not restore them.
    setRights(u"N11,N12"_s);
    // Only rs_Htxx, rs_Htzz and rs_Htxq are emptied; dm_Htlx keeps its rows between tests, which
    // is why contractTypes counts types instead of assuming a number.
    for (const char* table : {"rs_Htxx", "rs_Htzz", "rs_Htxq"})
        QVERIFY(dmHRM().conn.exec(u"delete from "_s + QString::fromLatin1(table)));
    // The fixed clock makes the confirmation date come out as 2025-03-04 in
    // confirmationShowsInItsList.
    Clock::setFixed(QDateTime(QDate(2025, 3, 4), QTime(9, 0)));
}

void tst_ContractWindows::cleanup()
{
    // Passing empty values resets the opener installed by associatedFileOpensOnlyDocuments and the
    // fixed clock, so neither carries into the next test.
    AssociatedFileOpener::setOpener({});
    Clock::setFixed({});
}

// A contract saved through the editor, as the operator would.
QVariant tst_ContractWindows::newContract(bool confirmed, const QString& name)
{
    TfrmHtxxEdit e;
    e.setMode(EditorMode::New);
    e.show();
    e.setEmployee(zhang());
    test::type(e, u"edtHtmc"_s, name);
    test::type(e, u"edtHtqx"_s, u"24"_s);
    test::type(e, u"edtQyrq"_s, u"2024-01-02"_s);
    test::type(e, u"edtDqrq"_s, u"2026-01-01"_s);
    // Index 0 of cbbSfzz is '是' and index 1 is '否' (see contractEditorSavesStateAndType); an
    // unconfirmed contract is stored in state '试用'.
    e.control<QComboBox>(u"cbbSfzz"_s)->setCurrentIndex(confirmed ? 0 : 1);
    // A failed save is only logged with the message text; the caller still receives lastSavedKey,
    // and later comparisons show the problem.
    if (!e.save())
        qWarning() << MessageBox::lastText();
    return e.lastSavedKey();
}

void tst_ContractWindows::mainWindowOpensTheModules()
{
    TfrmMain w;
    w.setReminderOpener({});
    w.show();
    // Each entry is tried twice: with only N01 it must be refused with the no-rights text, and
    // with its own right it must open a modal with the expected title and raise no message.
    for (const auto& [entry, right, caption] :
         {std::tuple{u"mniHtxx"_s, u"N11"_s, u"合同信息管理"_s},
          std::tuple{u"mniBxxx"_s, u"N13"_s, u"员工保险信息管理"_s}}) {
        setRights(u"N01"_s);
        MessageBox::clearHistory();
        w.entryAction(entry)->trigger();
        QCOMPARE(MessageBox::lastText(), NoRightsText.toString());

        setRights(right);
        MessageBox::clearHistory();
        QString shown;
        // The callback receives the next modal, or null if none opened; it keeps the title and
        // closes the modal.
        test::answerNextModal([&shown](QWidget* modal) {
            shown = modal ? modal->windowTitle() : QString();
            if (modal)
                modal->close();
        });
        w.entryAction(entry)->trigger();
        QCOMPARE(shown, caption);
        QVERIFY(MessageBox::history().isEmpty());
    }
}

void tst_ContractWindows::windowsDeclareRealColumns()
{
    // Find fields and editor fields name real columns, and every grid key has columns.
    std::unique_ptr<RecordBrowser> browsers[] = {
        std::make_unique<TfrmHtxx>(), std::make_unique<TfrmHtxq>(), std::make_unique<TfrmYgzzxx>(),
        std::make_unique<TfrmBxxx>()};
    for (auto& b : browsers) {
        b->show();
        // findTable gives null for a table the schema does not know; the check on the next line
        // stops before def is used.
        const TableDef* def = schema::findTable(b->config().table);
        QVERIFY(def);
        for (const FindField& f : b->config().findFields)
            QVERIFY2(def->hasColumn(f.column), qPrintable(f.column));
        // An empty column list means the grid key produced no columns; the key is printed on
        // failure.
        QVERIFY2(!b->gridView()->columns().isEmpty(), qPrintable(b->config().gridKey));
        // Showing a browser must raise no message at all; the last one is printed if it does.
        QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::lastText()));
    }
    // Editor configs are checked without opening the editors; a field with an empty column is
    // skipped.
    for (const EditorConfig& c : {TfrmHtxxEdit::config(), TfrmHtxqInfo::config(),
                                  TfrmBxxxInfo::config(), TfrmHtlxInfo::config()}) {
        const TableDef* def = schema::findTable(c.table);
        for (const EditorField& f : c.fields)
            QVERIFY2(f.column.isEmpty() || def->hasColumn(f.column), qPrintable(f.column));
    }

    // The contract window's tool bar, in its order; the lists have no add or change.
    TfrmHtxx h;
    QCOMPARE(toolNames(h), (QStringList{u"btnHelp"_s, u"btnHtlx"_s, u"btnSet"_s, u"btnNew"_s,
                                        u"btnModif"_s, u"btnDel"_s, u"btnFind"_s, u"btnAllRecord"_s,
                                        u"btnZz"_s, u"btnZwsy"_s, u"btnXq"_s, u"btnJc"_s,
                                        u"btnHf"_s, u"btnExport"_s, u"btnPrint"_s, u"btnExit"_s}));
    TfrmHtxq q;
    QCOMPARE(toolNames(q), (QStringList{u"btnHelp"_s, u"btnDel"_s, u"btnFind"_s, u"btnAllRecord"_s,
                                        u"btnExport"_s, u"btnPrint"_s, u"btnSet"_s, u"btnExit"_s}));
}

void tst_ContractWindows::contractEditorSavesStateAndType()
{
    TfrmHtxxEdit e;
    e.setMode(EditorMode::New);
    e.show();
    // A new editor: numbers at 0, "是否转正" at "是".
    QCOMPARE(test::text(e, u"edtSyqx"_s), u"0"_s);
    QCOMPARE(test::text(e, u"edtZzhjbgz"_s), u"0"_s);
    QCOMPARE(test::text(e, u"cbbSfzz"_s), u"是"_s);
    // Validation runs in a fixed order: the employee is checked before the contract name, so each
    // message appears only once the earlier field is filled.
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), u"请正确选择要签约员工！"_s);
    e.setEmployee(zhang());
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), u"请正确输入“合同名称”！"_s);
    QCOMPARE(MessageBox::lastCaption(), u"错误"_s);

    // A type names the unnamed contract and gives its term attribute; a name is kept.
    auto* type = e.control<QComboBox>(u"cbbHtlx"_s);
    // findText returns -1 for a type missing from dm_Htlx, so these lines need both types in the
    // created database.
    type->setCurrentIndex(type->findText(u"无固定期限劳动合同"_s));
    QCOMPARE(test::text(e, u"edtHtmc"_s), u"无固定期限劳动合同"_s);
    QCOMPARE(test::text(e, u"cbbYwqx"_s), u"无期限"_s);
    type->setCurrentIndex(type->findText(u"劳务合同"_s));
    QCOMPARE(test::text(e, u"edtHtmc"_s), u"无固定期限劳动合同"_s);
    // The second type's term attribute replaces the first one's, while the name stays because it
    // is no longer empty.
    QCOMPARE(test::text(e, u"cbbYwqx"_s), u"有期限"_s);

    e.control<QComboBox>(u"cbbSfzz"_s)->setCurrentIndex(1);
    // A base of -3000 is stored as 3000.0, and a cleared edtSyqx does not block the save.
    test::type(e, u"edtSyqjbgz"_s, u"-3000"_s);
    test::type(e, u"edtSyqx"_s, u""_s);
    QVERIFY(e.save());
    QCOMPARE(MessageBox::lastText(), u"数据保存成功！"_s);
    QVariantMap row = rows(u"select * from rs_Htxx"_s).value(0);
    // With cbbSfzz at '否' the row is saved with state '试用' and sfzz false; state and flag are kept
    // apart, which the edit below relies on.
    QCOMPARE(row.value(u"htzt"_s).toString(), u"试用"_s);
    QCOMPARE(row.value(u"sfzz"_s).toBool(), false);
    QCOMPARE(row.value(u"syqjbgz"_s).toDouble(), 3000.0);
    QCOMPARE(row.value(u"yggh"_s).toString(), u"001"_s);

    // "保存新增": the employee and the "否" stay, the rest starts again.
    e.saveNew();
    QCOMPARE(test::text(e, u"btnEdtYggh"_s), u"001"_s);
    QCOMPARE(test::text(e, u"cbbSfzz"_s), u"否"_s);
    QCOMPARE(test::text(e, u"edtHtmc"_s), QString());
    QCOMPARE(test::text(e, u"edtSyqjbgz"_s), u"0"_s);

    // Changed in the editor, "是否转正" changes the flag but not the state.
    TfrmHtxxEdit edit;
    // Reopened by the htid of the row just saved.
    edit.setMode(EditorMode::Edit, row.value(u"htid"_s));
    edit.show();
    QCOMPARE(test::text(edit, u"cbbSfzz"_s), u"否"_s);
    edit.control<QComboBox>(u"cbbSfzz"_s)->setCurrentIndex(0);
    QVERIFY(edit.save());
    row = rows(u"select * from rs_Htxx"_s).value(0);
    QCOMPARE(row.value(u"htzt"_s).toString(), u"试用"_s);
    QCOMPARE(row.value(u"sfzz"_s).toBool(), true);
}

void tst_ContractWindows::stateButtonsAskAndRefuse()
{
    const QVariant key = newContract(false);
    TfrmHtxx w;
    w.show();
    // Reads htzt followed by '+' or '-' for sfzz, so one string covers both columns; with one row,
    // value(0) is the contract under test.
    const auto state = [&] {
        const QVariantMap r = rows(u"select Htzt, Sfzz from rs_Htxx"_s).value(0);
        return r.value(u"htzt"_s).toString() + (r.value(u"sfzz"_s).toBool() ? u"+"_s : u"-"_s);
    };
    QCOMPARE(state(), u"试用-"_s);

    // Without the edit right nothing is asked.
    setRights(u"N11"_s);
    MessageBox::clearHistory();
    // act bypasses the button and tests the right check directly; exactly one message, the
    // refusal, is raised.
    w.act(ContractAction::Confirm);
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
    setRights(u"N11,N12"_s);

    // "No" (the default) leaves it; "Yes" confirms and records the confirmation.
    MessageBox::clearHistory();
    // The click goes through the tool button; the question's text, default button and icon are
    // read from the first history entry.
    QVERIFY(test::click(w, u"btnZz"_s));
    QCOMPARE(MessageBox::history().value(0).text, u"您确定要将选中的合同进行“转正”操作吗？"_s);
    QCOMPARE(MessageBox::history().value(0).defaultButton, QMessageBox::No);
    QCOMPARE(MessageBox::history().value(0).icon, QMessageBox::Information);
    QCOMPARE(state(), u"试用-"_s);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    w.act(ContractAction::Confirm);
    QCOMPARE(state(), u"生效+"_s);
    // Confirming writes one rs_Htzz row besides changing the state.
    QCOMPARE(count(u"rs_Htzz"_s), 1);
    QCOMPARE(test::column(w.grid(), u"Htzt"_s), QStringList{u"生效"_s}); // shown at once

    // A second confirmation is refused before any question.
    MessageBox::clearHistory();
    w.act(ContractAction::Confirm);
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::lastText(), u"只有处于试用状态的员工合同才能进行转正操作！"_s);
    QCOMPARE(MessageBox::lastCaption(), u"提示"_s);
    QCOMPARE(count(u"rs_Htzz"_s), 1);

    // Terminated and restored, the flag stays as it was.
    for (const auto& [action, expected] : {std::pair{ContractAction::ToProbation, u"试用-"_s},
                                           std::pair{ContractAction::Terminate, u"解除-"_s},
                                           std::pair{ContractAction::Restore, u"生效-"_s}}) {
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.act(action);
        QCOMPARE(state(), expected);
    }
    // After all these state changes the current row is still the saved contract.
    QCOMPARE(w.currentKey(), key);

    // An empty list: the buttons do nothing at all.
    QVERIFY(dmHRM().conn.exec(u"delete from rs_Htxx"_s));
    w.reload();
    MessageBox::clearHistory();
    for (ContractAction a : {ContractAction::Confirm, ContractAction::Renew})
        w.act(a);
    QVERIFY(MessageBox::history().isEmpty());
}

void tst_ContractWindows::confirmationShowsInItsList()
{
    newContract(false);
    TfrmHtxx w;
    w.show();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    w.act(ContractAction::Confirm);
    const QVariantMap z = rows(u"select * from rs_Htzz"_s).value(0);
    // zzrq is the fixed clock's date and htmc copies the contract's name.
    QCOMPARE(z.value(u"zzrq"_s).toString(), u"2025-03-04"_s);
    QCOMPARE(z.value(u"htmc"_s).toString(), u"劳动合同"_s);

    // The drop-down opens the list of confirmations, without asking for a right.
    setRights(u"N11"_s);
    QStringList listed;
    // The callback receives the TfrmYgzzxx that the click opens, reads the names in its grid and
    // rejects it so the click returns.
    test::answerNextDialog<TfrmYgzzxx>([&listed](TfrmYgzzxx& list) {
        listed = test::column(list.grid(), u"Htmc"_s);
        list.reject();
    });
    QVERIFY(test::click(w, u"actZzList"_s));
    QCOMPARE(listed, QStringList{u"劳动合同"_s});
}

void tst_ContractWindows::renewalStartsFromTheContract()
{
    newContract(false, u"一号合同"_s);
    TfrmHtxx w;
    w.show();

    bool opened = false;
    test::answerNextDialog<TfrmHtxqInfo>([&opened](TfrmHtxqInfo& e) {
        opened = true;
        QCOMPARE(e.windowTitle(), u"合同续签信息编辑"_s);
        // The contract is still in 试用, so the renewal kind is 试用续签.
        QCOMPARE(e.renewalKind(), u"试用续签"_s);
        QCOMPARE(test::text(e, u"edtYgxm"_s), u"张三"_s);
        QCOMPARE(test::text(e, u"edtHtmc"_s), u"一号合同"_s);
        QCOMPARE(test::text(e, u"cbbSfzz"_s), u"否"_s);
        QCOMPARE(test::text(e, u"edtScqyrq"_s), u"2024-01-02"_s);
        QCOMPARE(test::text(e, u"edtScdqrq"_s), u"2026-01-01"_s);
        // Term 24, start 2024-01-02 and end 2026-01-01 all come from the contract saved by
        // newContract; the renewal date starts at 0000-00-00, which save refuses.
        QCOMPARE(test::text(e, u"edtBchtqx"_s), u"24"_s);
        QCOMPARE(test::text(e, u"edtXqrq"_s), u"0000-00-00"_s);
        // Without a renewal date nothing is saved.
        e.saveExit();
        QCOMPARE(MessageBox::lastText(), u"请正确输入“续签日期”！"_s);
        // A refused save leaves the editor open, so the same dialog is filled in and saved again.
        QVERIFY(e.isVisible());
        test::type(e, u"edtXqrq"_s, u"2025-12-31"_s);
        // setEditText enters a type that is not in the list; it reaches rs_Htxq only, and the
        // contract's Htlx stays empty.
        e.control<QComboBox>(u"cbbHtlx"_s)->setEditText(u"实习协议"_s);
        e.saveExit();
    });
    QVERIFY(test::click(w, u"btnXq"_s));
    QVERIFY(opened);
    QCOMPARE(MessageBox::lastText(), u"数据保存成功！"_s);
    const QVariantMap r = rows(u"select * from rs_Htxq"_s).value(0);
    QCOMPARE(r.value(u"xqlx"_s).toString(), u"试用续签"_s);
    QCOMPARE(r.value(u"xqrq"_s).toString(), u"2025-12-31"_s);
    QCOMPARE(r.value(u"htlx"_s).toString(), u"实习协议"_s);
    // schtqx takes the contract's term of 24.
    QCOMPARE(r.value(u"schtqx"_s).toInt(), 24);
    QCOMPARE(rows(u"select Htlx from rs_Htxx"_s).value(0).value(u"htlx"_s).toString(), QString());

    // A terminated contract is not renewed: an error, and no editor.
    QVERIFY(dmHRM().conn.exec(u"update rs_Htxx set Htzt='解除'"_s));
    MessageBox::clearHistory();
    w.act(ContractAction::Renew);
    // The refusal comes before any editor opens, so rs_Htxq still holds only the one renewal.
    QCOMPARE(MessageBox::lastText(), u"对不起，不能对“解除”状态中的合同进行续签！"_s);
    QCOMPARE(MessageBox::lastCaption(), u"错误"_s);
    QCOMPARE(count(u"rs_Htxq"_s), 1);

    // The renewal list: serving rows, the left ones with the box.
    QVERIFY(dmHRM().conn.exec(u"insert into rs_Htxq (Yggh, Htmc, LzFlag) values "
                              "('L20250101_002', '旧合同', 1)"_s));
    TfrmHtxq list;
    list.show();
    QCOMPARE(test::column(list.grid(), u"Htmc"_s), QStringList{u"一号合同"_s});
    test::child<QAbstractButton>(list, u"chkLzFlag"_s)->click();
    // Ticking chkLzFlag swaps the list rather than adding to it: only the LzFlag row remains.
    QCOMPARE(test::column(list.grid(), u"Htmc"_s), QStringList{u"旧合同"_s});
}

void tst_ContractWindows::deletesNeedTheEditRight()
{
    // One row in each of the three tables, all for employee 001, so each browser has exactly one
    // record to delete.
    newContract(true);
    QVERIFY(dmHRM().conn.exec(u"insert into rs_Htzz (Yggh, Htmc) values ('001', 'a')"_s));
    QVERIFY(dmHRM().conn.exec(u"insert into rs_Htxq (Yggh, Htmc) values ('001', 'a')"_s));
    // make builds the browser, table is where the row must disappear, and question and caption are
    // the expected confirmation texts.
    struct Case
    {
        std::function<RecordBrowser*()> make;
        QString table;
        QString question;
        QString caption;
    };
    const QList<Case> cases = {
        {[] { return new TfrmHtxx; }, u"rs_Htxx"_s, u"您确定要删除选中的合同信息吗？"_s, u"提示"_s},
        {[] { return new TfrmYgzzxx; }, u"rs_Htzz"_s, u"您确定要删除当前选中的转正信息吗？"_s,
         u"删除确认"_s},
        {[] { return new TfrmHtxq; }, u"rs_Htxq"_s, u"您确定要删除当前选中的续签信息吗？"_s,
         u"删除确认"_s},
    };
    for (const Case& c : cases) {
        // The unique_ptr destroys each browser before the next case starts.
        std::unique_ptr<RecordBrowser> w(c.make());
        w->show();
        // With N11 alone the delete is refused before any question and the row stays.
        setRights(u"N11"_s);
        MessageBox::clearHistory();
        w->deleteRecord();
        QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
        QCOMPARE(count(c.table), 1);

        setRights(u"N11,N12"_s);
        MessageBox::clearHistory();
        w->deleteRecord(); // No is the default
        QCOMPARE(MessageBox::lastText(), c.question);
        QCOMPARE(MessageBox::lastCaption(), c.caption);
        QCOMPARE(count(c.table), 1);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w->deleteRecord();
        QCOMPARE(count(c.table), 0);
    }
}

void tst_ContractWindows::associatedFileOpensOnlyDocuments()
{
    QList<QUrl> opened;
    // The recording opener keeps every URL it receives and reports success, so no desktop
    // application is started.
    AssociatedFileOpener::setOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    // Writes one byte so the file exists, and returns its full path under the temporary home.
    const auto make = [this](const QString& name) {
        QFile f(m_home.file(name));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return f.fileName();
    };

    TfrmHtxxEdit e;
    e.setMode(EditorMode::New);
    e.show();
    // The path comes from the file dialog or is typed.
    const QString scan = make(u"扫描件 1.pdf"_s);
    FileDialog::setNextFileName(scan);
    // The dialog button takes its path from setNextFileName.
    QVERIFY(test::click(e, u"actbtnEdtFileDir"_s));
    QCOMPARE(test::text(e, u"btnEdtFileDir"_s), scan);
    QVERIFY(test::click(e, u"RzbtnOpen"_s));
    // A path with a space and non-ASCII letters reaches the opener as a local-file URL.
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(scan)});
    QVERIFY(MessageBox::history().isEmpty());

    // Nothing for a blank path; the failure for one that is gone.
    test::type(e, u"btnEdtFileDir"_s, u"  "_s);
    QVERIFY(!e.openFile());
    QVERIFY(MessageBox::history().isEmpty());
    // A path to a file that was never created gives the failure text under the 错误 caption.
    test::type(e, u"btnEdtFileDir"_s, m_home.file(u"gone.doc"_s));
    QVERIFY(!e.openFile());
    QCOMPARE(MessageBox::lastText(), AssociatedFileOpener::failedText());
    QCOMPARE(MessageBox::lastCaption(), u"错误"_s);

    // A script is opened only when the user says so (No is the default).
    const QString script = make(u"setup.bat"_s);
    test::type(e, u"btnEdtFileDir"_s, script);
    MessageBox::clearHistory();
    // For a .bat file a question comes first; the default No returns false without calling the
    // opener.
    QVERIFY(!e.openFile());
    QCOMPARE(MessageBox::lastText(), AssociatedFileOpener::programQuestion(script));
    QCOMPARE(opened.size(), 1);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(e.openFile());
    QCOMPARE(opened.last(), QUrl::fromLocalFile(script));

    // The desktop failing to open it is a failure too; the path stays as typed.
    AssociatedFileOpener::setOpener([](const QUrl&) { return false; });
    test::type(e, u"btnEdtFileDir"_s, u" "_s + scan);
    QVERIFY(!e.openFile());
    QCOMPARE(MessageBox::lastText(), AssociatedFileOpener::failedText());
    QCOMPARE(test::text(e, u"btnEdtFileDir"_s), u" "_s + scan);
}

void tst_ContractWindows::contractTypes()
{
    TfrmHtxx w;
    setRights(u"N11"_s);
    MessageBox::clearHistory();
    // Opening the type list needs N12 as well as N11.
    QVERIFY(test::click(w, u"btnHtlx"_s));
    QCOMPARE(MessageBox::lastText(), NoRightsText.toString());

    setRights(u"N11,N12"_s);
    // Counted first, because dm_Htlx keeps the types the database was created with.
    const int types = count(u"dm_Htlx"_s);
    TfrmHtlx list;
    QCOMPARE(list.model()->rowCount(), types);
    // The test owns the editor; reset destroys it before the list's row count is checked.
    std::unique_ptr<RecordEditor> e(list.createEditor(EditorMode::New));
    e->show();
    QVERIFY(!e->save());
    QCOMPARE(MessageBox::lastText(), u"请正确输入“合同类型”！"_s);
    test::type(*e, u"edtLxmc"_s, u"聘用合同"_s);
    QVERIFY(!e->save());
    QCOMPARE(MessageBox::lastText(), u"请正确选择“类型属性”！"_s);
    // The type attribute is checked only after the name, so a name alone still fails.
    e->control<QComboBox>(u"cbbLxsx"_s)->setCurrentIndex(0);
    e->saveNew();
    QCOMPARE(MessageBox::lastText(), u"数据保存成功！"_s);
    QCOMPARE(test::text(*e, u"edtLxmc"_s), QString()); // ready for the next type
    e.reset();
    QCOMPARE(list.model()->rowCount(), types + 1);

    // A type named by contracts can still go.
    newContract(true);
    QVERIFY(dmHRM().conn.exec(u"update rs_Htxx set Htlx='聘用合同'"_s));
    MessageBox::clearHistory();
    // Without an answer set, the default No keeps the type; with Yes the list falls back to its
    // starting count and the contract that names the type stays.
    list.deleteEntry();
    QCOMPARE(MessageBox::lastText(), u"您确定要删除选中的合同类型信息吗？"_s);
    QCOMPARE(list.model()->rowCount(), types + 1);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    list.deleteEntry();
    QCOMPARE(list.model()->rowCount(), types);
    QCOMPARE(count(u"rs_Htxx"_s), 1);
}

QTEST_MAIN(tst_ContractWindows)
#include "tst_ContractWindows.moc"
