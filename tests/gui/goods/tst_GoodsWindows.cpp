/*
 * Drives the goods windows headlessly against a fresh database and checks what they show, refuse
 * and write. Message boxes run headless, so a case sets the next answer with
 * MessageBox::setNextAnswer before the call that asks, and reads MessageBox::lastText afterwards.
 * Picker dialogs are answered ahead of time with test::answerNextDialog. init empties the five
 * goods tables, grants the rights N23 to N30 and stores one counted item A with price 2 and stock
 * 10, so every case starts from that item. The helpers read single values back from the database
 * to check stock and row counts.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/db/TdmHRM.h"
#include "core/goods/GoodsCatalogue.h"
#include "core/goods/StockMovements.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/goods/TfrmWpMovements.h"
#include "gui/goods/TfrmWpzl.h"
#include "gui/shell/ModuleWindows.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;
using test::setRights;

namespace {

// The shared connection of dmHRM, which the helpers and the saveGoodsItem and saveMovement calls
// all go through.
Database& db()
{
    return dmHRM().conn;
}

// Reads the stock column wpsl of one item; a missing row gives an empty QVariant through value_or,
// which reads as 0.
double stock(const QString& wpID)
{
    return db()
        .scalar(u"select wpsl from wp_wpzl where wpID=:w"_s, {{u"w"_s, wpID}})
        .value_or(QVariant())
        .toDouble();
}

// Runs a query that yields one value; an empty result reads as 0, and the cases use it both for
// counts and for a single column of a one-row table.
int count(const QString& sql)
{
    return db().scalar(sql).value_or(QVariant()).toInt();
}

// The visible tool buttons, in the order the bar shows them.
QStringList tools(const RecordBrowser& w)
{
    QStringList names;
    // Hidden actions are skipped so the list matches what the user sees; widgetForAction gives the
    // tool button the bar made for each action.
    for (QAction* a : w.toolBar()->actions()) {
        if (a->isVisible())
            names << w.toolBar()->widgetForAction(a)->objectName();
    }
    return names;
}

} // namespace

// QtTest calls initTestCase once, init before each case slot and cleanupTestCase at the end.
class tst_GoodsWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void init();

    void entriesAreBuilt();
    void goodsEditorChecksAndComputes();
    void newTypeOnLeavingNeedsTheRight();
    void typeWindowAsksBeforeDroppingRows();
    void purchaseThroughThePickerAdjustsStock();
    void issueAndReturnThroughTheirEditors();
    void datesStayDatesAndAGoneItemStillSaves();
    void deletingAPurchaseTheStockNeedsIsRefused();
    void windowsAreLaidOutAsTheGoodsWindows();

private:
    // Constructed with the test object, so it is in place before initTestCase creates the
    // database.
    test::TempHome m_home;
};

void tst_GoodsWindows::initTestCase()
{
    // Headless message boxes do not block; they are recorded, so text, icon and caption can be
    // read back.
    MessageBox::setHeadless(true);
    QString error;
    // A failed create stops the run and shows the returned error text.
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"pw"_s, &error), qPrintable(error));
}

void tst_GoodsWindows::init()
{
    MessageBox::clearHistory();
    // Each case starts with all goods rights; a case that tests a refusal narrows them with
    // setRights.
    setRights(u"N23,N24,N25,N26,N27,N28,N29,N30"_s);
    // Clearing every goods table keeps movements from an earlier case out of the stock a later
    // case checks.
    for (const QString& t : {u"wp_wpzl"_s, u"wp_cgrk"_s, u"wp_lymx"_s, u"wp_ghmx"_s, u"dm_wplx"_s})
        QVERIFY(db().exec(u"delete from "_s + t));
    // Item A has price 2, stock 10 and is counted in stock; the stock figures below start from
    // these numbers.
    QVERIFY(saveGoodsItem(db(), {},
                          {{u"wpID"_s, u"A"_s},
                           {u"wpmc"_s, u"工作服"_s},
                           {u"wpdj"_s, u"2"_s},
                           {u"wpsl"_s, u"10"_s},
                           {u"jskc"_s, true}})
                .written());
}

void tst_GoodsWindows::entriesAreBuilt()
{
    for (const QString& w : {u"TfrmWpzl"_s, u"TfrmWpcg"_s, u"TfrmWply"_s, u"TfrmWpgh"_s})
        QVERIFY2(ModuleWindows::isBuilt(w), qPrintable(w));
    TfrmWpzl w;
    w.show();
    QCOMPARE(w.windowTitle(), u"物品资料管理"_s);
    QCOMPARE(w.tree()->topLevelItem(0)->text(0), u"所有类型"_s);
    // Only item A exists after init, so the grid lists exactly it.
    QCOMPARE(test::column(w.grid(), u"wpID"_s), QStringList{u"A"_s});
}

void tst_GoodsWindows::goodsEditorChecksAndComputes()
{
    TfrmWpzlInfo e;
    e.setMode(EditorMode::New);
    e.show();
    auto* price = e.control<QLineEdit>(u"edtWpdj"_s);
    auto* quantity = e.control<QLineEdit>(u"edtWpsl"_s);
    QCOMPARE(price->text(), u"0"_s);
    // Letters and signs are swallowed.
    price->clear();
    // keyClicks sends one key at a time so the validator sees each one; from "2a-.5" only 2, . and
    // 5 get through.
    QTest::keyClicks(price, u"2a-.5"_s);
    QCOMPARE(price->text(), u"2.5"_s);
    // The amount follows price times quantity: 2.5 × 4 = 10.
    test::type(quantity, u"4"_s);
    QCOMPARE(test::text(e, u"edtWpje"_s), u"10"_s);

    // The number is checked first, then whether it is taken, then the name.
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), u"请正确输入“物品编号”。"_s);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    // " A " is refused as taken, so the number is trimmed before it is checked against item A.
    test::type(e, u"edtWpID"_s, u" A "_s);
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), goodsNumberTakenMessage());
    test::type(e, u"edtWpID"_s, u"B"_s);
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), u"请正确选择“物品名称”！"_s);
    test::type(e, u"edtWpmc"_s, u"手套"_s);

    // No type: No goes back to the box, Yes files the item under the root.
    MessageBox::setNextAnswer(QMessageBox::No);
    QVERIFY(!e.save());
    // With this box checked, confirm saves and then clears the form for another entry instead of
    // closing.
    test::child<QCheckBox>(e, u"chkSaveNext"_s)->setChecked(true);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    e.confirm();
    QVERIFY(e.isVisible()); // keeps adding
    QCOMPARE(test::text(e, u"edtWpID"_s), QString());
    const QList<QVariantMap> rows = test::rows(db(), u"select * from wp_wpzl where wpID='B'"_s);
    QCOMPARE(rows.size(), 1);
    // -1 is the type id stored for an item filed under the root.
    QCOMPARE(rows.first().value(u"wplxid"_s).toInt(), -1);
    QCOMPARE(rows.first().value(u"wpje"_s).toDouble(), 10.0);
    // jskc was never touched in the editor, so a new item counts stock by default.
    QCOMPARE(rows.first().value(u"jskc"_s).toBool(), true);
}

void tst_GoodsWindows::newTypeOnLeavingNeedsTheRight()
{
    TfrmWpzl w;
    w.show();
    // The editor is a child of the browser, and typeAdded is wired to rebuildTree so that a new
    // type appears in the tree.
    TfrmWpzlInfo e(&w);
    QObject::connect(&e, &TfrmWpzlInfo::typeAdded, &w, &GoodsTypeBrowser::rebuildTree);
    e.setMode(EditorMode::New);
    e.show();
    auto* type = e.control<QComboBox>(u"cbbWplx"_s);

    // With only N23, the Yes still ends in the restricted-operation caption and nothing reaches
    // dm_wplx.
    setRights(u"N23"_s);
    type->setEditText(u"劳保"_s);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    e.typeLeft();
    QCOMPARE(MessageBox::lastCaption(), u"限制操作"_s);
    QCOMPARE(count(u"select count(*) from dm_wplx"_s), 0);

    // With N24 added, the same Yes creates the type; the editor then holds its new ID and the tree
    // shows it under the root.
    setRights(u"N23,N24"_s);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    e.typeLeft();
    QCOMPARE(count(u"select count(*) from dm_wplx"_s), 1);
    QCOMPARE(e.typeId(), count(u"select ID from dm_wplx"_s));
    QCOMPARE(w.tree()->topLevelItem(0)->childCount(), 1);
    QCOMPARE(w.tree()->topLevelItem(0)->child(0)->text(0), u"劳保"_s);
}

void tst_GoodsWindows::typeWindowAsksBeforeDroppingRows()
{
    {
        TfrmWplx w;
        w.show();
        w.addType();
        w.model()->setData(w.model()->index(0, w.model()->fieldIndex(u"lxmc"_s)), u"文具"_s);
        // Cancel on the unsaved-rows question keeps the window open; Yes closes it, and the count
        // after the block shows that the new row was kept.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        w.reject();
        QVERIFY(w.isVisible());
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.reject();
        QVERIFY(!w.isVisible());
    }
    QCOMPARE(count(u"select count(*) from dm_wplx where lxmc='文具'"_s), 1);
}

void tst_GoodsWindows::purchaseThroughThePickerAdjustsStock()
{
    TfrmWpcgInfo e;
    e.setMode(EditorMode::New);
    e.show();
    // The picker reply is set before the click that opens it; choose takes the current row, here
    // the only item A.
    test::answerNextDialog<TfrmWpzlList>([](TfrmWpzlList& p) { p.choose(); });
    QVERIFY(test::click(e, u"actedtWpID"_s));
    QCOMPARE(test::text(e, u"edtWpmc"_s), u"工作服"_s);
    QCOMPARE(test::text(e, u"edtWpdj"_s), u"2"_s);

    // A zero quantity is refused before anything is written.
    test::type(e, u"edtWpsl"_s, u"0"_s);
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), u"请正确填写“入库数量”，入库数量不能为 0 。"_s);
    test::type(e, u"edtWpsl"_s, u"5"_s);
    test::type(e, u"cbbJbr"_s, u"sa"_s);
    QVERIFY(e.save());
    // Stock goes 10 + 5 = 15, and the purchase row's amount is 2 × 5 = 10.
    QCOMPARE(stock(u"A"_s), 15.0);
    QCOMPARE(test::rows(db(), u"select * from wp_cgrk"_s).first().value(u"wpje"_s).toDouble(),
             10.0);
    // The handler list holds the operators' login names.
    QVERIFY(e.control<QComboBox>(u"cbbJbr"_s)->findText(u"sa"_s) >= 0);
}

void tst_GoodsWindows::issueAndReturnThroughTheirEditors()
{
    TfrmWplyInfo e;
    e.setMode(EditorMode::New);
    e.show();
    auto* returnBy = e.control<QLineEdit>(u"medtGhrq"_s);
    // The return-by field stays hidden until the to-be-returned box is checked.
    QVERIFY(!returnBy->isVisible());
    test::type(e, u"ebtnYgxm"_s, u"张三"_s); // as the employee picker leaves it
    test::type(e, u"hidYggh"_s, u"001"_s);
    test::answerNextDialog<TfrmWpzlList>([](TfrmWpzlList& p) { p.choose(); });
    QVERIFY(test::click(e, u"actebtnWpID"_s));
    test::type(e, u"edtLysl"_s, u"3"_s);
    e.control<QCheckBox>(u"chkYgh"_s)->setChecked(true);
    QVERIFY(returnBy->isVisible());
    // February 30 does not exist, so the date is refused.
    returnBy->setText(u"2024-02-30"_s);
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), badReturnByDateMessage());
    returnBy->setText(u"2024-03-01"_s);
    QVERIFY(e.save());
    // Stock goes 10 − 3 = 7, and all 3 stay due as xghsl.
    QCOMPARE(stock(u"A"_s), 7.0);
    QCOMPARE(count(u"select xghsl from wp_lymx"_s), 3);

    // An issue without return is not offered to the return editor.
    QVERIFY(saveMovement(db(), MovementKind::Issue, {},
                         {{u"wpID"_s, u"A"_s}, {u"lysl"_s, 1}, {u"jskc"_s, true}})
                .written());
    TfrmWpghInfo r;
    r.setMode(EditorMode::New);
    r.show();
    test::answerNextDialog<TfrmWplyList>([](TfrmWplyList& p) {
        QCOMPARE(p.rowCount(), 1);
        p.choose();
    });
    QVERIFY(test::click(r, u"actebtnYgxm"_s));
    // Choosing the issue fills its quantity 3, so a return of 4 exceeds it.
    QCOMPARE(test::text(r, u"edtLysl"_s), u"3"_s);
    test::type(r, u"edtGhsl"_s, u"4"_s);
    QVERIFY(!r.save());
    QCOMPARE(MessageBox::lastText(), returnExceedsMessage());
    test::type(r, u"edtGhsl"_s, u"3"_s);
    QVERIFY(r.save());
    // Stock goes 7 − 1 for the second issue + 3 returned = 9.
    QCOMPARE(stock(u"A"_s), 9.0);
    // After the full return no issue is still due, so a fresh picker lists none.
    QCOMPARE(count(u"select xghsl from wp_lymx where xygh=true"_s), 0);
    TfrmWplyList after;
    after.show();
    QCOMPARE(after.rowCount(), 0);
}

void tst_GoodsWindows::datesStayDatesAndAGoneItemStillSaves()
{
    // An issue stored without a date shows one; the return date starts as today.
    const SaveResult issue = saveMovement(
        db(), MovementKind::Issue, {},
        {{u"wpID"_s, u"A"_s}, {u"lysl"_s, 1}, {u"jskc"_s, true}, {u"Ygxm"_s, u"张三"_s}});
    QVERIFY(issue.written());
    {
        TfrmWplyInfo e;
        e.setMode(EditorMode::Edit, issue.key);
        e.show();
        auto* date = e.control<QDateEdit>(u"dtpLyrq"_s);
        QVERIFY(date);
        // An issue stored without a date shows today in the editor.
        QCOMPARE(date->date(), QDate::currentDate());
        TfrmWpghInfo r;
        r.setMode(EditorMode::New);
        r.show();
        QVERIFY(r.control<QDateEdit>(u"dtpLyrq"_s));
        QCOMPARE(r.control<QDateEdit>(u"dtpGhrq"_s)->date(), QDate::currentDate());
    }

    // The goods item is deleted while the purchase editor is open: the purchase is saved, the
    // stock of no item changes, and the clerk is told.
    TfrmWpcgInfo e;
    e.setMode(EditorMode::New);
    e.show();
    test::answerNextDialog<TfrmWpzlList>([](TfrmWpzlList& p) { p.choose(); });
    QVERIFY(test::click(e, u"actedtWpID"_s));
    test::type(e, u"edtWpsl"_s, u"5"_s);
    // The item is removed behind the open editor.
    QVERIFY(db().exec(u"delete from wp_wpzl"_s));
    MessageBox::clearHistory();
    // The save reports the gone item, yet the purchase row is written and the editor switches to
    // Edit, so the next save updates that row instead of adding one.
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), goodsGoneMessage(u"A"_s));
    QCOMPARE(count(u"select count(*) from wp_cgrk"_s), 1);
    QCOMPARE(e.mode(), EditorMode::Edit);
    test::type(e, u"edtWpsl"_s, u"6"_s);
    QVERIFY(!e.save()); // changed again, still without stock
    QCOMPARE(count(u"select count(*) from wp_cgrk"_s), 1);
    // count reads the single wpsl value, now 6.
    QCOMPARE(count(u"select wpsl from wp_cgrk"_s), 6);
}

void tst_GoodsWindows::deletingAPurchaseTheStockNeedsIsRefused()
{
    // The purchase of 5 brings A to 15 and the issue of 12 leaves 3; deleting the purchase would
    // need 3 − 5 = −2, so it is refused and both the row and the stock stay.
    const SaveResult bought = saveMovement(
        db(), MovementKind::Purchase, {},
        {{u"wpID"_s, u"A"_s}, {u"wpmc"_s, u"工作服"_s}, {u"wpsl"_s, 5}, {u"Jskc"_s, true}});
    QVERIFY(saveMovement(db(), MovementKind::Issue, {},
                         {{u"wpID"_s, u"A"_s}, {u"lysl"_s, 12}, {u"jskc"_s, true}})
                .written());
    TfrmWpcg w;
    w.show();
    // selectKey puts the purchase under the cursor, so btnDel acts on it.
    QVERIFY(w.selectKey(bought.key));
    MessageBox::setNextAnswer(QMessageBox::Yes);
    test::click(w, u"btnDel"_s);
    QCOMPARE(MessageBox::lastText(), stockBelowZeroMessage(u"A"_s, u"工作服"_s, 3));
    QCOMPARE(count(u"select count(*) from wp_cgrk"_s), 1);
    QCOMPARE(stock(u"A"_s), 3.0);
}

void tst_GoodsWindows::windowsAreLaidOutAsTheGoodsWindows()
{
    TfrmWpzl goods;
    goods.show();
    QCOMPARE(goods.findChild<QLabel*>(u"lblTree"_s)->text(), u"物品类型导航"_s);
    // Only the first four buttons are checked; later ones may vary.
    QCOMPARE(tools(goods).mid(0, 4),
             (QStringList{u"btnHelp"_s, u"btnWplx"_s, u"btnSet"_s, u"btnNew"_s}));
    // The count-stock flag reads 是/否 in the list.
    const int jskc = goods.gridView()->modelColumn(u"jskc"_s);
    QVERIFY(jskc >= 0);
    QAbstractItemDelegate* yesNo = goods.grid()->itemDelegateForColumn(jskc);
    QVERIFY(yesNo);
    // Row 0 is item A, stored with jskc true.
    const QModelIndex cell = goods.model()->index(0, jskc);
    QCOMPARE(qobject_cast<QStyledItemDelegate*>(yesNo)->displayText(cell.data(), QLocale()),
             u"是"_s);

    // Each window is made, checked and deleted by hand, one at a time.
    for (RecordBrowser* w : std::initializer_list<RecordBrowser*>{new TfrmWpcg, new TfrmWply}) {
        w->show();
        QCOMPARE(tools(*w).mid(0, 3), (QStringList{u"btnHelp"_s, u"btnSet"_s, u"btnNew"_s}));
        delete w;
    }
    // The list pickers show a fixed set of buttons, and their own find push button stays hidden.
    for (RecordBrowser* w :
         std::initializer_list<RecordBrowser*>{new TfrmWpzlList, new TfrmWplyList}) {
        w->show();
        QCOMPARE(tools(*w), (QStringList{u"btnHelp"_s, u"btnFind"_s, u"btnAllRecord"_s, u"btnSel"_s,
                                         u"btnExit"_s}));
        QVERIFY(!w->findChild<QPushButton*>(u"RzbtnFind"_s)->isVisibleTo(w));
        delete w;
    }

    TfrmWpzlInfo item;
    item.show();
    auto* counted = item.findChild<QGroupBox*>(u"rgJskc"_s);
    QVERIFY(counted);
    QCOMPARE(counted->title(), u"计算库存"_s);
    QCOMPARE(counted->findChildren<QRadioButton*>().size(), 2);

    TfrmWpcgInfo purchase;
    purchase.show();
    // A purchase takes the item's type, and the field cannot be edited.
    QVERIFY(!purchase.control<QComboBox>(u"cbbWplx"_s)->isEnabled());

    // The return editor shows the chosen issue in its own frame.
    TfrmWpghInfo back;
    back.show();
    QGroupBox* frame = nullptr;
    // The frame is found by its title; if several match, the last one wins.
    for (QGroupBox* g : back.findChildren<QGroupBox*>()) {
        if (g->title() == u"领用信息"_s)
            frame = g;
    }
    QVERIFY(frame);
    // The issue fields sit inside the frame and the return quantity outside it.
    for (const QString& inside : {u"ebtnYgxm"_s, u"edtLysl"_s, u"dtpLyrq"_s})
        QVERIFY2(frame->isAncestorOf(back.control(inside)), qPrintable(inside));
    QVERIFY(!frame->isAncestorOf(back.control(u"edtGhsl"_s)));
}

QTEST_MAIN(tst_GoodsWindows)
#include "tst_GoodsWindows.moc"
