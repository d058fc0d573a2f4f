// Printing read back from the PDF: pdftotext and pdfimages (poppler-utils) see the text and
// pictures a reader sees.
#include "TestSupport.h"

#include "core/archive/DemoData.h"
#include "core/data/DepartmentTree.h"
#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"
#include "core/platform/Clock.h"
#include "core/shell/CompanyInfo.h"
#include "print/ListDocument.h"
#include "print/Printouts.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Returns an empty string when the tool is not on the PATH; initTestCase skips the whole case in
// that situation.
QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// The text of a PDF, or of its pages first..last (from 1); laid out as on the page, or in the
// order it was drawn (a wrapped cell's lines together).
QString pdfText(const QString& file, int first = 0, int last = 0, bool layout = true)
{
    // "-layout" keeps the columns of the page; "-raw" keeps drawing order, so the lines of a
    // wrapped cell stay together.
    QStringList args{layout ? u"-layout"_s : u"-raw"_s};
    // With first at 0 the whole file is read, and last is ignored.
    if (first > 0)
        args << u"-f"_s << QString::number(first) << u"-l"_s << QString::number(last);
    QProcess p;
    // The "-" output target makes pdftotext write to standard output, which is then read back.
    p.start(tool(u"pdftotext"_s), args << file << u"-"_s);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& file)
{
    QProcess p;
    p.start(tool(u"pdfinfo"_s), {file});
    p.waitForFinished(60000);
    const QRegularExpressionMatch m = QRegularExpression(u"Pages:\\s+(\\d+)"_s)
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    // Returns -1 when pdfinfo prints no "Pages:" line.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The pictures in a PDF, one line each.
QStringList pdfImages(const QString& file)
{
    QProcess p;
    p.start(tool(u"pdfimages"_s), {u"-list"_s, file});
    p.waitForFinished(60000);
    QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // pdfimages -list prints two heading lines before its table, so what remains is one line per
    // picture.
    return lines.mid(2); // the two heading lines
}

// Returns column 0 of each result row as text; the list is empty if the query fails to open.
QStringList column(Database& db, const QString& sql)
{
    Dataset ds(db);
    ds.setSql(sql);
    QStringList out;
    if (ds.open()) {
        while (ds.next())
            out << ds.value(0).toString();
    }
    return out;
}

// Returns a solid-colour picture encoded as PNG bytes, suitable for storing in the Photo column.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0x99));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class tst_Printing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void rosterHoldsEveryNumberOnce();
    void rosterOfADepartment();
    void employeeFile();
    void longWorkHistoryContinuesWithItsTitles();
    void tableWithPictureAndErrors();
    void hrmctlPrintsWithoutDisplay();

private:
    QString out(const QString& name) const { return m_out.filePath(name); }
    std::unique_ptr<test::TempHome> m_home;
    // Kept so that hrmctlPrintsWithoutDisplay can give the same database to the command-line tool
    // and reopen it afterwards.
    DatabaseLocation m_location;
    // Every PDF is written into this folder, which is deleted along with the test object.
    QTemporaryDir m_out;
};

void tst_Printing::initTestCase()
{
    if (tool(u"pdftotext"_s).isEmpty() || tool(u"pdfimages"_s).isEmpty())
        QSKIP("poppler-utils (pdftotext, pdfimages) are not installed");
    // A fixed clock makes each footer print the date 2026-03-02, which the roster test checks.
    Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    m_home = std::make_unique<test::TempHome>();
    QString error;
    m_location = test::newDatabase(u"DidED.db"_s);
    QVERIFY2(dmHRM().create(m_location, u"pw"_s, &error), qPrintable(error));
    DemoOptions options;
    options.employees = 160;
    options.today = QDate(2026, 3, 2);
    QVERIFY(generateDemoData(dmHRM().conn, options).ok());
    std::optional<TCompanyInfo> info = readCompanyInfo(dmHRM().conn, &error);
    QVERIFY2(info, qPrintable(error));
    // The company name is set so that the pages print a known "单位：测试单位" line.
    info->Gsmc = u"测试单位"_s;
    QVERIFY2(saveCompanyInfo(dmHRM().conn, *info, &error), qPrintable(error));
}

void tst_Printing::cleanupTestCase()
{
    dmHRM().close();
    Clock::setFixed({});
}

