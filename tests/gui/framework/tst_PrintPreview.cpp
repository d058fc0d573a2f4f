// Printing from the windows: every list's "打印" opens the shared preview of the list as it
// stands, the employee window prints the selected employees' files, and the preview saves what
// it shows as a PDF, read back with pdftotext (poppler-utils).
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/archive/DemoData.h"
#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"
#include "core/shell/CompanyInfo.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/Rights.h"
#include "gui/archive/TfrmYgxx.h"
#include "gui/archive/TfrmZzlx.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/PrintPreview.h"
#include "print/ListDocument.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace hrm;
using namespace hrm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs pdftotext in layout mode, writing to stdout ("-"), and waits up to 60 s; it returns an
// empty string if the tool gives no output. Layout mode keeps each printed row on one line, which
// numbersIn needs.
QString pdfText(const QString& file)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(u"pdftotext"_s), {u"-layout"_s, file, u"-"_s});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Collects each five-digit number that begins a line after optional blanks and is followed by
// whitespace, so a line "  00012  name" gives "00012". The result is sorted to match an ordered
// query, whatever the page order.
QStringList numbersIn(const QString& text)
{
    QStringList out;
    const QRegularExpression rowStart(u"^\\s*(\\d{5})\\s"_s, QRegularExpression::MultilineOption);
    for (auto it = rowStart.globalMatch(text); it.hasNext();)
        out << it.next().captured(1);
    out.sort();
    return out;
}

// Returns the first column of each result row as text, or an empty list if the query does not
// open.
QStringList column(const QString& sql)
{
    Dataset ds(dmHRM().conn);
    ds.setSql(sql);
    QStringList out;
    if (ds.open()) {
        while (ds.next())
            out << ds.value(0).toString();
    }
    return out;
}

} // namespace

class tst_PrintPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void browserPrintsTheListAsItStands();
    void employeeWindowPrintsTheSelectedFiles();
    void shortListsPrintToo();

private:
    TempHome m_home;
    QTemporaryDir m_out;
};

void tst_PrintPreview::initTestCase()
{
    // Without the tool none of the PDF checks can run, so the whole class is skipped.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("poppler-utils (pdftotext) are not installed");
    MessageBox::setHeadless(true);
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"pw"_s, &error), qPrintable(error));
    DemoOptions options;
    options.employees = 600;
    // 600 demo employees make a list longer than the grid's first fetch and more than ten pages
    // long.
    QVERIFY(generateDemoData(dmHRM().conn, options).ok());
    std::optional<TCompanyInfo> info = readCompanyInfo(dmHRM().conn);
    QVERIFY(info);
    // The company name is printed in the page header and checked in the saved PDF.
    info->Gsmc = u"测试单位"_s;
    QVERIFY(saveCompanyInfo(dmHRM().conn, *info));
    resetLoginInfo();
    loginInfo().loggedIn = true;
    loginInfo().loginName = u"tester"_s;
    loginInfo().rights = rightsFromString(u"N01,N02"_s);
}

