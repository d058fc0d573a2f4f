/*
 * Tests TTreeUtils, which reads a department table (dm_bmxx here) into a QTreeWidget under a root
 * of id 0 captioned by its first text. fill() puts the root up at once and a worker brings the
 * departments later, announced by fillFinished; edits go to the database first and reach the view
 * only when the database accepts them. Further tests cover the subtree filter, the view or the
 * utility dying mid-fill, and the two windows built on it, TfrmBmsz for upkeep and TfrmBmList for
 * picking. Modal dialogs are answered by onModal timers set up before the click that opens them,
 * and cleanup requires every queued answer and modal action to be used up.
 */
#include "TestSupport.h"

#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"
#include "gui/admin/TfrmBmsz.h"
#include "gui/admin/TfrmBmszInfo.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/TTreeUtils.h"
#include "gui/framework/TfrmBmList.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

using Rows = QList<std::tuple<int, int, QString>>;

class tst_TreeUtils : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fillShowsRootAtOnceThenTheTree();
    void filterAndSelection();
    void changesReachViewOnlyAfterDatabase();
    void invalidNamesAreRefused();
    void closingDuringFillIsSafe();
    void secondFillReplacesFirst();

    void maintenanceAddsAndRenames();
    void maintenanceDeletes();
    void maintenanceShowsDatabaseErrors();
    void pickerReturnsChosenNode();

private:
    void insertRows(const Rows& rows);
    Rows tableRows();
    std::unique_ptr<TTreeUtils> makeUtils(QTreeWidget* view);

    // A fresh TempHome for each test, so each test gets its own database file; cleanup closes the
    // database before releasing it.
    std::unique_ptr<test::TempHome> m_home;
};

namespace {

// The tree as text: "所有部门(0)[生产部(3)[一车间(7)]]".
QString shape(const QTreeWidgetItem* item)
{
    const TNodeData d = TTreeUtils::nodeData(item);
    QString s = u"%1(%2)"_s.arg(d.name).arg(d.id);
    // A caption that differs from the stored name is appended as !caption:, so a view left with
    // stale text fails the comparison. For 一车间(7) with one child 班组(12) the result is
    // 一车间(7)[班组(12)].
    if (item->text(0) != d.name)
        s += u"!caption:"_s + item->text(0);
    if (item->childCount() == 0)
        return s;
    QStringList kids;
    for (int i = 0; i < item->childCount(); ++i)
        kids << shape(item->child(i));
    return s + u"["_s + kids.join(u' ') + u"]"_s;
}

QString shape(const QTreeWidget& view)
{
    // Zero or several top-level items give <no root>, so a fill that stacked a second root cannot
    // pass as the expected tree.
    return view.topLevelItemCount() == 1 ? shape(view.topLevelItem(0)) : u"<no root>"_s;
}

bool allExpanded(const QTreeWidgetItem* item)
{
    // Only items with children must be expanded; a leaf passes whatever its isExpanded says.
    if (item->childCount() > 0 && !item->isExpanded())
        return false;
    for (int i = 0; i < item->childCount(); ++i) {
        if (!allExpanded(item->child(i)))
            return false;
    }
    return true;
}

bool waitFilled(TTreeUtils* utils)
{
    // Polls isFilling for up to 10 s and returns false on timeout, so a fill that never ends fails
    // the test instead of hanging it.
    return QTest::qWaitFor([utils] { return !utils->isFilling(); }, 10000);
}

// Modal actions scheduled but not yet run; each test must use up its own.
int g_pendingModal = 0;

template <typename T> void tryModal(const std::function<void(T*)>& act, int left)
{
    // Acts only when the active modal widget is a T; any other dialog is left alone and polled
    // again.
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
        --g_pendingModal;
        act(dialog);
    } else if (left > 0) {
        // Retries every 10 ms; with the 500 tries onModal gives, that is about 5 s. Giving up
        // leaves g_pendingModal raised, which cleanup reports.
        QTimer::singleShot(10, [act, left] { tryModal<T>(act, left - 1); });
    }
}

