/*
 * Tests the spreadsheet import dialog, which pairs each mapping row that xt_Sjdr lists for rs_ygxx
 * with a column of a chosen sheet and writes the sheet's rows into rs_Ygxx. Files come from the
 * fixture folder or are written as small CSV files into a temporary folder, and
 * FileDialog::setNextFileName supplies the name the open dialog returns. Before each case, init
 * empties rs_Ygxx, grants only N02 and clears the recorded messages and file names. After each
 * case, cleanup restores the progress delay. The helpers reach the mapping grid, its buttons and
 * the combo box opened over a row's third cell, so the cases drive the dialog the way clicks
 * would.
 */
#include "TestSupport.h"

#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/Rights.h"
#include "gui/archive/TfrmExcelToDB.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace hrm;
using test::setRights;
using namespace Qt::Literals::StringLiterals;

namespace {

// The bgID under which xt_Sjdr holds the mapping rows; every dialog here is opened for it.
const QString table = u"rs_ygxx"_s;

QString fixture(const QString& name)
{
    // HRM_TEST_FIXTURES is a string literal joined with "/import/" at compile time.
    return QStringLiteral(HRM_TEST_FIXTURES "/import/") + name;
}

int employees()
{
    return dmHRM().conn.scalar(u"select count(*) from rs_Ygxx"_s)->toInt();
}

// Chosen columns of every employee row in the order they were added, "a|b|c" per row.
QStringList dump(const QString& columns)
{
    QStringList lines;
    Dataset ds(dmHRM().conn);
    ds.setSql(u"select %1 from rs_Ygxx order by RowKey"_s.arg(columns));
    // An SQL error comes back as the only line, so a comparison fails and shows the error.
    if (!ds.open())
        return {ds.lastError()};
    while (ds.next()) {
        QStringList cells;
        for (int i = 0; i < ds.record().count(); ++i)
            cells << (ds.value(i).isNull() ? u"<null>"_s : ds.value(i).toString());
        lines << cells.join(u'|');
    }
    return lines;
}

QTableWidget* grid(const TfrmExcelToDB& w)
{
    // Null if the dialog has no grid of that object name.
    return w.findChild<QTableWidget*>(u"rzsgrdField"_s);
}

QPushButton* button(const TfrmExcelToDB& w, const QString& text)
{
    // Matches the visible button text exactly; the first match wins, and the result is null when
    // none matches.
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// The mapping row of a caption.
int rowOf(const TfrmExcelToDB& w, const QString& caption)
{
    const QTableWidget* g = grid(w);
    // Compares the caption column, index 1, exactly, and returns -1 when no row carries the
    // caption.
    for (int r = 0; r < g->rowCount(); ++r) {
        if (g->item(r, 1)->text() == caption)
            return r;
    }
    return -1;
}

// The combo box over a row's third cell, opened the way a click opens it.
QComboBox* comboAt(TfrmExcelToDB& w, const QString& caption)
{
    w.show(); // a hidden grid opens no editor
    grid(w)->setCurrentCell(rowOf(w, caption), 2);
    // Closed editors linger hidden until they are deleted.
    for (QComboBox* combo : w.findChildren<QComboBox*>(u"cbbExcelField"_s)) {
        if (combo->isVisible())
            return combo;
    }
    // Null when no visible combo box was found; callers check the result with QVERIFY.
    return nullptr;
}

// Picks a name from the combo box's list, as a click into the list does.
void choose(TfrmExcelToDB& w, const QString& caption, const QString& name)
{
    QComboBox* combo = comboAt(w, caption);
    QVERIFY(combo);
    const int at = combo->findText(name);
    QVERIFY2(at >= 0, qPrintable(name));
    // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so the
    // signal is emitted here to take the path a click takes.
    combo->setCurrentIndex(at);
    emit combo->activated(at);
}

// Types a name into the combo box and leaves it open.
void type(TfrmExcelToDB& w, const QString& caption, const QString& name)
{
    QComboBox* combo = comboAt(w, caption);
    QVERIFY(combo);
    // Characters go in one key event each and no Enter is sent, so the text stays uncommitted in
    // the open editor.
    combo->lineEdit()->clear();
    for (const QChar c : name)
        QTest::sendKeyEvent(QTest::Click, combo->lineEdit(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

// Returns what openFile returns; an empty name answers the file dialog the way a cancel does.
bool open(TfrmExcelToDB& w, const QString& file)
{
    FileDialog::setNextFileName(file);
    return w.openFile();
}

} // namespace

class tst_ExcelToDB : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void init();
    // progressAndCancel lowers the delay to 0, and it goes back to 500 after every case.
    void cleanup() { TfrmExcelToDB::setProgressDelay(500); }

    void gridListsTheMapping();
    void importsTheSampleFiles_data();
    void importsTheSampleFiles();
    void unreadableFilesChangeNothing_data();
    void unreadableFilesChangeNothing();
    void refusedImportsWriteNothing_data();
    void refusedImportsWriteNothing();
    void notSetColumnsStayEmpty();
    void progressAndCancel_data();
    void progressAndCancel();
    void runReportsWhetherImported();
    void brokenMappingIsReported();

private:
    // Writes the bytes into the temporary folder, replacing any earlier file of that name. A
    // failed open or a short write ends the run with qFatal, since QVERIFY's plain return cannot
    // leave a function that returns a QString.
    QString writeFile(const QString& name, const QByteArray& bytes);

    test::TempHome m_home;
    QTemporaryDir m_files;
};

void tst_ExcelToDB::initTestCase()
{
    MessageBox::setHeadless(true);
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"pw"_s, &error), qPrintable(error));
}

void tst_ExcelToDB::init()
{
    MessageBox::clearHistory();
    FileDialog::clearFileNames();
    setRights(u"N02"_s);
    // rs_Ygxx starts empty so that dumps and counts are exact.
    QVERIFY(dmHRM().conn.exec(u"delete from rs_Ygxx"_s));
}

QString tst_ExcelToDB::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_files.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Checks the dialog before any file is open: three headed columns with fixed widths, one row per
// xt_Sjdr entry for the table, every assignment not set, only the third column editable, and
// import disabled.
void tst_ExcelToDB::gridListsTheMapping()
{
    TfrmExcelToDB w(dmHRM().conn, table);
    QCOMPARE(w.windowTitle(), u"从Excel文件导入数据"_s);
    QTableWidget* g = grid(w);
    QVERIFY(g);
    QCOMPARE(g->columnCount(), 3);
    QStringList headings;
    QList<int> widths;
    for (int c = 0; c < 3; ++c) {
        headings << g->horizontalHeaderItem(c)->text();
        widths << g->columnWidth(c);
    }
    QCOMPARE(headings, (QStringList{u"序号"_s, u"系统字段"_s, u"Excel字段"_s}));
    QCOMPARE(widths, (QList<int>{40, 120, 140}));
    const int mapped =
        dmHRM()
            .conn.scalar(u"select count(*) from xt_Sjdr where bgID=:_t"_s, {{u"_t"_s, table}})
            ->toInt();
    QVERIFY(mapped > 0);
    QCOMPARE(g->rowCount(), mapped);
    QCOMPARE(g->item(0, 0)->text(), u"1"_s);
    QCOMPARE(g->item(0, 1)->text(), u"员工工号"_s);
    QCOMPARE(w.assignedText(0), TfrmExcelToDB::notSetText());
    // Number and caption are fixed; only the third column takes a name.
    QVERIFY(!(g->item(0, 1)->flags() & Qt::ItemIsEditable));
    QVERIFY(g->item(0, 2)->flags() & Qt::ItemIsEditable);
    QVERIFY(button(w, u"打开Excel文件"_s)->isEnabled());
    QVERIFY(!button(w, u"开始导入"_s)->isEnabled());
    // Cancelling the file dialog leaves it so.
    QVERIFY(!open(w, QString()));
    QVERIFY(!button(w, u"开始导入"_s)->isEnabled());
    QVERIFY(MessageBox::history().isEmpty());
}

void tst_ExcelToDB::importsTheSampleFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xls") << u"employees-sample.xls"_s;
    QTest::newRow("xlsx") << u"employees-sample.xlsx"_s;
    QTest::newRow("csv utf-8") << u"employees-sample.csv"_s;
    QTest::newRow("csv gbk") << u"employees-sample-gbk.csv"_s;
}