void tst_PrintPreview::browserPrintsTheListAsItStands()
{
    TfrmYgxx w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QString error;
    // The whole list: more rows than the grid has fetched.
    std::unique_ptr<PrintPreview> preview = PrintPreview::create(w.printDocument(&error), &w);
    // printDocument covers the whole list, including rows the grid has not fetched yet.
    QVERIFY(preview);
    const int all = column(u"select count(*) from rs_Ygxx"_s).value(0).toInt();
    QVERIFY(all > 500);
    const int pages = preview->pageCount();
    QVERIFY(pages > 10);
    // The label counts pages from 1, while currentPage counts from 0.
    QCOMPARE(child<QLabel>(*preview, u"lblPage"_s)->text(), u"第 1 页 共 %1 页"_s.arg(pages));
    QVERIFY(!preview->pageImage().isNull());
    QVERIFY(click(*preview, u"btnNext"_s));
    QCOMPARE(preview->currentPage(), 1);
    QVERIFY(click(*preview, u"btnLast"_s));
    QCOMPARE(preview->currentPage(), pages - 1);
    QVERIFY(click(*preview, u"btnNext"_s)); // stays on the last page
    QCOMPARE(preview->currentPage(), pages - 1);
    QVERIFY(!preview->pageImage().isNull());

    // A find narrows what is printed, and the header says so.
    QVERIFY(click(w, u"btnFind"_s));
    // Typing into the find field and running findContains narrows the list. The printed numbers
    // must then equal every number that contains 0001.
    QVERIFY(type(w, u"edtFindData"_s, u"0001"_s));
    w.findContains();
    const QString file = m_out.filePath(u"found.pdf"_s);
    // savePdf writes to the queued name.
    FileDialog::setNextFileName(file);
    preview = PrintPreview::create(w.printDocument(&error), &w);
    QVERIFY(preview);
    QVERIFY2(preview->savePdf(), qPrintable(MessageBox::lastText()));
    const QString text = pdfText(file);
    QCOMPARE(numbersIn(text),
             column(u"select Yggh from rs_Ygxx where Yggh like '%0001%' order by Yggh"_s));
    QVERIFY(text.contains(u"单位：测试单位"_s));
    QVERIFY(text.contains(u"查找："_s) && text.contains(u"“0001”"_s));
    QVERIFY(text.contains(u"员工信息列表"_s));
}

void tst_PrintPreview::employeeWindowPrintsTheSelectedFiles()
{
    TfrmYgxx w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The standard button gives way to the window's print menu.
    QVERIFY(!w.toolButton(u"btnPrint"_s)->isVisibleTo(&w));
    QVERIFY(w.toolButton(u"btnPrintMenu"_s)->isVisibleTo(&w));
    QTableView* grid = w.grid();
    grid->selectionModel()->clearSelection();
    // Rows 1 and 4 are selected, so the file print covers exactly two employees.
    grid->selectionModel()->select(grid->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(grid->model()->index(4, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(w.selectedKeys().size(), 2);
    const int yggh = w.gridView()->modelColumn(u"Yggh"_s);
    const QString first = grid->model()->index(1, yggh).data().toString();
    const QString second = grid->model()->index(4, yggh).data().toString();
    const QString file = m_out.filePath(u"files.pdf"_s);
    bool shown = false;
    // The file print opens the preview as a modal dialog. The handler saves the PDF and rejects,
    // so the click returns.
    answerNextDialog<PrintPreview>([&](PrintPreview& preview) {
        shown = true;
        QVERIFY(preview.pageCount() >= 2);
        FileDialog::setNextFileName(file);
        QVERIFY(preview.savePdf());
        preview.reject();
    });
    QVERIFY(click(w, u"actPrintFile"_s));
    QVERIFY(shown);
    const QString text = pdfText(file);
    // Continued pages carry the heading with the continuation mark, which also contains the plain
    // heading. Subtracting them leaves one heading per file, so two.
    QCOMPARE(text.count(u"员工档案"_s) - text.count(u"员工档案（续）"_s), 2);
    for (const QString& number : {first, second}) {
        const QString name =
            column(u"select Ygxm from rs_Ygxx where Yggh='"_s + number + u"'"_s).value(0);
        QVERIFY2(text.contains(name), qPrintable(name));
    }

    // "打印员工信息列表" is the list's preview.
    bool listed = false;
    // The list entry of the same menu opens a preview whose document is the employee list.
    answerNextDialog<PrintPreview>([&](PrintPreview& preview) {
        listed = preview.document().title() == u"员工信息列表"_s;
        preview.reject();
    });
    QVERIFY(click(w, u"actPrintList"_s));
    QVERIFY(listed);
}

void tst_PrintPreview::shortListsPrintToo()
{
    TfrmZzlx w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A short list keeps the standard print button, and its preview fits on one page.
    auto* print = child<QAbstractButton>(w, u"btnPrint"_s);
    QVERIFY(print && print->isVisible());
    QString title;
    answerNextDialog<PrintPreview>([&](PrintPreview& preview) {
        title = preview.document().title();
        QCOMPARE(preview.pageCount(), 1);
        preview.reject();
    });
    print->click();
    QVERIFY(!title.isEmpty());
}

QTEST_MAIN(tst_PrintPreview)
#include "tst_PrintPreview.moc"