// Runs `act` on the modal dialog of type T once it is up (started before the code that opens it).
// Gives up after a few seconds, so a dialog that never came cannot answer a later one.
template <typename T> void onModal(std::function<void(T*)> act)
{
    // Counted before scheduling, so an action that never finds its dialog still shows up in
    // cleanup.
    ++g_pendingModal;
    // A zero-delay timer fires only once an event loop runs, which here is the modal loop entered
    // by the click or call that follows.
    QTimer::singleShot(0, [act] { tryModal<T>(act, 500); });
}

// Types `text` into the name dialog and confirms; when the dialog refuses (empty edit), leaves it
// with cancel. `startedWith` receives the text the dialog opened with.
void answerName(const QString& text, QString* startedWith = nullptr)
{
    onModal<TfrmBmszInfo>([text, startedWith](TfrmBmszInfo* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(u"edtDeptName"_s);
        if (startedWith)
            *startedWith = edit->text();
        edit->setText(text);
        dialog->findChild<QPushButton*>(u"btnOK"_s)->click();
        // A dialog still open after OK has refused the name; cancel closes it so the click that
        // opened it can return.
        if (dialog->isVisible())
            dialog->findChild<QPushButton*>(u"btnCancel"_s)->click();
    });
}

void cancelName()
{
    onModal<TfrmBmszInfo>([](TfrmBmszInfo* dialog) {
        dialog->findChild<QLineEdit*>(u"edtDeptName"_s)->setText(u"不要"_s);
        dialog->findChild<QPushButton*>(u"btnCancel"_s)->click();
    });
}

QTreeWidgetItem* nodeNamed(QTreeWidget* view, const QString& name)
{
    const QList<QTreeWidgetItem*> found =
        view->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void selectNode(QTreeWidget* view, QTreeWidgetItem* item)
{
    // Clearing first means a null item leaves nothing selected, which the checks for an empty
    // selection rely on.
    view->clearSelection();
    if (item) {
        view->setCurrentItem(item);
        item->setSelected(true);
    }
}

// 40 names parent 77, which no row has, so it never enters the tree but still counts for
// highestId. 12 comes after its parent 7 and is still placed under it; children appear in table
// order, as kSampleShape shows with 7 before 9 under 3.
const Rows kSample = {{3, 0, u"生产部"_s}, {7, 3, u"一车间"_s}, {5, 0, u"财务部"_s},
                      {9, 3, u"二车间"_s}, {40, 77, u"孤立"_s}, {12, 7, u"班组"_s}};
const QString kSampleShape = u"所有部门(0)[生产部(3)[一车间(7)[班组(12)] 二车间(9)] 财务部(5)]"_s;

} // namespace

void tst_TreeUtils::init()
{
    m_home = std::make_unique<test::TempHome>();
    QString error;
    QVERIFY2(dmHRM().create(m_home->file(u"database/t.db"_s), u"secret"_s, &error),
             qPrintable(error));
    QVERIFY(dmHRM().conn.exec(u"delete from dm_bmxx"_s));
    MessageBox::clearHistory();
}

void tst_TreeUtils::cleanup()
{
    // Checked before the database closes, so an answer or modal action left over from one test
    // cannot be taken by the next.
    QCOMPARE(MessageBox::pendingAnswers(), 0);
    QCOMPARE(g_pendingModal, 0);
    MessageBox::clearHistory();
    dmHRM().close();
    m_home.reset();
}

void tst_TreeUtils::insertRows(const Rows& rows)
{
    // All rows go in one transaction, committed after the last insert.
    Transaction tx(dmHRM().conn);
    for (const auto& [id, pid, name] : rows) {
        QString error;
        QVERIFY2(dmHRM().conn.exec(u"insert into dm_bmxx (ID, PID, Bmmc) values (:i, :p, :n)"_s,
                                   {{u"i"_s, id}, {u"p"_s, pid}, {u"n"_s, name}}, &error),
                 qPrintable(error));
    }
    QVERIFY(tx.commit());
}

Rows tst_TreeUtils::tableRows()
{
    Rows rows;
    Dataset ds(dmHRM().conn);
    // Ordered by RowKey, so rows come back in the order they were inserted, which the checks
    // against constLast rely on.
    ds.setSql(u"select ID, PID, Bmmc from dm_bmxx order by RowKey"_s);
    if (ds.open()) {
        while (ds.next())
            rows.append({ds.value(0).toInt(), ds.value(1).toInt(), ds.value(2).toString()});
    }
    return rows;
}