void tst_Printing::rosterHoldsEveryNumberOnce()
{
    QString error;
    std::unique_ptr<print::ListDocument> doc = print::roster(dmHRM().conn, {}, &error);
    QVERIFY2(doc, qPrintable(error));
    QVERIFY2(print::writePdf(*doc, out(u"roster.pdf"_s), &error), qPrintable(error));

    const QStringList numbers = column(dmHRM().conn, u"select Yggh from rs_Ygxx"_s);
    QVERIFY(numbers.size() > 100);
    // The expected page count is the first page plus enough further pages for the remaining rows,
    // rounded up. For example, with 160 numbers, 40 first-page rows and 45 rows per page, the
    // result is 1 + (120 + 44) / 45 = 4.
    const int pages =
        int(1 + (numbers.size() - doc->firstPageRows() + doc->pageRows() - 1) / doc->pageRows());
    QVERIFY(pages > 3);
    QCOMPARE(doc->pageCount(&error), pages);
    QCOMPARE(pdfPages(out(u"roster.pdf"_s)), pages);

    // Every row line starts with its number; each number once.
    const QString text = pdfText(out(u"roster.pdf"_s));
    QMap<QString, int> seen;
    // Row lines are found by a five-digit number at the start of a line, the form the demo numbers
    // are expected to take here.
    const QRegularExpression rowStart(u"^\\s*(\\d{5})\\s"_s, QRegularExpression::MultilineOption);
    for (auto it = rowStart.globalMatch(text); it.hasNext();)
        ++seen[it.next().captured(1)];
    QStringList sorted = numbers;
    sorted.sort();
    // QMap keys come out sorted, so equality with the sorted numbers shows that no number is
    // missing or extra; the loop below then shows that none is printed twice.
    QCOMPARE(seen.keys(), sorted);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key()));

    // Titles, header line and footer on every page.
    for (int page = 1; page <= pages; ++page) {
        const QString one = pdfText(out(u"roster.pdf"_s), page, page);
        QVERIFY(one.contains(u"员工信息列表"_s));
        QVERIFY(one.contains(u"单位：测试单位"_s));
        QVERIFY(one.contains(u"身份证号"_s));
        // Spaces are removed first because the layout mode can space out the characters of the
        // page footer.
        QVERIFY(QString(one).remove(u' ').contains(u"第%1页共%2页"_s.arg(page).arg(pages)));
        QVERIFY(one.contains(u"打印日期：2026-03-02"_s));
    }
}

void tst_Printing::rosterOfADepartment()
{
    // A department with sub-departments prints their employees too, and names itself.
    DepartmentTree tree(dmHRM().conn);
    QList<DepartmentNode> nodes;
    QVERIFY(tree.load(&nodes));
    // Picks the first department that is the parent of at least one other department, so the
    // filter has to cover sub-departments.
    const auto parent = std::find_if(nodes.cbegin(), nodes.cend(), [&](const DepartmentNode& n) {
        return std::any_of(nodes.cbegin(), nodes.cend(),
                           [&](const DepartmentNode& c) { return c.parentId == n.id; });
    });
    QVERIFY(parent != nodes.cend());
    QString error;
    // The filter is a condition on rs_Ygxx, which is used here to list the expected employees
    // independently of the printout.
    const QString filter = tree.filter(parent->id, &error);
    const QStringList expected =
        column(dmHRM().conn, u"select Yggh from rs_Ygxx where "_s + filter + u" order by Yggh"_s);
    QVERIFY(!expected.isEmpty());

    std::unique_ptr<print::ListDocument> doc =
        print::roster(dmHRM().conn, {parent->name, false}, &error);
    QVERIFY2(doc, qPrintable(error));
    QVERIFY2(print::writePdf(*doc, out(u"dept.pdf"_s), &error), qPrintable(error));
    const QString text = pdfText(out(u"dept.pdf"_s));
    QVERIFY(text.contains(u"部门："_s + parent->name));
    QStringList printed;
    const QRegularExpression rowStart(u"^\\s*(\\d{5})\\s"_s, QRegularExpression::MultilineOption);
    for (auto it = rowStart.globalMatch(text); it.hasNext();)
        printed << it.next().captured(1);
    printed.sort();
    QCOMPARE(printed, expected);

    // An unknown department is named in the error, and nothing is written.
    QVERIFY(!print::roster(dmHRM().conn, {u"没有这个部门"_s, false}, &error));
    QVERIFY(error.contains(u"没有这个部门"_s));
}