// Opens each sample format and imports it. Headers equal to a caption are assigned when the file
// opens, one mapping is picked from the list and one is typed, and twenty rows must arrive with a
// single success message.
void tst_ExcelToDB::importsTheSampleFiles()
{
    QFETCH(QString, file);
    TfrmExcelToDB w(dmHRM().conn, table);
    QVERIFY(open(w, fixture(file)));
    QCOMPARE(FileDialog::lastFilter(), spreadsheetFileFilter());
    QVERIFY(button(w, u"开始导入"_s)->isEnabled());

    // Headers equal to a caption are assigned already; the sample's own names are not.
    QCOMPARE(w.assignedText(rowOf(w, u"姓名"_s)), u"姓名"_s);
    QCOMPARE(w.assignedText(rowOf(w, u"出生日期"_s)), u"出生日期"_s);
    QCOMPARE(w.assignedText(rowOf(w, u"员工工号"_s)), TfrmExcelToDB::notSetText());
    QCOMPARE(w.assignedText(rowOf(w, u"个人简历"_s)), TfrmExcelToDB::notSetText());

    QComboBox* combo = comboAt(w, u"个人简历"_s);
    QVERIFY(combo);
    QCOMPARE(combo->count(), 14); // "<未设置>" and the sheet's 13 columns
    QCOMPARE(combo->itemText(0), TfrmExcelToDB::notSetText());
    QCOMPARE(combo->itemText(1), u"工号"_s);
    choose(w, u"个人简历"_s, u"备注"_s);
    QCOMPARE(w.assignedText(rowOf(w, u"个人简历"_s)), u"备注"_s);
    // A typed name counts when the import starts, even with the combo box still open.
    type(w, u"员工工号"_s, u"工号"_s);

    QVERIFY(button(w, u"开始导入"_s)->isEnabled());
    button(w, u"开始导入"_s)->click();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::lastText(), u"数据导入成功！"_s);
    QCOMPARE(MessageBox::lastCaption(), u"提示"_s);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Information);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(w.importedRows(), 20);

    const QStringList rows = dump(u"Yggh,Ygxm,Bmmc,BmID,Csrq,Jl"_s);
    QCOMPARE(rows.size(), 20);
    // BmID, which the sheet does not feed here, comes out 0, and the first row's Jl is empty. Row
    // 5 shows that a quoted CSV cell keeps its quotes and its comma.
    QCOMPARE(rows.first(), u"00001|马芳|人事部|0|1979-07-12|"_s);
    QCOMPARE(rows.at(4), u"00005|张霞|人事部|0|1981-09-15|含\"引号\",和逗号"_s);
}

