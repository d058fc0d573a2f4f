/*
 * Tests RecordBrowser through the TfrmShgx window and the two employee pickers. It covers listing,
 * the left-employee box and department tree, find, sorting by the database, rights-checked
 * deletion, editing through RecordEditor, column settings, export, and large lazily fetched lists.
 * initTestCase creates one database and seeds three departments and two picker employees. init
 * refills rs_Shgx with five relations (three serving, two left) and restores rights N01,N02 before
 * each test. Modal dialogs are driven by zero-delay timers or ModalGuard, which run inside the
 * dialog's own event loop, and MessageBox runs headless.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/data/RecordWriter.h"
#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/Rights.h"
#include "gui/archive/TfrmShgx.h"
#include "gui/framework/EmployeePickers.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/SqlListModel.h"
#include "gui/framework/TTreeUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace hrm;

namespace {

// One fixture row of rs_Shgx; left is written to LzFlag, so it decides whether the row shows by
// default.
struct Relation
{
    QString yggh;
    QString qsxm;
    int bmId;
    bool left;
};

// Three departments: 1 with sub-department 2, and 3.
const QList<Relation> relations = {
    {QStringLiteral("003"), QStringLiteral("王一"), 1, false},
    {QStringLiteral("001"), QStringLiteral("O'Brien"), 2, false},
    {QStringLiteral("005"), QStringLiteral("100%满意"), 3, false},
    {QStringLiteral("002"), QStringLiteral("李二"), 3, true},
    {QStringLiteral("004"), QStringLiteral("赵四"), 1, true},
};

// Reads one field from rows 0 to rowCount() - 1 of the browser's model, with the column found by
// field name. For a name the record lacks, indexOf gives -1 and each cell reads as an empty
// string.
QStringList column(const RecordBrowser& b, const QString& field)
{
    QStringList out;
    const int c = b.model()->record().indexOf(field);
    for (int r = 0; r < b.model()->rowCount(); ++r)
        out << b.model()->data(b.model()->index(r, c)).toString();
    return out;
}

// A double-click as a user makes it: press and release first.
void doubleClick(QTableView* grid, const QModelIndex& index)
{
    // The point is the centre of the cell's rectangle in viewport coordinates.
    const QPoint at = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Closes whatever modal dialog opens next and tells whether one did.
class ModalGuard
{
public:
    // Checks 300 ms later for an active modal widget, records its object name and closes it. The
    // timer captures this, so the guard must stay alive until the timer has fired.
    ModalGuard()
    {
        QTimer::singleShot(300, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                m_seen = w->objectName();
                w->close();
            }
        });
    }
    // Empty when no modal widget was open at the check.
    QString seen() const { return m_seen; }

private:
    QString m_seen;
};

} // namespace

class tst_RecordBrowser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void init();

    void freshWindowListsServingRowsInOrder();
    void hasLeftBoxAndDepartmentTree();
    void findContainsAndExact();
    void titleClicksSortInTheDatabase();
    void deleteNeedsTheRightAndAsks();
    void deleteTakesExactlyTheCurrentRow();
    void emptyListDoesNothing();
    void savedRowBecomesCurrent();
    void failedStatementShowsTheDatabaseText();
    void settingsReloadColumnsAndExportWritesEveryRow();
    void pickersHandOverTheEmployee();
    void largeListOpensWithoutFetchingEverything();
    void cellsShowAlikeFromEitherEngine();

private:
    // Starts from reset login info and logs in as a test user with the given rights string.
    void setRights(const QString& rights);
    // One home for the whole class: the database is created once, and settings written by one test
    // stay for the next.
    test::TempHome m_home;
};

void tst_RecordBrowser::initTestCase()
{
    MessageBox::setHeadless(true);
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), QStringLiteral("pw"), &error), qPrintable(error));
    Database& db = dmHRM().conn;
    // Departments are emptied so the tree holds only these three; 2 hangs under 1 through PID.
    QVERIFY(db.exec(QStringLiteral("delete from dm_bmxx")));
    for (const auto& [id, pid, name] :
         {std::tuple{1, 0, QStringLiteral("生产部")}, std::tuple{2, 1, QStringLiteral("一车间")},
          std::tuple{3, 0, QStringLiteral("财务部")}})
        QVERIFY(RecordWriter::insert(db, QStringLiteral("dm_bmxx"),
                                     {{QStringLiteral("ID"), id},
                                      {QStringLiteral("PID"), pid},
                                      {QStringLiteral("Bmmc"), name}}));
    // Employees for the pickers.
    QVERIFY(RecordWriter::insert(db, QStringLiteral("rs_Ygxx"),
                                 {{QStringLiteral("Zgzt"), QStringLiteral("在职")},
                                  {QStringLiteral("Yggh"), QStringLiteral("001")},
                                  {QStringLiteral("Ygxm"), QStringLiteral("张三")},
                                  {QStringLiteral("Ygxb"), QStringLiteral("男")},
                                  {QStringLiteral("BmID"), 2},
                                  {QStringLiteral("Bmmc"), QStringLiteral("一车间")},
                                  {QStringLiteral("Zw"), QStringLiteral("工人")},
                                  {QStringLiteral("Xl"), QStringLiteral("大专")},
                                  {QStringLiteral("Sfzh"), QStringLiteral("110101199001011234")}}));
    // A left employee, stored in the left-employee table for the left picker.
    QVERIFY(RecordWriter::insert(db, QStringLiteral("rs_Lzyg"),
                                 {{QStringLiteral("Zgzt"), QStringLiteral("离职")},
                                  {QStringLiteral("Yggh"), QStringLiteral("L20240101_009")},
                                  {QStringLiteral("Ygxm"), QStringLiteral("钱九")},
                                  {QStringLiteral("Ygxb"), QStringLiteral("女")},
                                  {QStringLiteral("BmID"), 3},
                                  {QStringLiteral("Bmmc"), QStringLiteral("财务部")},
                                  {QStringLiteral("Zw"), QStringLiteral("会计")},
                                  {QStringLiteral("Xl"), QStringLiteral("本科")}}));
}

void tst_RecordBrowser::init()
{
    MessageBox::clearHistory();
    setRights(QStringLiteral("N01,N02"));
    Database& db = dmHRM().conn;
    // Removes rows that earlier tests added, so each test starts from the five relations.
    QVERIFY(db.exec(QStringLiteral("delete from rs_Shgx")));
    for (const Relation& r : relations)
        QVERIFY(RecordWriter::insert(db, QStringLiteral("rs_Shgx"),
                                     {{QStringLiteral("Yggh"), r.yggh},
                                      {QStringLiteral("Ygxm"), QStringLiteral("员工") + r.yggh},
                                      {QStringLiteral("BmID"), r.bmId},
                                      {QStringLiteral("Qsxm"), r.qsxm},
                                      {QStringLiteral("LzFlag"), r.left}}));
}

void tst_RecordBrowser::setRights(const QString& rights)
{
    resetLoginInfo();
    loginInfo().loggedIn = true;
    loginInfo().loginName = QStringLiteral("tester");
    loginInfo().rights = rightsFromString(rights);
}

void tst_RecordBrowser::freshWindowListsServingRowsInOrder()
{
    TfrmShgx w;
    QCOMPARE(w.objectName(), QStringLiteral("TfrmShgx"));
    QCOMPARE(w.windowTitle(), QStringLiteral("社会关系管理"));
    for (const char* name : {"btnHelp", "btnNew", "btnModif", "btnDel", "btnFind", "btnAllRecord",
                             "btnExport", "btnPrint", "btnSet", "btnExit"})
        QVERIFY2(w.findChild<QToolButton*>(QString::fromLatin1(name)), name);
    QVERIFY(w.findChild<QToolButton*>(QStringLiteral("btnFind"))->isCheckable());
    QVERIFY(w.findChild<QTreeWidget*>(QStringLiteral("tvBM")));
    QVERIFY(w.findChild<QTableView*>(QStringLiteral("grdShgx")));
    QVERIFY(w.findChild<QPushButton*>(QStringLiteral("RzbtnFind")));
    QVERIFY(w.findChild<QPushButton*>(QStringLiteral("RzbtnExFind")));
    QCOMPARE(w.findChild<QCheckBox*>(QStringLiteral("chkLzFlag"))->text(),
             QStringLiteral("查看离职人员社会关系"));
    QVERIFY(w.findChild<QLabel*>(QStringLiteral("stspn1"))
                ->text()
                .startsWith(QStringLiteral("系统默认为不显示离职人员信息")));
    auto* cbb = w.findChild<QComboBox*>(QStringLiteral("cbbField"));
    // Twelve find fields, with employee number selected first.
    QCOMPARE(cbb->count(), 12);
    QCOMPARE(cbb->currentText(), QStringLiteral("员工工号"));
    // Every find column is a column of the table.
    for (const FindField& f : TfrmShgx::config().findFields)
        QVERIFY2(schema::findTable(u"rs_Shgx")->hasColumn(f.column), qPrintable(f.column));

    w.show();
    QVERIFY(w.findChild<QToolButton*>(QStringLiteral("btnPrint"))->isVisible());
    QVERIFY(!w.findChild<QWidget*>(QStringLiteral("pnlFind"))->isVisible());
    // Left employees are hidden by default; the serving ones come by number, descending: 005, 003,
    // 001.
    QCOMPARE(column(w, QStringLiteral("Yggh")),
             (QStringList{QStringLiteral("005"), QStringLiteral("003"), QStringLiteral("001")}));
    QVERIFY(MessageBox::history().isEmpty());

    // The grid shows the configured columns with their captions.
    const QList<int> shown = w.gridView()->visibleColumnsInOrder();
    QVERIFY(!shown.isEmpty());
    // Fewer visible columns than the model holds, so the settings hide some query columns.
    QVERIFY(shown.size() < w.model()->columnCount());
    QCOMPARE(w.model()->headerData(shown.first(), Qt::Horizontal).toString(),
             w.gridView()->columns().first().caption);
}

void tst_RecordBrowser::hasLeftBoxAndDepartmentTree()
{
    TfrmShgx w;
    w.show();
    auto* box = w.findChild<QCheckBox*>(QStringLiteral("chkLzFlag"));
    // Ticking the box shows only left employees (004 and 002), not all five.
    box->click();
    QCOMPARE(column(w, QStringLiteral("Yggh")),
             (QStringList{QStringLiteral("004"), QStringLiteral("002")}));
    box->click();
    QCOMPARE(column(w, QStringLiteral("Yggh")).size(), 3);

    // The tree fills on its own; then a department filters with its sub-departments.
    QTRY_VERIFY(w.treeUtils() && !w.treeUtils()->isFilling());
    QTRY_VERIFY(w.treeUtils()->findNode(1));
    // Department 1 takes in sub-department 2: serving 003 from 1 and 001 from 2.
    w.tree()->setCurrentItem(w.treeUtils()->findNode(1));
    QCOMPARE(column(w, QStringLiteral("Yggh")),
             (QStringList{QStringLiteral("003"), QStringLiteral("001")}));
    // With the box on again: department 3 gives only 002, and the root gives both left rows.
    box->click(); // forgets the department, keeps the box
    QCOMPARE(column(w, QStringLiteral("Yggh")),
             (QStringList{QStringLiteral("004"), QStringLiteral("002")}));
    w.tree()->setCurrentItem(w.treeUtils()->findNode(3));
    QCOMPARE(column(w, QStringLiteral("Yggh")), QStringList{QStringLiteral("002")});
    w.tree()->setCurrentItem(w.treeUtils()->rootNode());
    QCOMPARE(column(w, QStringLiteral("Yggh")).size(), 2);
    box->click();
    // With the box off, department 2 alone gives 001. All records then clears the department
    // filter back to the three serving rows.
    w.tree()->setCurrentItem(w.treeUtils()->findNode(2));
    QCOMPARE(column(w, QStringLiteral("Yggh")), QStringList{QStringLiteral("001")});
    w.findChild<QToolButton*>(QStringLiteral("btnAllRecord"))->click();
    QCOMPARE(column(w, QStringLiteral("Yggh")).size(), 3);
}

void tst_RecordBrowser::findContainsAndExact()
{
    TfrmShgx w;
    w.show();
    auto* find = w.findChild<QToolButton*>(QStringLiteral("btnFind"));
    find->click();
    QVERIFY(w.findChild<QWidget*>(QStringLiteral("pnlFind"))->isVisible());
    auto* cbb = w.findChild<QComboBox*>(QStringLiteral("cbbField"));
    auto* text = w.findChild<QLineEdit*>(QStringLiteral("edtFindData"));
    cbb->setCurrentIndex(cbb->findText(QStringLiteral("亲属姓名")));

    // Typing filters as you go, so QTRY waits. A single quote and a percent sign must each match
    // only the one name that contains them.
    QTest::keyClicks(text, QStringLiteral("'"));
    QTRY_COMPARE(column(w, QStringLiteral("Qsxm")), QStringList{QStringLiteral("O'Brien")});
    text->clear();
    QTest::keyClicks(text, QStringLiteral("%"));
    QTRY_COMPARE(column(w, QStringLiteral("Qsxm")), QStringList{QStringLiteral("100%满意")});
    // Departed employees' rows are found too.
    text->clear();
    text->insert(QStringLiteral("四")); // typed through an input method
    QTRY_COMPARE(column(w, QStringLiteral("Qsxm")), QStringList{QStringLiteral("赵四")});
    // An empty text lists the whole table.
    text->clear();
    // The typed find also covers left employees, so an empty text lists all five rows.
    QTRY_COMPARE(column(w, QStringLiteral("Qsxm")).size(), relations.size());

    // The find button matches whole values without regard to case: "o'brien" finds the name, but
    // the prefix "O'" finds nothing.
    text->setText(QStringLiteral("o'brien"));
    w.findChild<QPushButton*>(QStringLiteral("RzbtnFind"))->click();
    QCOMPARE(column(w, QStringLiteral("Qsxm")), QStringList{QStringLiteral("O'Brien")});
    text->setText(QStringLiteral("O'"));
    w.findChild<QPushButton*>(QStringLiteral("RzbtnFind"))->click();
    QVERIFY(column(w, QStringLiteral("Qsxm")).isEmpty());
    QVERIFY(MessageBox::history().isEmpty());

    // btnFind is checkable; a second click hides the find panel.
    find->click();
    QVERIFY(!w.findChild<QWidget*>(QStringLiteral("pnlFind"))->isVisible());
}

void tst_RecordBrowser::titleClicksSortInTheDatabase()
{
    TfrmShgx w;
    w.show();
    QHeaderView* header = w.grid()->horizontalHeader();
    const int c = w.gridView()->modelColumn(QStringLiteral("Qsxm"));
    QVERIFY(c >= 0);
    // Only columns marked as title buttons sort when their title is clicked.
    QVERIFY(GridColumns::find(w.gridView()->columns(), QStringLiteral("Qsxm"))->titleButton);
    // Clicks 5 px inside the section's left edge, in header viewport coordinates.
    const auto clickTitle = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, 5));
    };
    QStringList sorted = column(w, QStringLiteral("Qsxm"));
    sorted.sort();

    // The first click sorts descending with a down arrow; the second sorts ascending.
    clickTitle(c);
    QCOMPARE(w.gridView()->sortCycle().arrowOf(QStringLiteral("Qsxm")), SortCycle::Arrow::Down);
    QCOMPARE(header->sortIndicatorSection(), c);
    QCOMPARE(test::drawnArrow(header, c), QStringLiteral("▼")); // descending first
    QStringList desc = sorted;
    std::reverse(desc.begin(), desc.end());
    QCOMPARE(column(w, QStringLiteral("Qsxm")), desc);

    clickTitle(c);
    QCOMPARE(w.gridView()->sortCycle().arrowOf(QStringLiteral("Qsxm")), SortCycle::Arrow::Up);
    QCOMPARE(test::drawnArrow(header, c), QStringLiteral("▲"));
    QCOMPARE(column(w, QStringLiteral("Qsxm")), sorted);

    // A reload forgets the sort but keeps the arrow.
    w.findChild<QToolButton*>(QStringLiteral("btnAllRecord"))->click();
    // A reload goes back to the default order, newest number first, while the arrow stays on the
    // sorted column.
    QCOMPARE(column(w, QStringLiteral("Yggh")).first(), QStringLiteral("005"));
    QCOMPARE(header->sortIndicatorSection(), c);

    // A column that is not a title button does not sort and keeps the arrow where it was.
    GridColumnSetting* plain = nullptr;
    // Turning off the title button for Yggh through a copy of the columns. Clicking its title then
    // changes neither the order nor the indicator.
    QList<GridColumnSetting> cols = w.gridView()->columns();
    for (GridColumnSetting& s : cols) {
        if (s.field.compare(QStringLiteral("Yggh"), Qt::CaseInsensitive) == 0)
            plain = &s;
    }
    QVERIFY(plain);
    plain->titleButton = false;
    w.gridView()->setColumns(cols);
    clickTitle(w.gridView()->modelColumn(QStringLiteral("Yggh")));
    QCOMPARE(column(w, QStringLiteral("Yggh")).first(), QStringLiteral("005"));
    QCOMPARE(header->sortIndicatorSection(), c);
}

void tst_RecordBrowser::deleteNeedsTheRightAndAsks()
{
    // With N01 alone, delete is refused with a caption and all three rows stay.
    setRights(QStringLiteral("N01"));
    TfrmShgx w;
    w.show();
    w.findChild<QToolButton*>(QStringLiteral("btnDel"))->click();
    QCOMPARE(MessageBox::lastCaption(), QStringLiteral("限制操作"));
    QCOMPARE(w.rowCount(), 3);

    setRights(QStringLiteral("N01,N02"));
    MessageBox::clearHistory();
    // With the delete right, the confirmation appears; answering Cancel deletes nothing.
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    w.findChild<QToolButton*>(QStringLiteral("btnDel"))->click();
    QCOMPARE(MessageBox::history().size(), 1);
    const MessageBox::Shown asked = MessageBox::history().first();
    QCOMPARE(asked.text, QStringLiteral("您确定要删除选中的信息吗？"));
    QCOMPARE(asked.caption, QStringLiteral("警告"));
    QCOMPARE(asked.icon, QMessageBox::Question);
    QCOMPARE(asked.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // The question offers Ok and Cancel, with Cancel as the default.
    QCOMPARE(asked.defaultButton, QMessageBox::Cancel);
    QCOMPARE(w.rowCount(), 3);
}

void tst_RecordBrowser::deleteTakesExactlyTheCurrentRow()
{
    // Two rows alike in every column the grid shows.
    Database& db = dmHRM().conn;
    // Two rows with the same number and name and no LzFlag given. They list as serving and sort
    // first, because "009" is above "005".
    for (int i = 0; i < 2; ++i)
        QVERIFY(RecordWriter::insert(db, QStringLiteral("rs_Shgx"),
                                     {{QStringLiteral("Yggh"), QStringLiteral("009")},
                                      {QStringLiteral("Qsxm"), QStringLiteral("同名")}}));
    TfrmShgx w;
    w.show();
    QCOMPARE(column(w, QStringLiteral("Yggh")).mid(0, 2),
             (QStringList{QStringLiteral("009"), QStringLiteral("009")}));
    // Row 1 is made current; its RowKey differs from row 0's, though every shown cell is alike.
    w.grid()->setCurrentIndex(w.model()->index(1, 1));
    const QVariant key = w.currentKey();
    const QVariant other = w.model()->record(0).value(QStringLiteral("RowKey"));
    QVERIFY(key != other);

    MessageBox::setNextAnswer(QMessageBox::Ok);
    w.findChild<QToolButton*>(QStringLiteral("btnDel"))->click();
    // 3 serving + 2 added = 5 rows; after the delete, 4 remain.
    QCOMPARE(w.rowCount(), 4);
    QVariantMap row;
    // The current row's key is gone while the other duplicate remains, so deletion goes by key,
    // not by the shown values.
    QVERIFY(!RecordWriter::read(db, QStringLiteral("rs_Shgx"), key, &row));
    QVERIFY(RecordWriter::read(db, QStringLiteral("rs_Shgx"), other, &row));
    QCOMPARE(w.currentRow(), 1); // the position is kept
}

void tst_RecordBrowser::emptyListDoesNothing()
{
    QVERIFY(dmHRM().conn.exec(QStringLiteral("delete from rs_Shgx")));
    TfrmShgx w;
    w.show();
    QCOMPARE(w.rowCount(), 0);
    // Delete on an empty list shows no message.
    w.findChild<QToolButton*>(QStringLiteral("btnDel"))->click();
    {
        // If Modify or Export opened a modal dialog, the click would block until the guard closed
        // it at 300 ms. The 400 ms wait lets the guard's timer fire.
        ModalGuard guard;
        w.findChild<QToolButton*>(QStringLiteral("btnModif"))->click();
        w.findChild<QToolButton*>(QStringLiteral("btnExport"))->click();
        QTest::qWait(400);
        QCOMPARE(guard.seen(), QString());
    }
    QVERIFY(MessageBox::history().isEmpty());
}

void tst_RecordBrowser::savedRowBecomesCurrent()
{
    TfrmShgx w;
    w.show();
    QString editorName;
    // The New click blocks inside the editor's modal loop, so a zero-delay timer runs there and
    // fills and saves the editor.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<RecordEditor*>(QApplication::activeModalWidget());
        QVERIFY(editor);
        editorName = editor->objectName();
        EmployeeHandOver e;
        e.yggh = QStringLiteral("002");
        e.ygxm = QStringLiteral("新员工");
        // Hands over an employee as a picker would, filling the editor's employee fields.
        editor->setEmployee(e);
        editor->control<QLineEdit>(QStringLiteral("edtQsxm"))->setText(QStringLiteral("新亲属"));
        editor->findChild<QPushButton*>(QStringLiteral("RzbtnSaveExit"))->click();
    });
    w.findChild<QToolButton*>(QStringLiteral("btnNew"))->click();
    QCOMPARE(editorName, QStringLiteral("TfrmShgxEdit"));
    QCOMPARE(MessageBox::lastText(), QStringLiteral("数据保存成功！"));
    QCOMPARE(w.rowCount(), 4);
    QCOMPARE(w.currentValues().value(QStringLiteral("Qsxm")).toString(), QStringLiteral("新亲属"));
    // The serving list is now 005, 003, new 002, 001, so the saved row sits at index 2.
    QCOMPARE(w.currentRow(), 2); // ordered by number, descending

    // Changing it keeps it current.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<RecordEditor*>(QApplication::activeModalWidget());
        QVERIFY(editor);
        QCOMPARE(editor->control<QLineEdit>(QStringLiteral("edtQsxm"))->text(),
                 QStringLiteral("新亲属"));
        editor->control<QLineEdit>(QStringLiteral("edtQsxm"))->setText(QStringLiteral("改过"));
        editor->findChild<QPushButton*>(QStringLiteral("RzbtnSaveExit"))->click();
    });
    // A double-click opens the editor for the current row.
    doubleClick(w.grid(), w.grid()->currentIndex());
    QCOMPARE(w.rowCount(), 4);
    QCOMPARE(w.currentValues().value(QStringLiteral("Qsxm")).toString(), QStringLiteral("改过"));
}

void tst_RecordBrowser::failedStatementShowsTheDatabaseText()
{
    // The window's config with a select on a missing table and no tree. Opening then shows a
    // single error naming the table and an empty, visible list.
    BrowserConfig c = TfrmShgx::config();
    c.selectPart = QStringLiteral("select * from rs_NoSuchTable ");
    c.tree = BrowserTree::None;
    RecordBrowser w(c);
    w.show();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::lastCaption(), QStringLiteral("错误"));
    QVERIFY(MessageBox::lastText().contains(QStringLiteral("rs_NoSuchTable"), Qt::CaseInsensitive));
    QVERIFY(w.isVisible());
    QCOMPARE(w.rowCount(), 0);
}

void tst_RecordBrowser::settingsReloadColumnsAndExportWritesEveryRow()
{
    // More rows than a list fetches at first.
    for (int i = 0; i < 600; ++i)
        QVERIFY(RecordWriter::insert(dmHRM().conn, QStringLiteral("rs_Shgx"),
                                     {{QStringLiteral("Yggh"), QStringLiteral("X%1").arg(i)},
                                      {QStringLiteral("Qsxm"), QStringLiteral("批量")}}));
    TfrmShgx w;
    w.show();
    const int before = w.gridView()->visibleColumnsInOrder().size();
    // The first column's setting is kept so the end of the test can store it again for later
    // tests.
    const GridColumnSetting first = w.gridView()->columns().first();

    // Whatever the dialog changed shows once it closes, however it closed.
    QString seen;
    // Inside the settings dialog's loop, the first column is hidden by writing it directly, and
    // the dialog closes without saving. The browser must still reload its columns and show one
    // fewer.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        seen = dialog->metaObject()->className();
        GridColumnSetting c = w.gridView()->columns().first();
        c.visible = false;
        QVERIFY(GridColumns::saveEditable(dmHRM().conn, c));
        dialog->close();
    });
    w.findChild<QToolButton*>(QStringLiteral("btnSet"))->click();
    QCOMPARE(seen, QStringLiteral("hrm::TfrmGridSet"));
    QCOMPARE(w.gridView()->visibleColumnsInOrder().size(), before - 1);

    const QString file = m_home.file(QStringLiteral("list.csv"));
    // Inside the export dialog: choose CSV, queue the file, browse, then OK.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        dialog->findChild<QAbstractButton*>(QStringLiteral("rbCsv"))->click();
        FileDialog::setNextFileName(file);
        dialog->findChild<QPushButton*>(QStringLiteral("RzBtnSaveDlg"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("RzBtnOK"))->click();
    });
    // 3 serving + 600 added = 603 rows, more than the list has fetched so far.
    QVERIFY(w.rowCount() < 603);
    w.findChild<QToolButton*>(QStringLiteral("btnExport"))->click();
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(f.readAll())
            .split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts);
    // Splitting on CR/LF and dropping empty pieces gives 1 title line + 603 rows, so the export
    // fetched everything.
    QCOMPARE(lines.size(), 1 + 603);
    // One column is now hidden, so before - 1 columns are joined by before - 2 commas.
    QCOMPARE(lines.first().count(u','), before - 2);
    // Settings persist in the shared database, so the first column is restored for later tests.
    QVERIFY(GridColumns::saveEditable(dmHRM().conn, first));
}

void tst_RecordBrowser::pickersHandOverTheEmployee()
{
    {
        TfrmYgxxList p;
        QCOMPARE(p.windowTitle(), QStringLiteral("员工信息列表"));
        // The employee picker has 33 find fields, and neither New nor Delete exists in it.
        QCOMPARE(p.findChild<QComboBox*>(QStringLiteral("cbbField"))->count(), 33);
        QCOMPARE(p.findChild<QComboBox*>(QStringLiteral("cbbField"))->currentText(),
                 QStringLiteral("员工工号"));
        QVERIFY(!p.findChild<QToolButton*>(QStringLiteral("btnNew")));
        QVERIFY(!p.findChild<QToolButton*>(QStringLiteral("btnDel")));
        for (const FindField& f : TfrmYgxxList::config().findFields)
            QVERIFY2(schema::findTable(u"rs_Ygxx")->hasColumn(f.column), qPrintable(f.column));
        p.show();
        QCOMPARE(p.rowCount(), 1);
        // A double-click on the only serving employee accepts the picker, and handOver carries
        // every field seeded in initTestCase.
        doubleClick(p.grid(), p.model()->index(0, p.gridView()->visibleColumnsInOrder().first()));
        QCOMPARE(p.result(), int(QDialog::Accepted));
        const EmployeeHandOver h = p.handOver();
        QCOMPARE(h.zgzt, QStringLiteral("在职"));
        QCOMPARE(h.yggh, QStringLiteral("001"));
        QCOMPARE(h.ygxm, QStringLiteral("张三"));
        QCOMPARE(h.ygxb, QStringLiteral("男"));
        QCOMPARE(h.bmId, 2);
        QCOMPARE(h.bmmc, QStringLiteral("一车间"));
        QCOMPARE(h.zw, QStringLiteral("工人"));
        QCOMPARE(h.xl, QStringLiteral("大专"));
        QCOMPARE(h.sfzh, QStringLiteral("110101199001011234"));
    }
    {
        TfrmLzygList p;
        QCOMPARE(p.windowTitle(), QStringLiteral("离职员工信息列表"));
        QCOMPARE(p.findChild<QComboBox*>(QStringLiteral("cbbField"))->count(), 38);
        p.show();
        // Its find does nothing.
        p.findChild<QLineEdit*>(QStringLiteral("edtFindData"))->setText(QStringLiteral("无此人"));
        // The left picker's find leaves the list as it is; the wait lets any delayed filtering run
        // before the count.
        p.findChild<QPushButton*>(QStringLiteral("RzbtnFind"))->click();
        QTest::qWait(200);
        QCOMPARE(p.rowCount(), 1);
        p.findChild<QToolButton*>(QStringLiteral("btnSelect"))->click();
        const EmployeeHandOver h = p.handOver();
        QCOMPARE(h.yggh, QStringLiteral("L20240101_009"));
        QCOMPARE(h.ygxm, QStringLiteral("钱九"));
        QCOMPARE(h.bmId, 3);
        QCOMPARE(h.zw, QStringLiteral("会计"));
        // The left picker hands over no state, education or ID number.
        QVERIFY(h.zgzt.isEmpty() && h.xl.isEmpty() && h.sfzh.isEmpty());
    }
}

void tst_RecordBrowser::largeListOpensWithoutFetchingEverything()
{
    constexpr int Rows = 100000;
    {
        Transaction t(dmHRM().conn);
        QSqlQuery q(dmHRM().conn.connection());
        // A recursive CTE inserts numbers 000001 to 100000 in one statement, inside one
        // transaction.
        QVERIFY(q.exec(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO rs_Shgx (Yggh, Ygxm, BmID, Qsxm, LzFlag) "
                "SELECT printf('%06d', i), 'x', 1, 'y', 0 FROM n")
                .arg(Rows)));
        QVERIFY(t.commit());
    }
    QElapsedTimer timer;
    timer.start();
    TfrmShgx w;
    w.show();
    QVERIFY(w.rowCount() > 0);
    // Opening must fetch only part of the 100000 rows.
    QVERIFY2(w.rowCount() < 2000, qPrintable(QString::number(w.rowCount())));
    // Descending by number, the first row is "100000".
    QCOMPARE(w.model()
                 ->data(w.model()->index(0, w.gridView()->modelColumn(QStringLiteral("Yggh"))))
                 .toString(),
             QStringLiteral("100000"));
    qInfo() << "opened" << Rows << "rows in" << timer.elapsed() << "ms";

    // Sorting is done by the database, not by fetching the list.
    const int c = w.gridView()->modelColumn(QStringLiteral("Yggh"));
    QHeaderView* header = w.grid()->horizontalHeader();
    // Two clicks on the number title give descending and then ascending, so the first row is
    // "000001".
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(c) + 5, 5));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(c) + 5, 5));
    QVERIFY(w.rowCount() < 2000);
    QCOMPARE(w.model()->data(w.model()->index(0, c)).toString(), QStringLiteral("000001"));

    // A row far down becomes current by its position; the rows on the way show when scrolled to.
    const auto keyOf = [](const QString& yggh) {
        return dmHRM()
            .conn
            .scalar(QStringLiteral("select RowKey from rs_Shgx where Yggh=:y"),
                    {{QStringLiteral("y"), yggh}})
            .value_or(QVariant());
    };
    // The serving rows of the fixture sort among them.
    const auto rowOf = [](const QString& yggh) {
        return dmHRM()
            .conn
            .scalar(QStringLiteral("select count(*) from rs_Shgx where Yggh<:y and LzFlag=false"),
                    {{QStringLiteral("y"), yggh}})
            .value_or(-1)
            .toInt();
    };
    // selectKey reaches a row far past those fetched, and the rows before it can then be read,
    // such as "050001".
    QVERIFY(w.selectKey(keyOf(QStringLiteral("098001"))));
    QCOMPARE(w.currentRow(), rowOf(QStringLiteral("098001")));
    QCOMPARE(w.currentValues().value(QStringLiteral("Yggh")).toString(), QStringLiteral("098001"));
    QCOMPARE(w.model()->data(w.model()->index(rowOf(QStringLiteral("050001")), c)).toString(),
             QStringLiteral("050001"));
    QVERIFY(w.moveCurrent(1));
    QCOMPARE(w.currentValues().value(QStringLiteral("Yggh")).toString(), QStringLiteral("098002"));
    const int all = rowOf(QStringLiteral("999999"));
    // Moving to the last row works, and a further step fails. rowOf("999999") gives every serving
    // row: 100000 + 3 = 100003, all now fetched.
    QVERIFY(w.moveCurrent(all - 1 - w.currentRow()));
    QVERIFY(!w.moveCurrent(1));
    QCOMPARE(w.rowCount(), all);
    // An unknown key selects nothing.
    QVERIFY(!w.selectKey(-1));

    // Rows with one sort value keep one order from page to page: each row shows once.
    const int q = w.gridView()->modelColumn(QStringLiteral("Qsxm"));
    // Every bulk row has the same relative name, so sorting by it ties. The loop fetches page by
    // page, and counting distinct numbers proves each row shows exactly once.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(q) + 5, 5));
    QSet<QString> seen;
    for (int r = 0; r < w.rowCount() || w.model()->canFetchMore(); ++r) {
        if (r == w.rowCount())
            w.model()->fetchMore();
        seen.insert(w.model()->data(w.model()->index(r, c)).toString());
    }
    QCOMPARE(seen.size(), all);

    // A reload after the list lost most of its rows keeps the last row current.
    QVERIFY(
        dmHRM().conn.exec(QStringLiteral("delete from rs_Shgx where Ygxm='x' and Yggh>'000300'")));
    // Deleting bulk rows above "000300" leaves 300 of them plus the 3 fixture rows, which have
    // other names: 303.
    const int left = rowOf(QStringLiteral("999999"));
    // Asking for old row 100002 after the list shrank makes the last row current: 302.
    QVERIFY(w.reload({}, all - 1));
    QCOMPARE(w.rowCount(), left);
    QCOMPARE(w.currentRow(), left - 1);
    // Removes the bulk rows so later tests start from the fixture.
    QVERIFY(dmHRM().conn.exec(QStringLiteral("delete from rs_Shgx where Ygxm='x'")));
}

// A server hands dates, times, yes/no and typed NULLs where the file engine stores text and
// numbers; a list shows them as the file engine's.
void tst_RecordBrowser::cellsShowAlikeFromEitherEngine()
{
    const QDate day(2026, 3, 9);
    const QDateTime at(day, QTime(8, 5, 0));
    // Each case gives a value as a server may hand it, the text shown for it, and the value kept
    // for editing. Dates and times show as text but stay typed for editing, a true flag becomes 1,
    // and a typed NULL becomes an empty string.
    const QList<std::tuple<QVariant, QVariant, QVariant>> cases{
        // stored, shown, edited
        {day, QStringLiteral("2026-03-09"), day},
        {at, QStringLiteral("2026-03-09 08:05:00"), at},
        {true, qlonglong(1), qlonglong(1)},
        {QVariant(QMetaType(QMetaType::Int)), QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("2026-03-09"), QStringLiteral("2026-03-09"), QStringLiteral("2026-03-09")}};
    for (const auto& [stored, shown, edited] : cases) {
        QCOMPARE(listCellValue(stored, Qt::DisplayRole), shown);
        QCOMPARE(listCellValue(stored, Qt::EditRole), edited);
    }
}

QTEST_MAIN(tst_RecordBrowser)
#include "tst_RecordBrowser.moc"