std::unique_ptr<TTreeUtils> tst_TreeUtils::makeUtils(QTreeWidget* view)
{
    // The first text becomes the root's caption, as the expected shapes show; the other names pick
    // the columns and table, and invalidNamesAreRefused passes bad ones in the same places.
    return std::make_unique<TTreeUtils>(view, u"所有部门"_s, u"Bmmc"_s, u"PID"_s, u"ID"_s,
                                        u"dm_bmxx"_s, dmHRM().conn);
}

void tst_TreeUtils::fillShowsRootAtOnceThenTheTree()
{
    insertRows(kSample);
    QTreeWidget view;
    auto utils = makeUtils(&view);
    QVERIFY(utils->isValid());
    QSignalSpy finished(utils.get(), &TTreeUtils::fillFinished);
    QVERIFY(utils->fill());
    // Returns at once: the root is there, the departments come later.
    QCOMPARE(shape(view), u"所有部门(0)"_s);
    QVERIFY(utils->isFilling());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(shape(view), kSampleShape);
    QVERIFY(allExpanded(view.topLevelItem(0)));
    QVERIFY(utils->lastFillError().isEmpty());

    // Root image apart from department images; a department shows another image when selected.
    const QIcon rootIcon = view.topLevelItem(0)->icon(0);
    const QIcon nodeIcon = utils->findNode(7)->icon(0);
    QVERIFY(!rootIcon.isNull() && !nodeIcon.isNull());
    QVERIFY(rootIcon.cacheKey() != nodeIcon.cacheKey());
    const QSize size(16, 16);
    // The Normal and Selected pixmaps of a department icon differ, so a selected department looks
    // different.
    QVERIFY(nodeIcon.pixmap(size, QIcon::Normal).toImage() !=
            nodeIcon.pixmap(size, QIcon::Selected).toImage());

    // An empty table gives the root alone.
    QVERIFY(dmHRM().conn.exec(u"delete from dm_bmxx"_s));
    // A second fill on the same utility replaces the tree; with no rows only the root remains and
    // highestId falls to 0.
    QVERIFY(utils->fill());
    QVERIFY(finished.wait(10000));
    QCOMPARE(shape(view), u"所有部门(0)"_s);
    QCOMPARE(utils->highestId(), 0);
}

void tst_TreeUtils::filterAndSelection()
{
    insertRows(kSample);
    QTreeWidget view;
    auto utils = makeUtils(&view);
    QVERIFY(utils->fill());
    QVERIFY(waitFilled(utils.get()));

    // With nothing selected the id is -1, not 0, which would mean the root.
    QCOMPARE(utils->selectedId(), -1);
    QCOMPARE(utils->selectedName(), QString());
    QCOMPARE(utils->departmentFilter(view.topLevelItem(0)), u"All"_s);
    QCOMPARE(utils->departmentFilter(nullptr), u"All"_s);
    // The subtree is listed depth first: 3, then 7 and its child 12, then 9.
    QCOMPARE(utils->departmentFilter(utils->findNode(3)),
             u"BmID=3 or BmID=7 or BmID=12 or BmID=9"_s);
    QCOMPARE(utils->departmentFilter(utils->findNode(12)), u"BmID=12"_s);

    // The filter reads the table, not the view: a department added elsewhere counts at once.
    insertRows({{50, 9, u"新班组"_s}});
    QCOMPARE(utils->departmentFilter(utils->findNode(3)),
             u"BmID=3 or BmID=7 or BmID=12 or BmID=9 or BmID=50"_s);

    selectNode(&view, utils->findNode(7));
    QCOMPARE(utils->selectedId(), 7);
    QCOMPARE(utils->selectedName(), u"一车间"_s);
    selectNode(&view, view.topLevelItem(0));
    // Selecting the root gives id 0 and the root's caption as the name.
    QCOMPARE(utils->selectedId(), 0);
    QCOMPARE(utils->selectedName(), u"所有部门"_s);
}