// Each row names a file that opening must refuse, plus a part of the expected message. An empty
// part is contained in any text, so those rows only check that some critical message appears.
void tst_ExcelToDB::unreadableFilesChangeNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("says"); // part of the message
    QTest::newRow("missing file") << u"/no/such/folder/staff.xlsx"_s << u"staff.xlsx"_s;
    QTest::newRow("merged header") << fixture(u"merged-header.xlsx"_s) << u"A1:B1"_s;
    QTest::newRow("first sheet missing") << fixture(u"missing-sheet.xlsx"_s) << QString();
    QTest::newRow("no sheets") << fixture(u"no-sheets.xlsx"_s) << QString();
    QTest::newRow("not a workbook") << fixture(u"not-a-workbook.xlsx"_s) << QString();

    QStringList many;
    // Sixty-one header names, 列1 to 列61, one more than the 60 the message must mention, with a
    // single data row.
    for (int c = 1; c <= 61; ++c)
        many << u"列%1"_s.arg(c);
    QTest::newRow("61 columns") << writeFile(u"wide.csv"_s, (many.join(u',') + u"\n1\n"_s).toUtf8())
                                << u"60"_s;
    QTest::newRow("two columns of one name")
        << writeFile(u"blank.csv"_s, "姓名,,姓名\n张三,x,y\n") << u"姓名"_s;
}

