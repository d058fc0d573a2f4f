/*
 * Exercises the reminder window TfrmRstx: the per-category counts in lstRstx, the grid EhGrdAwoke
 * showing the selected category, sorting by title click, the open-at-login checkbox, CSV export,
 * print preview, and how openReminderWindow reuses an open modeless window. initTestCase creates
 * the database once with four employees, whose birth dates give two birthdays on kDay, three in
 * its month and one on July 1, and two certificates due on kDay, of which only the one for the
 * employee still employed is listed. The helpers find the grid and list by object name and click
 * them with the mouse, so selection goes through the views' own handling. init clears the message
 * and file-dialog histories and turns the display setting back on.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/db/TdmHRM.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Clock.h"
#include "core/reminders/Reminders.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/PrintPreview.h"
#include "gui/framework/TfrmExport.h"
#include "gui/reminders/ReminderWindow.h"
#include "gui/reminders/TfrmRstx.h"
#include "print/PageDocument.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace hrm;

namespace {

// 2007-03-01: A002 and A010 were born on March 1 and A005 on March 15, so the day count is 2 and
// the month count is 3.
const QDate kDay(2007, 3, 1);

Database& db()
{
    return dmHRM().conn;
}

QTableView* grid(QWidget& w)
{
    return w.findChild<QTableView*>(QStringLiteral("EhGrdAwoke"));
}

QListWidget* list(QWidget& w)
{
    return w.findChild<QListWidget*>(QStringLiteral("lstRstx"));
}

// The grid's captions in the order shown.
QStringList shownTitles(QWidget& w)
{
    // Walks the sections in visual order through logicalIndex and skips hidden ones, so moved or
    // hidden columns show up in the result.
    QStringList titles;
    const QHeaderView* h = grid(w)->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            titles << grid(w)->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return titles;
}

// One field of every grid row, top to bottom.
QStringList column(QWidget& w, const QString& field)
{
    return test::column(grid(w), field);
}

void clickTitle(QWidget& w, const QString& title)
{
    QVERIFY2(test::clickTitle(grid(w), title), qPrintable(title));
}

void clickLine(QWidget& w, int line)
{
    QListWidgetItem* item = list(w)->item(line);
    QVERIFY(item);
    // Clicks the centre of the item's rectangle in the viewport, so the selection goes through the
    // list's mouse handling.
    QTest::mouseClick(list(w)->viewport(), Qt::LeftButton, {},
                      list(w)->visualItemRect(item).center());
}

void click(QWidget& w, const QString& name)
{
    // QAbstractButton covers the window's push buttons and checkboxes alike.
    auto* b = w.findChild<QAbstractButton*>(name);
    QVERIFY2(b, qPrintable(name));
    b->click();
}

} // namespace

class tst_ReminderWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void refreshListsTheDayAndCategories();
    void titleClickSorts();
    void openAtLoginWrittenOnClose_data();
    void openAtLoginWrittenOnClose();
    void exportWritesTheGridAsShown();
    void printPreviewAndPages();
    void detailTakesOverTheOpenWindow();

private:
    // Held by pointer so the home is created in initTestCase and released in cleanupTestCase,
    // after the database has closed.
    std::unique_ptr<test::TempHome> m_home;
};

void tst_ReminderWindow::initTestCase()
{
    MessageBox::setHeadless(true);
    m_home = std::make_unique<test::TempHome>();
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), QStringLiteral("pw"), &error), qPrintable(error));

    struct Employee
    {
        const char *yggh, *name, *birth, *phone;
    };
    const Employee employees[] = {
        {"A002", "张三", "1980-03-01", "111"},
        {"A010", "李四", "1990-03-01", "333"},
        {"A005", "王五", "1975-03-15", "222"},
        {"A007", "赵六", "1988-07-01", "444"},
    };
    for (const Employee& e : employees) {
        QVERIFY2(db().exec(QStringLiteral("insert into rs_Ygxx (Yggh, Ygxm, Csrq, Lxdh) "
                                          "values (:y, :m, :c, :p)"),
                           {{"y", QString::fromUtf8(e.yggh)},
                            {"m", QString::fromUtf8(e.name)},
                            {"c", QString::fromUtf8(e.birth)},
                            {"p", QString::fromUtf8(e.phone)}},
                           &error),
                 qPrintable(error));
    }
    // The certificate of an employee who has left is never listed.
    QVERIFY(db().exec(QStringLiteral("insert into rs_Zzxx (Yggh, Ygxm, zzmc, dqrq, LzFlag) values "
                                     "('A002', '张三', '驾驶证', '2007-03-01', false), "
                                     "('A010', '李四', '护照', '2007-03-01', true)")));

    // xt_Sydw may already hold a row after create; either way the unit name becomes the one the
    // print footer is compared with.
    if (db().scalar(QStringLiteral("select count(*) from xt_Sydw")).value_or(0).toInt() == 0)
        QVERIFY(db().exec(QStringLiteral("insert into xt_Sydw (Gsmc) values ('测试单位')")));
    else
        QVERIFY(db().exec(QStringLiteral("update xt_Sydw set Gsmc='测试单位'")));
}

void tst_ReminderWindow::cleanupTestCase()
{
    // Clears the fixed clock set by detailTakesOverTheOpenWindow.
    Clock::setFixed({});
    dmHRM().close();
    m_home.reset();
}

void tst_ReminderWindow::init()
{
    MessageBox::clearHistory();
    FileDialog::clearFileNames();
    // The display setting is turned back on, so each window starts with chkFlag checked.
    QVERIFY(AppSettings::setIsDisp(true));
}

void tst_ReminderWindow::refreshListsTheDayAndCategories()
{
    TfrmRstx w(db());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setReminderDay(kDay);
    click(w, QStringLiteral("RzbtnRefresh"));

    QCOMPARE(list(w)->count(), reminderCategoryCount);
    QCOMPARE(list(w)->item(0)->text(), QStringLiteral("本日生日的同事有 2 人"));
    QCOMPARE(list(w)->item(1)->text(), QStringLiteral("本月生日的同事有 3 人"));
    QCOMPARE(list(w)->item(4)->text(), QStringLiteral("本日到期证件有 1 件"));
    QVERIFY(list(w)->selectedItems().isEmpty());

    // The day's birthdays, under the category's titles.
    QCOMPARE(w.shownCategory(), 0);
    // Rows come in the order the query gives, not sorted.
    QCOMPARE(column(w, QStringLiteral("Yggh")), (QStringList{"A002", "A010"}));
    QStringList titles;
    for (const ReminderColumn& c : reminderColumns(0))
        titles << c.title;
    QCOMPARE(shownTitles(w), titles);

    clickLine(w, 4);
    QCOMPARE(w.shownCategory(), 4);
    QCOMPARE(column(w, QStringLiteral("zzmc")), QStringList{"驾驶证"});
    QCOMPARE(shownTitles(w).first(), QStringLiteral("取得日期"));

    clickLine(w, 1);
    QCOMPARE(column(w, QStringLiteral("Yggh")), (QStringList{"A002", "A010", "A005"}));

    // Another day: a refresh counts anew and goes back to the day's birthdays.
    w.setReminderDay(QDate(2007, 7, 1));
    click(w, QStringLiteral("RzbtnRefresh"));
    QCOMPARE(w.shownCategory(), 0);
    QCOMPARE(column(w, QStringLiteral("Ygxm")), QStringList{"赵六"});
    // None of the refreshes or clicks showed a message.
    QVERIFY(MessageBox::history().isEmpty());
}

void tst_ReminderWindow::titleClickSorts()
{
    TfrmRstx w(db());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setReminderDay(kDay);
    click(w, QStringLiteral("RzbtnRefresh"));
    clickLine(w, 1);
    const QHeaderView* h = grid(w)->horizontalHeader();
    const QString yggh = QStringLiteral("Yggh");

    // The first click on a sortable title sorts descending (A010, A005, A002); the second sorts
    // ascending.
    clickTitle(w, QStringLiteral("工号"));
    QCOMPARE(column(w, yggh), (QStringList{"A010", "A005", "A002"}));
    QCOMPARE(test::drawnArrow(h, h->sortIndicatorSection()), QStringLiteral("▼"));
    clickTitle(w, QStringLiteral("工号"));
    QCOMPARE(column(w, yggh), (QStringList{"A002", "A005", "A010"}));
    QCOMPARE(test::drawnArrow(h, h->sortIndicatorSection()), QStringLiteral("▲"));

    // An unsorted column changes nothing, the arrow included.
    const int ygghSection = h->sortIndicatorSection();
    clickTitle(w, QStringLiteral("联系电话"));
    QCOMPARE(column(w, yggh), (QStringList{"A002", "A005", "A010"}));
    QCOMPARE(h->sortIndicatorSection(), ygghSection);

    // Another sortable column starts descending.
    clickTitle(w, QStringLiteral("出生日期"));
    QCOMPARE(column(w, QStringLiteral("Csrq")),
             (QStringList{"1990-03-01", "1980-03-01", "1975-03-15"}));
    QCOMPARE(test::drawnArrow(h, h->sortIndicatorSection()), QStringLiteral("▼"));

    // Filling the grid again drops the sort and the arrow.
    clickLine(w, 1);
    QCOMPARE(column(w, yggh), (QStringList{"A002", "A010", "A005"}));
    QCOMPARE(h->sortIndicatorSection(), -1);
}

void tst_ReminderWindow::openAtLoginWrittenOnClose_data()
{
    // One row per way of closing: the exit button or close().
    QTest::addColumn<bool>("byButton");
    QTest::newRow("退出") << true;
    QTest::newRow("close box") << false;
}

void tst_ReminderWindow::openAtLoginWrittenOnClose()
{
    QFETCH(bool, byButton);
    auto closeWindow = [&](TfrmRstx& w) {
        if (byButton)
            click(w, QStringLiteral("RzbtnClose"));
        else
            w.close();
        QVERIFY(!w.isVisible());
    };
    TfrmRstx w(db());
    w.show();
    auto* box = w.findChild<QCheckBox*>(QStringLiteral("chkFlag"));
    QVERIFY(box->isChecked());
    box->setChecked(false);
    QVERIFY(AppSettings::isDisp()); // nothing written before the window closes
    closeWindow(w);
    QVERIFY(!AppSettings::isDisp());

    // Shown again, the window reads the setting again.
    w.show();
    QVERIFY(!box->isChecked());
    box->setChecked(true);
    closeWindow(w);
    QVERIFY(AppSettings::isDisp());
}

void tst_ReminderWindow::exportWritesTheGridAsShown()
{
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("提醒.csv"));
    TfrmRstx w(db());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setReminderDay(kDay);
    click(w, QStringLiteral("RzbtnRefresh"));
    clickTitle(w, QStringLiteral("工号"));

    // The timer fires once the export dialog's modal loop is running, while click is blocked in
    // it; driven proves the handler ran.
    bool driven = false;
    QTimer::singleShot(0, this, [&] {
        auto* dlg = qobject_cast<TfrmExport*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        driven = true;
        dlg->findChild<QRadioButton*>(QStringLiteral("rbCsv"))->click();
        // The file name is queued before the save-dialog button is pressed, so the file dialog
        // returns it without showing.
        FileDialog::setNextFileName(file);
        dlg->findChild<QPushButton*>(QStringLiteral("RzBtnSaveDlg"))->click();
        dlg->findChild<QPushButton*>(QStringLiteral("RzBtnOK"))->click();
        // Rejected only if still open, so the blocked click returns either way.
        if (dlg->isVisible())
            dlg->reject();
    });
    click(w, QStringLiteral("RzbtnExport"));
    QVERIFY(driven);
    QFile f(file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(MessageBox::lastText()));
    const QStringList lines =
        QString::fromUtf8(f.readAll()).remove(QChar(0xfeff)).split(QStringLiteral("\r\n"));
    QVERIFY(lines.first().startsWith(QStringLiteral("\"在岗状态\",\"入职日期\"")));
    // Rows in the grid's order, sorted by the title click.
    QVERIFY(lines.at(1).contains(QStringLiteral("\"A010\",\"李四\"")));
    QVERIFY(lines.at(2).contains(QStringLiteral("\"A002\",\"张三\"")));

    // An empty grid exports nothing: no dialog opens.
    w.setReminderDay(QDate(2007, 12, 25));
    click(w, QStringLiteral("RzbtnRefresh"));
    QCOMPARE(grid(w)->model()->rowCount(), 0);
    click(w, QStringLiteral("RzbtnExport"));
    QCOMPARE(FileDialog::pendingFileNames(), 0);
}

void tst_ReminderWindow::printPreviewAndPages()
{
    TfrmRstx w(db());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setReminderDay(kDay);
    click(w, QStringLiteral("RzbtnRefresh"));

    // Right after a refresh no line is selected: the day's birthdays.
    QCOMPARE(w.printTitle(), QStringLiteral("2007年03月01日生日的同事"));
    QCOMPARE(w.printFooter(), QStringLiteral("测试单位"));
    clickLine(w, 1);
    QCOMPARE(w.printTitle(), QStringLiteral("2007年03月生日的同事"));

    // The shared preview, with the window's title and footer.
    std::unique_ptr<PrintPreview> preview = w.createPrintPreview();
    QVERIFY(preview);
    // The three month rows fit one page.
    QCOMPARE(preview->pageCount(), 1);
    QCOMPARE(preview->pageText(), QStringLiteral("第 1 页 共 1 页"));
    QCOMPARE(preview->document().title(), w.printTitle());
    QCOMPARE(preview->document().orientation(), QPageLayout::Landscape); // a dozen columns
    QVERIFY(!preview->pageImage().isNull());

    // An empty grid prints nothing.
    w.setReminderDay(QDate(2007, 12, 25));
    click(w, QStringLiteral("RzbtnRefresh"));
    // No preview object is made when the grid has no rows.
    QVERIFY(!w.createPrintPreview());
}

void tst_ReminderWindow::detailTakesOverTheOpenWindow()
{
    // The fixed clock gives a new window its day: kDay.
    Clock::setFixed(QDateTime(kDay, QTime(9, 30)));
    QWidget mainWindow;
    // false opens the window modeless; modelessReminderWindow then returns it.
    openReminderWindow(&mainWindow, false);
    QPointer<TfrmRstx> modeless = modelessReminderWindow();
    QVERIFY(modeless);
    QVERIFY(modeless->isVisible());
    QVERIFY(!modeless->isModal());
    QCOMPARE(modeless->reminderDay(), kDay);
    // A day and refresh that differ from the start, so reuse can be recognised by the day and by
    // the single July row.
    modeless->setReminderDay(QDate(2007, 7, 1));
    modeless->refresh();

    // "详细" while it shows: the same window, as it stands, now modal.
    QPointer<QWidget> seen;
    bool sameWindow = false;
    QDate seenDay;
    int seenRows = -1;
    // Runs inside the modal loop that openReminderWindow(…, true) enters; it records what is shown
    // and closes it so the call returns.
    QTimer::singleShot(0, this, [&] {
        seen = QApplication::activeModalWidget();
        sameWindow = seen && seen.data() == modeless.data();
        if (auto* w = qobject_cast<TfrmRstx*>(seen.data())) {
            seenDay = w->reminderDay();
            seenRows = grid(*w)->model()->rowCount();
            w->close();
        }
    });
    openReminderWindow(&mainWindow, true);
    QVERIFY(sameWindow);
    // The QPointer became null, so the window was deleted after the modal run.
    QVERIFY(!seen); // destroyed after modal use
    QVERIFY(!modeless);
    QCOMPARE(seenDay, QDate(2007, 7, 1));
    QCOMPARE(seenRows, 1);
    // No modeless window remains after the modal use.
    QVERIFY(!modelessReminderWindow());

    // With no window open, "详细" opens a new one at the current day.
    QTimer::singleShot(0, this, [&] {
        auto* w = qobject_cast<TfrmRstx*>(QApplication::activeModalWidget());
        seenDay = w ? w->reminderDay() : QDate();
        if (w)
            w->close();
    });
    openReminderWindow(&mainWindow, true);
    QCOMPARE(seenDay, kDay);
    Clock::setFixed({});
}

QTEST_MAIN(tst_ReminderWindow)
#include "tst_ReminderWindow.moc"