void tst_TreeUtils::changesReachViewOnlyAfterDatabase()
{
    insertRows(kSample);
    QTreeWidget view;
    auto utils = makeUtils(&view);
    QVERIFY(utils->fill());
    QVERIFY(waitFilled(utils.get()));
    QCOMPARE(utils->highestId(), 40); // the hidden department's number counts

    // Beside department 12 is under 7; the number follows the hidden 40.
    QVERIFY(utils->addDepartment(u"质检组"_s, utils->findNode(12)));
    QCOMPARE(utils->lastResultText(), u"执行成功！"_s);
    QCOMPARE(tableRows().constLast(), std::make_tuple(41, 7, u"质检组"_s));
    QVERIFY(utils->addDepartment(u"后勤部"_s, view.topLevelItem(0))); // beside the root: under it
    // Each new id is the highest so far plus one: 41 above, then 42 for 后勤部, 43 for 库房 and 44 for
    // 夜班.
    QVERIFY(utils->addSubDepartment(u"库房"_s, utils->findNode(5)));
    selectNode(&view, utils->findNode(9));
    QVERIFY(utils->addSubDepartment(u"夜班"_s)); // the selected node by default
    QVERIFY(utils->rename(u"装配车间"_s, utils->findNode(7)));
    QCOMPARE(shape(view), u"所有部门(0)[生产部(3)[装配车间(7)[班组(12) 质检组(41)] "
                          "二车间(9)[夜班(44)]] 财务部(5)[库房(43)] 后勤部(42)]"_s);

    QVERIFY(!utils->deleteNode(view.topLevelItem(0)));
    QCOMPARE(utils->lastResultText(), u"禁止删除根节点！"_s);
    // Deleting 3 removes its whole subtree from the table, 7, 9, 12, 41 and 44 with it, while the
    // orphan 40 stays.
    QVERIFY(utils->deleteNode(utils->findNode(3)));
    QCOMPARE(shape(view), u"所有部门(0)[财务部(5)[库房(43)] 后勤部(42)]"_s);
    QCOMPARE(
        tableRows(),
        (Rows{{5, 0, u"财务部"_s}, {40, 77, u"孤立"_s}, {42, 0, u"后勤部"_s}, {43, 5, u"库房"_s}}));

    // Refused by the database: the view stays as it was and the result is the database's text.
    QVERIFY(dmHRM().conn.exec(u"create trigger frozen before update on dm_bmxx "
                              "begin select raise(abort, 'dm_bmxx is frozen'); end"_s));
    QVERIFY(dmHRM().conn.exec(u"create trigger full before insert on dm_bmxx "
                              "begin select raise(abort, 'dm_bmxx is full'); end"_s));
    QVERIFY(dmHRM().conn.exec(u"create trigger kept before delete on dm_bmxx "
                              "begin select raise(abort, 'dm_bmxx is kept'); end"_s));
    const QString before = shape(view);
    QVERIFY(!utils->rename(u"x"_s, utils->findNode(5)));
    QVERIFY(utils->lastResultText().contains(u"dm_bmxx is frozen"_s));
    QVERIFY(!utils->addSubDepartment(u"x"_s, utils->findNode(5)));
    QVERIFY(utils->lastResultText().contains(u"dm_bmxx is full"_s));
    QVERIFY(!utils->deleteNode(utils->findNode(5)));
    QVERIFY(utils->lastResultText().contains(u"dm_bmxx is kept"_s));
    // The shape taken before the three refusals still matches, so none of them reached the view.
    QCOMPARE(shape(view), before);

    // execute runs any statement: a failing one returns false with the database text, and dropping
    // the trigger succeeds with the success text.
    QVERIFY(!utils->execute(u"select * from no_such_table"_s));
    QVERIFY(utils->lastResultText().contains(u"no_such_table"_s));
    QVERIFY(utils->execute(u"drop trigger frozen"_s));
    QCOMPARE(utils->lastResultText(), u"执行成功！"_s);
}