// A good sheet is opened and mapped first. The failed open must show one critical message and
// leave the mappings, the file label and the loaded sheet alone, so importing still writes 001.
void tst_ExcelToDB::unreadableFilesChangeNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, says);
    TfrmExcelToDB w(dmHRM().conn, table);
    QVERIFY(open(w, writeFile(u"good.csv"_s, "工号,姓名\n001,张三\n")));
    choose(w, u"员工工号"_s, u"工号"_s);
    // Moving the current cell off the third column closes the combo box editor before the next
    // open.
    grid(w)->setCurrentCell(0, 0);
    const QString label = w.findChild<QLabel*>(u"lblFile"_s)->text();
    MessageBox::clearHistory();

    QVERIFY(!open(w, file));
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    QVERIFY(!MessageBox::lastText().isEmpty());
    QVERIFY2(MessageBox::lastText().contains(says), qPrintable(MessageBox::lastText()));
    QCOMPARE(w.assignedText(rowOf(w, u"员工工号"_s)), u"工号"_s);
    QCOMPARE(w.assignedText(rowOf(w, u"姓名"_s)), u"姓名"_s);
    QCOMPARE(w.findChild<QLabel*>(u"lblFile"_s)->text(), label);

    // The sheet read before is still the one imported.
    button(w, u"开始导入"_s)->click();
    QCOMPARE(MessageBox::lastText(), u"数据导入成功！"_s);
    QCOMPARE(dump(u"Yggh,Ygxm"_s), QStringList{u"001|张三"_s});
}

void tst_ExcelToDB::refusedImportsWriteNothing_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("typedFor"); // a caption whose name is typed, and the name
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QString>("selected"); // the caption whose cell is selected afterwards

    const QByteArray good = "工号,姓名,出生日期\n001,张三,1980-01-02\n002,李四,1981-03-04\n";
    // N01,N03 lacks N02, the right that import needs.
    QTest::newRow("no right") << u"N01,N03"_s << good << QString() << QString()
                              << QStringList{NoRightsText.toString()} << QString();
    QTest::newRow("typed name not in the sheet")
        << u"N02"_s << good << u"出生日期"_s << u"生日"_s << QStringList{u"生日"_s, u"出生日期"_s}
        << u"出生日期"_s;

    QByteArray bad = "姓名,出生日期\n";
    for (int row = 2; row <= 8; ++row)
        bad += u"员工%1,%2\n"_s.arg(row).arg(row == 7 ? u"1979-13-45"_s : u"1980-01-01"_s).toUtf8();
    QTest::newRow("bad date in row 7")
        << u"N02"_s << bad << QString() << QString()
        << QStringList{u"第7行"_s, u"出生日期"_s, u"1979-13-45"_s} << u"出生日期"_s;
    QTest::newRow("header only") << u"N02"_s << QByteArray("姓名,出生日期\n") << QString()
                                 << QString() << QStringList{u"没有可导入的数据"_s} << QString();
}

// Employee 900 is inserted first, and after each refusal it must be the only row, so nothing was
// written or removed. There must be one message, the dialog must still be open, and its result
// must be Rejected.
void tst_ExcelToDB::refusedImportsWriteNothing()
{
    QFETCH(QString, rights);
    QFETCH(QByteArray, csv);
    QFETCH(QString, typedFor);
    QFETCH(QString, typed);
    QFETCH(QStringList, says);
    QFETCH(QString, selected);
    QVERIFY(dmHRM().conn.exec(u"insert into rs_Ygxx (Yggh, Ygxm) values ('900', '在职员工')"_s));
    setRights(rights);

    TfrmExcelToDB w(dmHRM().conn, table);
    w.show();
    QVERIFY(open(w, writeFile(u"refused.csv"_s, csv)));
    if (!typedFor.isEmpty())
        type(w, typedFor, typed);
    // The current cell goes to column 0 first, so the check below shows that the refusal itself
    // moves it to the offending row's third column.
    grid(w)->setCurrentCell(0, 0);
    MessageBox::clearHistory();

    QVERIFY(!w.startImport());
    QCOMPARE(MessageBox::history().size(), 1);
    for (const QString& part : says)
        QVERIFY2(MessageBox::lastText().contains(part), qPrintable(MessageBox::lastText()));
    QCOMPARE(dump(u"Yggh,Ygxm"_s), QStringList{u"900|在职员工"_s});
    QVERIFY(w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    if (!selected.isEmpty()) {
        QCOMPARE(grid(w)->currentRow(), rowOf(w, selected));
        QCOMPARE(grid(w)->currentColumn(), 2);
    }
}

void tst_ExcelToDB::notSetColumnsStayEmpty()
{
    // The one column that matched by caption is set back to "<未设置>" from the list.
    TfrmExcelToDB w(dmHRM().conn, table);
    QVERIFY(open(w, writeFile(u"unset.csv"_s, "姓名,其他\n张三,x\n李四,y\n")));
    QCOMPARE(w.assignedText(rowOf(w, u"姓名"_s)), u"姓名"_s);
    choose(w, u"姓名"_s, TfrmExcelToDB::notSetText());
    QVERIFY(w.startImport());
    // Both sheet rows still become rows, with Yggh and Ygxm NULL and BmID 0.
    QCOMPARE(dump(u"Yggh,Ygxm,BmID"_s), (QStringList{u"<null>|<null>|0"_s, u"<null>|<null>|0"_s}));
}

void tst_ExcelToDB::progressAndCancel_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("runs to the end") << false;
    QTest::newRow("cancelled") << true;
}