void tst_Printing::employeeFile()
{
    Database& db = dmHRM().conn;
    // One employee with a photo and custom fields, one without a photo and without family.
    const QStringList numbers = column(db, u"select Yggh from rs_Ygxx order by Yggh"_s);
    // Two different employees, taken by fixed positions in number order from the demo data.
    const QString withPhoto = numbers.at(3);
    const QString without = numbers.at(4);
    Dataset ds(db);
    // The same Dataset is reused: each setSql is followed by its own binds before exec.
    ds.setSql(u"update rs_Ygxx set Photo=:Photo, Zdy1_T=:t, Zdy1=:v where Yggh=:Yggh"_s);
    ds.bind(u"Photo"_s, png(60, 80));
    ds.bind(u"t"_s, u"血型"_s);
    ds.bind(u"v"_s, u"AB型"_s);
    ds.bind(u"Yggh"_s, withPhoto);
    QVERIFY2(ds.exec(), qPrintable(ds.lastError()));
    ds.setSql(u"update rs_Ygxx set Photo=null where Yggh=:Yggh"_s);
    ds.bind(u"Yggh"_s, without);
    QVERIFY(ds.exec());
    // Removing every rs_Shgx row of the second employee leaves that section empty.
    ds.setSql(u"delete from rs_Shgx where Yggh=:Yggh"_s);
    ds.bind(u"Yggh"_s, without);
    QVERIFY(ds.exec());

    QString error;
    auto print = [&](const QString& number, const QString& file) {
        QList<print::EmployeeRef> refs;
        QVERIFY2(print::findEmployees(db, {number}, &refs, &error), qPrintable(error));
        std::unique_ptr<print::FlowDocument> doc = print::employeeFile(db, refs, &error);
        QVERIFY2(doc, qPrintable(error));
        QVERIFY2(print::writePdf(*doc, out(file), &error), qPrintable(error));
    };
    print(withPhoto, u"photo.pdf"_s);
    print(without, u"nophoto.pdf"_s);
    // Only the employee with a photo produces a picture in the PDF.
    QCOMPARE(pdfImages(out(u"photo.pdf"_s)).size(), 1);
    QCOMPARE(pdfImages(out(u"nophoto.pdf"_s)).size(), 0);

    const QString text = pdfText(out(u"photo.pdf"_s));
    const QString name =
        column(db, u"select Ygxm from rs_Ygxx where Yggh='"_s + withPhoto + u"'"_s).value(0);
    const QString idNumber =
        column(db, u"select Sfzh from rs_Ygxx where Yggh='"_s + withPhoto + u"'"_s).value(0);
    for (const QString& expected :
         {u"员工档案"_s, u"测试单位"_s, name, withPhoto, idNumber, u"血型"_s, u"AB型"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // Every section with its rows: a value of each linked row appears.
    const QList<std::pair<QString, QString>> sections = {
        {u"社会关系"_s, u"select Qsxm from rs_Shgx"_s},
        {u"工作经历"_s, u"select Dwmc from rs_Gzjl"_s},
        {u"学习经历"_s, u"select Xxmc from rs_Xxjl"_s},
        {u"奖励处分"_s, u"select Jclx from rs_Jlcf"_s},
        {u"证照信息"_s, u"select Zzmc from rs_Zzxx"_s},
        {u"合同信息"_s, u"select Htbh from rs_Htxx"_s},
        {u"保险信息"_s, u"select Sbhm from rs_Bxxx"_s}};
    // Read in raw order with all whitespace removed, so that a value split across lines still
    // matches its stored text with the whitespace removed.
    const QString flat =
        pdfText(out(u"photo.pdf"_s), 0, 0, false).remove(QRegularExpression(u"\\s+"_s));
    for (const auto& [title, sql] : sections) {
        QVERIFY2(text.contains(title), qPrintable(title));
        const QStringList values = column(db, sql + u" where Yggh='"_s + withPhoto + u"'"_s);
        for (const QString& v : values) {
            // A wrapped cell reads back in pieces: compare without the breaks.
            if (!v.isEmpty())
                QVERIFY2(flat.contains(QString(v).remove(QRegularExpression(u"\\s+"_s))),
                         qPrintable(title + u": "_s + v));
        }
        // A section with no linked rows must print "（无）".
        if (values.isEmpty())
            QVERIFY(text.contains(u"（无）"_s));
    }
    // The empty family section says so.
    QVERIFY(pdfText(out(u"nophoto.pdf"_s)).contains(u"（无）"_s));

    // Two employees: each file from a page of its own.
    QList<print::EmployeeRef> both;
    QVERIFY(print::findEmployees(db, {withPhoto, without}, &both, &error));
    std::unique_ptr<print::FlowDocument> doc = print::employeeFile(db, both, &error);
    QVERIFY(doc);
    QVERIFY(print::writePdf(*doc, out(u"both.pdf"_s), &error));
    const int pages = pdfPages(out(u"both.pdf"_s));
    int starts = 0;
    for (int page = 1; page <= pages; ++page) {
        const QString one = pdfText(out(u"both.pdf"_s), page, page);
        // A page counts as a start when one of its lines holds only the heading, so two files give
        // exactly two starts.
        if (QRegularExpression(u"^\\s*员工档案\\s*$"_s, QRegularExpression::MultilineOption)
                .match(one)
                .hasMatch())
            ++starts;
    }
    QCOMPARE(starts, 2);

    // A number no one has is named.
    QList<print::EmployeeRef> none;
    QVERIFY(!print::findEmployees(db, {u"NO-SUCH"_s}, &none, &error));
    QVERIFY(error.contains(u"NO-SUCH"_s));
}

void tst_Printing::longWorkHistoryContinuesWithItsTitles()
{
    Database& db = dmHRM().conn;
    const QString number = column(db, u"select Yggh from rs_Ygxx order by Yggh"_s).at(5);
    Dataset ds(db);
    ds.setSql(u"delete from rs_Gzjl where Yggh=:Yggh"_s);
    ds.bind(u"Yggh"_s, number);
    QVERIFY(ds.exec());
    // Every earlier row of this employee is removed first, so only the 45 rows written here are
    // printed.
    ds.setSql(u"insert into rs_Gzjl (Yggh, Ygxm, Dwmc, Drzw, Gznr) values (:Yggh, '某', :Dwmc, "
              "'职员', :Gznr)"_s);
    for (int i = 1; i <= 45; ++i) {
        ds.bind(u"Yggh"_s, number);
        // Names run from 第01号单位 to 第45号单位, zero-padded to two digits.
        ds.bind(u"Dwmc"_s, u"第%1号单位"_s.arg(i, 2, 10, QLatin1Char('0')));
        // Long text wraps inside its cell.
        ds.bind(u"Gznr"_s, QString(u"负责日常事务，"_s).repeated(i % 5 + 1));
        QVERIFY2(ds.exec(), qPrintable(ds.lastError()));
    }
    QString error;
    QList<print::EmployeeRef> refs;
    QVERIFY(print::findEmployees(db, {number}, &refs, &error));
    std::unique_ptr<print::FlowDocument> doc = print::employeeFile(db, refs, &error);
    QVERIFY2(doc, qPrintable(error));
    QVERIFY(print::writePdf(*doc, out(u"long.pdf"_s), &error));
    const int pages = pdfPages(out(u"long.pdf"_s));
    QVERIFY(pages >= 2);
    // The page the history goes on to repeats its column titles under "（续）".
    int continued = 0;
    QStringList rows;
    // Page 1 is skipped; the history can only continue on a later page.
    for (int page = 2; page <= pages; ++page) {
        const QString one = pdfText(out(u"long.pdf"_s), page, page);
        if (one.contains(u"工作经历（续）"_s)) {
            ++continued;
            QVERIFY(one.contains(u"单位名称"_s));
        }
    }
    QVERIFY(continued >= 1);
    const QString text = pdfText(out(u"long.pdf"_s));
    // Each unit name appears exactly once, so no row is lost or repeated where the history breaks
    // across pages.
    for (int i = 1; i <= 45; ++i)
        QCOMPARE(text.count(u"第%1号单位"_s.arg(i, 2, 10, QLatin1Char('0'))), 1);
}

void tst_Printing::tableWithPictureAndErrors()
{
    // The entry point for a window's own table: a chart above, rows below, titles repeated.
    QStandardItemModel model(120, 3);
    model.setHorizontalHeaderLabels({u"部门"_s, u"人数"_s, u"占比"_s});
    // The count column is r * 3 and the share column is r % 100 followed by "%".
    for (int r = 0; r < model.rowCount(); ++r) {
        model.setItem(r, 0, new QStandardItem(u"部门%1"_s.arg(r)));
        model.setItem(r, 1, new QStandardItem(QString::number(r * 3)));
        model.setItem(r, 2, new QStandardItem(u"%1%"_s.arg(r % 100)));
    }
    QImage chart(400, 200, QImage::Format_RGB32);
    chart.fill(Qt::white);
    // The chart picture is drawn with a filled rectangle so that it is a real image to embed.
    QPainter(&chart).fillRect(20, 20, 100, 160, QColor(0x44, 0x88, 0xcc));
    std::unique_ptr<print::ListDocument> doc =
        print::tableDocument(u"人员统计"_s, u"单位：测试单位"_s, &model, chart);
    QCOMPARE(doc->orientation(), QPageLayout::Portrait);
    QVERIFY(doc->firstPageRows() < doc->pageRows()); // the chart takes room
    QString error;
    QVERIFY(print::writePdf(*doc, out(u"table.pdf"_s), &error));
    const int pages = pdfPages(out(u"table.pdf"_s));
    QCOMPARE(pages, doc->pageCount(&error));
    QVERIFY(pages >= 3);
    // The chart appears only once, on the first page, even though the column titles repeat on
    // every page.
    QCOMPARE(pdfImages(out(u"table.pdf"_s)).size(), 1);
    for (int page = 1; page <= pages; ++page)
        QVERIFY(pdfText(out(u"table.pdf"_s), page, page).contains(u"占比"_s));
    const QString text = pdfText(out(u"table.pdf"_s));
    // Both the first and the last of the 120 rows are printed.
    QVERIFY(text.contains(u"部门0 "_s) && text.contains(u"部门119"_s));

    // A file that cannot be written: a message, and nothing is left behind.
    QVERIFY(!print::writePdf(*doc, out(u"missing/folder/x.pdf"_s), &error));
    QVERIFY(!error.isEmpty());
    // A failed write must not leave a partial file behind.
    QVERIFY(!QFile::exists(out(u"missing/folder/x.pdf"_s)));
}

void tst_Printing::hrmctlPrintsWithoutDisplay()
{
    // The test's own connection is closed while the tool runs, and reopened at the end for any use
    // after this test.
    dmHRM().close();
    const auto run = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With the platform and display variables removed, the tool has to print without a
        // display.
        env.remove(u"QT_QPA_PLATFORM"_s);
        env.remove(u"DISPLAY"_s);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(HRM_HRMCTL),
                QStringList{u"--home"_s, m_home->path(), u"--database"_s, m_location.text()} +
                    args);
        p.waitForFinished(120000);
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
    };
    // Exit code 0 on success; "--left" prints the roster of employees who have left, under its own
    // title.
    QCOMPARE(run({u"print"_s, u"roster"_s, u"--left"_s, u"--pdf"_s, out(u"left.pdf"_s)}).first, 0);
    QVERIFY(pdfText(out(u"left.pdf"_s)).contains(u"离职员工信息列表"_s));
    const auto unknown = run({u"print"_s, u"employee"_s, u"X999"_s, u"--pdf"_s, out(u"x.pdf"_s)});
    // An unknown employee number gives exit code 1, names the number on standard error and writes
    // no file.
    QCOMPARE(unknown.first, 1);
    QVERIFY(unknown.second.contains(u"X999"_s));
    QVERIFY(!QFile::exists(out(u"x.pdf"_s)));
    // Without "--pdf" the command is rejected with exit code 2.
    QCOMPARE(run({u"print"_s, u"roster"_s}).first, 2); // no --pdf
    QString error;
    QVERIFY2(dmHRM().open(m_location, &error), qPrintable(error));
}

QTEST_MAIN(tst_Printing)
#include "tst_Printing.moc"