void tst_TreeUtils::invalidNamesAreRefused()
{
    QTreeWidget view;
    TTreeUtils badTable(&view, u"所有部门"_s, u"Bmmc"_s, u"PID"_s, u"ID"_s, u"dm_nope"_s,
                        dmHRM().conn);
    // A table that does not exist makes the utility invalid, and fill and addDepartment then fail.
    QVERIFY(!badTable.isValid());
    QVERIFY(!badTable.fill());
    QVERIFY(!badTable.addDepartment(u"x"_s));
    // A column name carrying a statement separator and a comment is refused too; tableRows stays
    // empty, so nothing was written through either utility.
    TTreeUtils badColumn(&view, u"所有部门"_s, u"Bmmc;--"_s, u"PID"_s, u"ID"_s, u"dm_bmxx"_s,
                         dmHRM().conn);
    QVERIFY(!badColumn.isValid());
    QVERIFY(!badColumn.fill());
    QCOMPARE(tableRows().size(), 0);

    // With the database closed a new utility cannot fill and reports the reason in lastFillError.
    dmHRM().close();
    auto utils = makeUtils(&view);
    QVERIFY(!utils->fill());
    QVERIFY(!utils->lastFillError().isEmpty());
}

void tst_TreeUtils::closingDuringFillIsSafe()
{
    // Enough departments that the worker is still reading when the window goes.
    Rows many;
    for (int i = 1; i <= 5000; ++i)
        many.append({i, i <= 50 ? 0 : (i % 50) + 1, u"部门%1"_s.arg(i)});
    insertRows(many);

    for (int round = 0; round < 5; ++round) {
        // The view goes first; the utility outlives it and must not touch it.
        auto* window = new QWidget;
        auto* view = new QTreeWidget(window);
        auto utils = makeUtils(view);
        QSignalSpy finished(utils.get(), &TTreeUtils::fillFinished);
        QVERIFY(utils->fill());
        QVERIFY(utils->isFilling());
        // Deleting the window deletes the view while the worker still reads; the fill then ends
        // without fillFinished and the utility's treeView becomes null.
        delete window;
        QVERIFY(QTest::qWaitFor([&] { return !utils->isFilling(); }, 10000));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(utils->treeView(), nullptr);

        // The utility goes first: its destructor stops and joins the worker.
        QTreeWidget view2;
        auto utils2 = makeUtils(&view2);
        QVERIFY(utils2->fill());
        utils2.reset();
        // processEvents delivers anything the stopped worker had queued; the view still holds only
        // the root.
        QCoreApplication::processEvents();
        QCOMPARE(view2.topLevelItemCount(), 1);

        // A whole window closed right after opening.
        auto* maintenance = new TfrmBmsz;
        // TfrmBmsz starts its fill during construction, so deleting it at once destroys a fill
        // that is still running.
        QVERIFY(maintenance->treeUtils()->isFilling());
        delete maintenance;
        auto* picker = new TfrmBmList;
        picker->deleteLater();
        QCoreApplication::processEvents();
    }

    // And a fill left to finish shows all of them.
    QTreeWidget view;
    auto utils = makeUtils(&view);
    QVERIFY(utils->fill());
    QVERIFY(waitFilled(utils.get()));
    int count = 0;
    for (QTreeWidgetItemIterator it(&view); *it; ++it)
        ++count;
    QCOMPARE(count, 5001);
    QCOMPARE(utils->findNode(5000)->parent(), utils->findNode(1));
}

void tst_TreeUtils::secondFillReplacesFirst()
{
    insertRows(kSample);
    QTreeWidget view;
    auto utils = makeUtils(&view);
    QSignalSpy finished(utils.get(), &TTreeUtils::fillFinished);
    QVERIFY(utils->fill());
    // A second fill started while the first runs replaces it: one fillFinished and one copy of the
    // tree.
    QVERIFY(utils->fill());
    QVERIFY(finished.wait(10000));
    // The short wait gives a late signal from the replaced fill time to arrive before the count is
    // checked.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(shape(view), kSampleShape);

    // A change made while a fill runs is not lost when the fill's nodes arrive.
    QVERIFY(utils->fill());
    // Added during the fill, the new department gets 41 after the hidden 40 and is still there
    // once the fill's nodes are placed, under a single root.
    QVERIFY(utils->addSubDepartment(u"新增"_s, view.topLevelItem(0)));
    QVERIFY(waitFilled(utils.get()));
    QVERIFY(utils->findNode(41));
    QCOMPARE(view.topLevelItemCount(), 1);
}