// Imports 1000 rows with the progress delay at 0 so that the progress window appears. A
// zero-interval timer fires whenever startImport processes events, and in the cancel row it
// cancels once the window is visible.
void tst_ExcelToDB::progressAndCancel()
{
    QFETCH(bool, cancel);
    QByteArray csv = "工号,姓名\n";
    for (int i = 1; i <= 1000; ++i)
        csv += u"%1,员工%1\n"_s.arg(i).toUtf8();
    TfrmExcelToDB::setProgressDelay(0);
    TfrmExcelToDB w(dmHRM().conn, table);
    w.show();
    QVERIFY(open(w, writeFile(u"long.csv"_s, csv)));
    choose(w, u"员工工号"_s, u"工号"_s);

    // The progress window takes events while it shows; a cancel click arrives that way.
    bool shown = false;
    QTimer poll;
    poll.setInterval(0);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* progress = w.findChild<QProgressDialog*>(u"progressImport"_s);
        if (!progress || !progress->isVisible())
            return;
        shown = true;
        if (cancel)
            progress->cancel();
    });
    poll.start();
    const bool imported = w.startImport();
    poll.stop();

    // A cancel leaves no rows at all and a result of Rejected, with an information message
    // mentioning 取消. A full run writes all 1000 rows and accepts.
    QVERIFY(shown);
    QCOMPARE(imported, !cancel);
    QCOMPARE(employees(), cancel ? 0 : 1000);
    QCOMPARE(w.result(), int(cancel ? QDialog::Rejected : QDialog::Accepted));
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Information);
    if (cancel)
        QVERIFY2(MessageBox::lastText().contains(u"取消"_s), qPrintable(MessageBox::lastText()));
}

// run() blocks in a modal loop, so a single-shot timer queued before it finds the dialog as the
// active modal widget. The timer opens the file and presses either import or 退出, and run must
// return whether rows were imported.
void tst_ExcelToDB::runReportsWhetherImported()
{
    const QString file = writeFile(u"run.csv"_s, "姓名\n张三\n");
    for (const bool doImport : {false, true}) {
        QTimer::singleShot(0, this, [&] {
            auto* w = qobject_cast<TfrmExcelToDB*>(QApplication::activeModalWidget());
            if (!w)
                return;
            FileDialog::setNextFileName(file);
            button(*w, u"打开Excel文件"_s)->click();
            button(*w, doImport ? u"开始导入"_s : u"退出"_s)->click();
        });
        QCOMPARE(TfrmExcelToDB::run(nullptr, dmHRM().conn, table), doImport);
        QCOMPARE(employees(), doImport ? 1 : 0);
    }
}

// Adds a mapping row whose column rs_Ygxx lacks. run must report it in one critical message naming
// the column and return false without opening the dialog.
void tst_ExcelToDB::brokenMappingIsReported()
{
    Database& db = dmHRM().conn;
    QVERIFY(db.exec(u"insert into xt_Sjdr (bgID, Xh, ColField, ColName) "
                    "values ('rs_ygxx', '99', 'NoSuchColumn', '无此字段')"_s));
    // Shown before the dialog would open, and it does not open.
    const bool opened = TfrmExcelToDB::run(nullptr, db, table);
    // The bad row is removed before any check, because a failing QVERIFY returns at once and would
    // leave it for later cases.
    QVERIFY(db.exec(u"delete from xt_Sjdr where ColField='NoSuchColumn'"_s));
    QVERIFY(!opened);
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    QVERIFY2(MessageBox::lastText().contains(u"NoSuchColumn"_s),
             qPrintable(MessageBox::lastText()));
}

// QTEST_MAIN builds the application and runs each private slot; the moc include serves the
// Q_OBJECT class defined in this .cpp.
QTEST_MAIN(tst_ExcelToDB)
#include "tst_ExcelToDB.moc"