void tst_TreeUtils::maintenanceAddsAndRenames()
{
    TfrmBmsz window;
    QCOMPARE(window.windowTitle(), u"部门组织机构管理"_s);
    auto* view = window.findChild<QTreeWidget*>(u"tv1"_s);
    QVERIFY(view);
    // The window starts its own fill; the buttons are used only once the tree is in.
    QVERIFY(waitFilled(window.treeUtils()));
    const auto button = [&](const QString& name) { return window.findChild<QToolButton*>(name); };
    QCOMPARE(button(u"btnNew"_s)->text(), u"新类型"_s);

    // Nothing selected: under the root; the name is trimmed.
    answerName(u"  生产部  "_s);
    button(u"btnNew"_s)->click();
    QCOMPARE(tableRows(), (Rows{{1, 0, u"生产部"_s}}));

    selectNode(view, nodeNamed(view, u"生产部"_s));
    answerName(u"一车间"_s);
    button(u"btnNewSub"_s)->click();
    selectNode(view, nodeNamed(view, u"一车间"_s));
    answerName(u"二车间"_s);
    button(u"btnNew"_s)->click(); // beside 一车间
    QCOMPARE(shape(*view), u"所有部门(0)[生产部(1)[一车间(2) 二车间(3)]]"_s);

    // Blanks only, an empty edit (refused, then cancel) and cancel add nothing.
    answerName(u"   "_s);
    button(u"btnNew"_s)->click();
    answerName(QString());
    button(u"btnNewSub"_s)->click();
    // The empty edit is refused with an information box, and the dialog stays open until
    // answerName cancels it.
    QCOMPARE(MessageBox::lastText(), u"请输入部门名称！"_s);
    QCOMPARE(MessageBox::lastCaption(), u"提示"_s);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Information);
    cancelName();
    button(u"btnNew"_s)->click();
    QCOMPARE(tableRows().size(), 3);

    // Rename: the dialog starts with the caption; the same name or blanks change nothing (an
    // update would fail here and show an error).
    QString startedWith;
    selectNode(view, nodeNamed(view, u"一车间"_s));
    answerName(u"装配车间"_s, &startedWith);
    button(u"btnModif"_s)->click();
    QCOMPARE(startedWith, u"一车间"_s);
    QCOMPARE(tableRows().at(1), std::make_tuple(2, 1, u"装配车间"_s));
    // From here any update fails, so the empty history afterwards proves none of the three names,
    // nor the cancel, attempted one.
    QVERIFY(dmHRM().conn.exec(u"create trigger frozen before update on dm_bmxx "
                              "begin select raise(abort, 'frozen'); end"_s));
    MessageBox::clearHistory();
    for (const QString& name : {u"装配车间"_s, u"  装配车间 "_s, u"  "_s}) {
        answerName(name);
        button(u"btnModif"_s)->click();
    }
    cancelName();
    button(u"btnModif"_s)->click();
    QVERIFY(MessageBox::history().isEmpty());
    QCOMPARE(shape(*view), u"所有部门(0)[生产部(1)[装配车间(2) 二车间(3)]]"_s);

    selectNode(view, nullptr);
    button(u"btnModif"_s)->click();
    QCOMPARE(MessageBox::lastText(), u"请选择要编辑的部门！"_s);
    QCOMPARE(MessageBox::lastCaption(), u"错误"_s);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    selectNode(view, view->topLevelItem(0));
    button(u"btnModif"_s)->click();
    QCOMPARE(MessageBox::lastText(), u"根目录不能进行此操作！"_s);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
}

void tst_TreeUtils::maintenanceDeletes()
{
    insertRows(kSample);
    QVERIFY(
        dmHRM().conn.exec(u"insert into rs_Ygxx (Yggh, BmID, Bmmc) values ('001', 12, '班组')"_s));
    TfrmBmsz window;
    auto* view = window.findChild<QTreeWidget*>(u"tv1"_s);
    auto* del = window.findChild<QToolButton*>(u"btnDel"_s);
    QVERIFY(waitFilled(window.treeUtils()));

    del->click();
    QCOMPARE(MessageBox::lastText(), u"请选择要删除的部门！"_s);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);

    selectNode(view, nodeNamed(view, u"生产部"_s));
    // Answering No leaves view and table as they were.
    MessageBox::setNextAnswer(QMessageBox::No);
    del->click();
    QCOMPARE(MessageBox::lastText(), u"你确认要删除\"生产部\"吗?"_s);
    QCOMPARE(MessageBox::lastCaption(), u"提示"_s);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Question);
    QCOMPARE(MessageBox::history().constLast().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(shape(*view), kSampleShape);

    MessageBox::setNextAnswer(QMessageBox::Yes);
    del->click();
    // Yes removes 生产部 with all its departments from view and table; the employee row keeps BmID
    // 12, so the delete leaves rs_Ygxx alone.
    QCOMPARE(shape(*view), u"所有部门(0)[财务部(5)]"_s);
    QCOMPARE(tableRows(), (Rows{{5, 0, u"财务部"_s}, {40, 77, u"孤立"_s}}));
    QCOMPARE(dmHRM().conn.scalar(u"select BmID from rs_Ygxx where Yggh='001'"_s)->toInt(), 12);

    selectNode(view, view->topLevelItem(0));
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // The root is refused with an error box, and the table keeps its two rows.
    del->click();
    QCOMPARE(MessageBox::lastText(), u"禁止删除根节点！"_s);
    QCOMPARE(MessageBox::lastCaption(), u"错误"_s);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    QCOMPARE(tableRows().size(), 2);
}

void tst_TreeUtils::maintenanceShowsDatabaseErrors()
{
    insertRows({{1, 0, u"生产部"_s}});
    TfrmBmsz window;
    auto* view = window.findChild<QTreeWidget*>(u"tv1"_s);
    QVERIFY(waitFilled(window.treeUtils()));
    QVERIFY(dmHRM().conn.exec(u"create trigger full before insert on dm_bmxx "
                              "begin select raise(abort, 'no more departments'); end"_s));
    answerName(u"财务部"_s);
    window.findChild<QToolButton*>(u"btnNew"_s)->click();
    // The database's own message reaches the error box, and the view keeps its single department.
    QVERIFY2(MessageBox::lastText().contains(u"no more departments"_s),
             qPrintable(MessageBox::lastText()));
    QCOMPARE(MessageBox::lastCaption(), u"错误"_s);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    QCOMPARE(shape(*view), u"所有部门(0)[生产部(1)]"_s);
}

void tst_TreeUtils::pickerReturnsChosenNode()
{
    insertRows(kSample);
    {
        TfrmBmList picker;
        QCOMPARE(picker.windowTitle(), u"部门列表"_s);
        auto* view = picker.findChild<QTreeWidget*>(u"tvBMList"_s);
        QVERIFY(waitFilled(picker.treeUtils()));
        picker.show();
        // Select with nothing chosen shows an error and leaves the picker open.
        picker.findChild<QPushButton*>(u"btnSelect"_s)->click();
        QCOMPARE(MessageBox::lastText(), u"请先选中需要的部门！"_s);
        QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
        QVERIFY(picker.isVisible());

        QTreeWidgetItem* node = picker.treeUtils()->findNode(12);
        selectNode(view, node);
        // A double click on a department accepts the dialog with that node's id and name.
        emit view->itemDoubleClicked(node, 0);
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QCOMPARE(picker.selectedId(), 12);
        QCOMPARE(picker.selectedName(), u"班组"_s);
    }

    // Through the opener's call, choosing the root.
    onModal<TfrmBmList>([](TfrmBmList* picker) {
        QVERIFY(waitFilled(picker->treeUtils()));
        auto* view = picker->findChild<QTreeWidget*>(u"tvBMList"_s);
        selectNode(view, view->topLevelItem(0));
        picker->findChild<QPushButton*>(u"btnSelect"_s)->click();
    });
    int id = -1;
    QString name;
    QVERIFY(TfrmBmList::choose(nullptr, &id, &name));
    QCOMPARE(id, 0);
    QCOMPARE(name, u"所有部门"_s);

    onModal<TfrmBmList>(
        [](TfrmBmList* picker) { picker->findChild<QPushButton*>(u"btnClose"_s)->click(); });
    // Closing without a choice makes choose return false.
    QVERIFY(!TfrmBmList::choose(nullptr, &id, &name));
}

QTEST_MAIN(tst_TreeUtils)
#include "tst_TreeUtils.moc"
