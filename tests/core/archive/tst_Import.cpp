/*
 * Tests reading CSV, .xls and .xlsx files into a Sheet, and importing a Sheet through
 * EmployeeImport into rs_Ygxx of the shared dmHRM database. An import runs loadMapping, which
 * reads the column mapping and refuses bad entries. It then takes openFile or setSheet, an
 * optional assign or clearAssignment, and finally run, which writes every row or none and can
 * repair department identifiers inside the same transaction. initTestCase creates the database
 * once, init empties rs_Ygxx and dm_bmxx before each test, and cleanupTestCase closes it.
 * readSpreadsheet, importValue, cellFromSerial, isDateFormat and decodeText are also tested on
 * their own, and commandLine drives hrmctl in a separate home.
 */
#include "TestSupport.h"

#include "core/archive/EmployeeImport.h"
#include "core/archive/SpreadsheetReader.h"
#include "core/db/TdmHRM.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(HRM_TEST_FIXTURES "/import/") + name;
}

// Returns an empty array when the fixture cannot be opened, so a missing fixture shows up as a
// failed comparison further on.
QByteArray fixtureBytes(const QString& name)
{
    QFile f(fixture(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The columns of the sample files, in the order their headers come.
const QString sampleColumns = u"Yggh,Ygxm,Ygxb,Bmmc,Zw,Xl,Sfzh,Csrq,Rzrq,Lxdh,Mz,Hyzk,Jl"_s;

// The most memory the process has held so far.
long peakKilobytes()
{
    rusage usage{};
    // ru_maxrss never decreases. A difference between two readings therefore measures how far the
    // peak rose in between, in kilobytes on Linux.
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// QTest data columns of type SheetCell need the type registered as a metatype.
Q_DECLARE_METATYPE(hrm::SheetCell)

class tst_Import : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void init();

    void wideRowsStaySmall();
    void sampleFilesImportAlike();
    void xlsxCellKindsAndDateSystems();
    void serialDatesAndDateFormats_data();
    void serialDatesAndDateFormats();
    void valueConversion_data();
    void valueConversion();
    void badValueStopsWholeImport_data();
    void badValueStopsWholeImport();
    void headerRules();
    void unassignedImportAppendsEmptyRows();
    void cancelLeavesTableAsBefore();
    void longFileStreamsIntoTheTable_data();
    void longFileStreamsIntoTheTable();
    void mappingIsCheckedAgainstTheTable_data();
    void mappingIsCheckedAgainstTheTable();
    void badFiles_data();
    void badFiles();
    void readErrorIsNotTheEndOfTheFile();
    void gbkAndUtf8Decoding();
    void departmentFixUp();
    void departmentsSetInTheImportsTransaction();
    void commandLine();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    QString importSample(const QString& file, ImportOutcome* outcome);
    QStringList dump(const QString& columns = sampleColumns);
    // Dereferences the optional without checking it, so a failed query must not happen here.
    int count() { return dmHRM().conn.scalar(u"select count(*) from rs_Ygxx"_s)->toInt(); }

    // One home for the whole test case. m_files holds the files the tests write and is removed
    // with the object.
    test::TempHome m_home;
    QTemporaryDir m_files;
};

void tst_Import::initTestCase()
{
    // The database is created only once. init empties the two tables that tests fill, and tests
    // that change other tables, such as xt_Sjdr or dm_bmxx's name, undo the change themselves.
    QString error;
    QVERIFY2(
        dmHRM().create(test::newDatabase(QStringLiteral("database/DidED.db")), u"pw"_s, &error),
        qPrintable(error));
}

void tst_Import::init()
{
    Database& db = dmHRM().conn;
    QVERIFY(db.exec(u"delete from rs_Ygxx"_s));
    QVERIFY(db.exec(u"delete from dm_bmxx"_s));
}

QString tst_Import::writeFile(const QString& name, const QByteArray& bytes)
{
    // Overwrites an existing file. The tests use this to change a file after it has been opened. A
    // short write stops the whole run.
    const QString path = m_files.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Imports with the captions as headers, plus the two headers the sample names its own way.
QString tst_Import::importSample(const QString& file, ImportOutcome* outcome)
{
    EmployeeImport imp(dmHRM().conn);
    QString error;
    // On failure the error from loadMapping or openFile is returned and outcome is left untouched.
    if (!imp.loadMapping(&error) || !imp.openFile(file, &error))
        return error;
    imp.assign(imp.targetIndex(u"Yggh"_s), u"工号"_s);
    imp.assign(imp.targetIndex(u"Jl"_s), u"备注"_s);
    *outcome = imp.run();
    return outcome->error;
}

// Each row becomes its cells joined by |, with NULL shown as <null>, in RowKey order. An open
// error becomes the only line, so any comparison with expected rows then fails visibly.
QStringList tst_Import::dump(const QString& columns)
{
    QStringList lines;
    Dataset ds(dmHRM().conn);
    ds.setSql(u"select %1 from rs_Ygxx order by RowKey"_s.arg(columns));
    if (!ds.open())
        return {ds.lastError()};
    while (ds.next()) {
        QStringList cells;
        for (int i = 0; i < ds.record().count(); ++i) {
            const QVariant v = ds.value(i);
            cells << (v.isNull() ? u"<null>"_s : v.toString());
        }
        lines << cells.join(u'|');
    }
    return lines;
}

// A cell in the last column a worksheet can have must not widen every row to 16,384 cells: the
// sheet costs what its cells cost.
void tst_Import::wideRowsStaySmall()
{
    const long before = peakKilobytes();
    EmployeeImport imp(dmHRM().conn);
    QString error;
    QVERIFY2(imp.loadMapping(&error) && imp.openFile(fixture(u"wide-rows.xlsx"_s), &error),
             qPrintable(error));
    const Sheet& sheet = imp.sheet();
    QCOMPARE(sheet.headers, (QStringList{u"员工工号"_s, u"姓名"_s, u"备注"_s}));
    // columnsAt keeps each header's column index in the worksheet. Index 16383 is the last of the
    // 16,384 possible columns.
    QCOMPARE(sheet.columnsAt, (QList<int>{0, 1, 16383}));
    QCOMPARE(sheet.rowCount, 300);
    imp.assign(imp.targetIndex(u"Jl"_s), u"备注"_s);
    QCOMPARE(imp.run().rows, 300);
    QCOMPARE(dmHRM().conn.scalar(u"select count(*) from rs_Ygxx where Jl='x'"_s)->toInt(), 300);
    const long grown = peakKilobytes() - before;
    // grown is in kilobytes, so the limit is 64 MB. 300 rows each widened to 16,384 cells would be
    // expected to cross it.
    QVERIFY2(grown < 64 * 1024, qPrintable(u"%1 KB"_s.arg(grown)));
}

void tst_Import::sampleFilesImportAlike()
{
    QStringList expected;
    for (const QString& name : {u"employees-sample.csv"_s, u"employees-sample-gbk.csv"_s,
                                u"employees-sample.xls"_s, u"employees-sample.xlsx"_s}) {
        QVERIFY(dmHRM().conn.exec(u"delete from rs_Ygxx"_s));
        ImportOutcome outcome;
        const QString error = importSample(fixture(name), &outcome);
        QVERIFY2(outcome.ok(), qPrintable(name + u": "_s + error));
        QCOMPARE(outcome.rows, 20);
        const QStringList rows = dump();
        if (expected.isEmpty()) {
            expected = rows;
            continue;
        }
        QCOMPARE(rows, expected);
    }
    QCOMPARE(expected.size(), 20);
    // Leading zeros, an ID number ending in X, dates as days, an empty remark as empty text.
    QCOMPARE(expected.first(), u"00001|马芳|男|人事部|会计|大专|440305197907129737|1979-07-12|"
                               "2008-05-20|17162275869|汉族|已婚|"_s);
    // The ID number keeps its final X and the birth date is a plain day, whichever format the row
    // came from.
    QVERIFY(expected.at(3).contains(u"|42011119771228430X|1977-12-28|"_s));
    QVERIFY(expected.at(4).endsWith(u"|含\"引号\",和逗号"_s));
    // The dates are real days to the database, not just texts that look like them.
    QCOMPARE(dmHRM()
                 .conn
                 .scalar(u"select count(*) from rs_Ygxx where year(Csrq)=1979 and "
                         "month(Csrq)=7 and day(Csrq)=12"_s)
                 ->toInt(),
             1);
}

void tst_Import::xlsxCellKindsAndDateSystems()
{
    Sheet sheet;
    QString error;
    QVERIFY2(readSpreadsheet(fixture(u"cell-kinds-1904.xlsx"_s), &sheet, &error),
             qPrintable(error));
    QCOMPARE(sheet.name, u"花名册"_s);
    QCOMPARE(sheet.headers, QStringList({u"员工工号"_s, u"姓名"_s, u"出生日期"_s, u"入职日期"_s,
                                         u"身份证号"_s, u"在职"_s, u"年龄"_s, u"备注"_s}));
    QCOMPARE(sheet.rows.size(), 2);
    // rows keeps each row's number in the sheet. Row 3 is not among the two entries, so numbers
    // can have gaps.
    QCOMPARE(sheet.rows.at(0).number, 2);
    QCOMPARE(sheet.rows.at(1).number, 4);

    using K = SheetCell::Kind;
    const QList<SheetCell>& a = sheet.rows.at(0).cells;
    QCOMPARE(a.at(0).displayText(), u"007"_s);
    QCOMPARE(a.at(1).displayText(), u"张三 "_s); // runs joined, phonetic guide left out
    QCOMPARE(a.at(2).kind, K::Date);
    QCOMPARE(a.at(2).date, QDate(1979, 7, 2)); // 1904 system, built-in date format
    QCOMPARE(a.at(3).kind, K::DateTime);       // custom "yyyy年m月d日" format
    QCOMPARE(a.at(3).date, QDate(2008, 1, 15));
    QCOMPARE(a.at(3).time, QTime(12, 0));
    QCOMPARE(a.at(4).kind, K::Number);
    // An 18-digit number lies beyond the range of integers a double holds exactly, so only its
    // leading digits and its length are compared.
    QVERIFY(a.at(4).displayText().startsWith(u"4403051979071"_s));
    QCOMPARE(a.at(4).displayText().size(), 18);
    QCOMPARE(a.at(5).kind, K::Boolean);
    QCOMPARE(a.at(5).displayText(), u"TRUE"_s);
    QCOMPARE(a.at(6).kind, K::Number); // "0 days": quoted letters make no date
    // The carriage return inside the cell survives as it is.
    QCOMPARE(a.at(7).displayText(), u"line\rbreak"_s);
    const QList<SheetCell>& b = sheet.rows.at(1).cells;
    QCOMPARE(b.at(2).date, QDate(1990, 2, 3));
    QCOMPARE(b.at(3).kind, K::Number);
    QCOMPARE(b.at(5).displayText(), u"FALSE"_s);

    EmployeeImport imp(dmHRM().conn);
    QVERIFY2(imp.loadMapping(&error), qPrintable(error));
    // With setSheet the columns are assigned by matching headers to the mapping's captions, since
    // nothing is assigned by hand here.
    imp.setSheet(sheet);
    const ImportOutcome outcome = imp.run();
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(dump(u"Yggh,Ygxm,Csrq,Rzrq,Nl"_s),
             QStringList({u"007|张三 |1979-07-02|2008-01-15|45"_s,
                          u"008|李四|1990-02-03|1990-01-01|33"_s}));
}

// In the 1900 system serial 60 is 29 February 1900, a day that does not exist, and it is shown but
// treated as text. Serial 61 is 1 March. A fraction of .5 is noon, and a value just below a whole
// number rounds to the next day. A value below 1 is a time only. A negative serial stays a plain
// number.
void tst_Import::serialDatesAndDateFormats_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first day") << 1.0 << false << u"1900-01-01"_s;
    QTest::newRow("before phantom day") << 59.0 << false << u"1900-02-28"_s;
    QTest::newRow("phantom 29 February") << 60.0 << false << u"1900-02-29"_s;
    QTest::newRow("after phantom day") << 61.0 << false << u"1900-03-01"_s;
    QTest::newRow("modern") << 29048.0 << false << u"1979-07-12"_s;
    QTest::newRow("noon") << 29048.5 << false << u"1979-07-12 12:00:00"_s;
    QTest::newRow("rounds to next day") << 29048.999999999 << false << u"1979-07-13"_s;
    QTest::newRow("time of day only") << 0.75 << false << u"18:00:00"_s;
    QTest::newRow("1904 system") << 27576.0 << true << u"1979-07-02"_s;
    QTest::newRow("negative") << -3.0 << false << u"-3"_s;
}

void tst_Import::serialDatesAndDateFormats()
{
    QFETCH(double, serial);
    QFETCH(bool, date1904);
    QFETCH(QString, shown);
    const SheetCell c = sheetdetail::cellFromSerial(serial, date1904);
    QCOMPARE(c.displayText(), shown);
    // The phantom day is no date, and a date column refuses it.
    if (serial == 60.0)
        QCOMPARE(c.kind, SheetCell::Kind::Text);

    // The date-format checks below do not depend on the data row, so they run only on the first
    // row.
    if (QTest::currentDataTag() != QByteArrayLiteral("first day"))
        return;
    // Number formats, once: built-in ids and codes with and without date parts.
    using sheetdetail::isDateFormat;
    // Built-in format ids are judged by id alone, with an empty format code.
    QVERIFY(isDateFormat(14, {}) && isDateFormat(22, {}) && isDateFormat(47, {}));
    QVERIFY(isDateFormat(31, {}) && isDateFormat(58, {}));
    QVERIFY(!isDateFormat(0, {}) && !isDateFormat(49, {}) && !isDateFormat(23, {}));
    // Escaped separators, a bracketed prefix and quoted literals around date parts still make a
    // date format. Quoted letters, a colour tag and an exponent do not.
    QVERIFY(isDateFormat(166, u"yyyy\\-mm\\-dd"_s));
    QVERIFY(isDateFormat(167, u"[$-804]yyyy\"年\"m\"月\";@"_s));
    QVERIFY(isDateFormat(168, u"h:mm AM/PM"_s));
    QVERIFY(!isDateFormat(169, u"General"_s));
    QVERIFY(!isDateFormat(170, u"\"day \"0"_s));
    QVERIFY(!isDateFormat(171, u"[Red]#,##0.00"_s));
    QVERIFY(!isDateFormat(172, u"0.00E+00"_s));
    QVERIFY(!isDateFormat(173, u"0;\"m\"0;[h]"_s));
}

// An invalid expected value means the cell is refused. A null QString value means the cell is
// accepted as NULL. Dates are taken from texts with -, / or . separators, eight digits, Chinese
// year-month-day, a trailing time, date cells and a number written as yyyymmdd. A bare serial
// number is refused for a date column.
void tst_Import::valueConversion_data()
{
    QTest::addColumn<SheetCell>("cell");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("expected"); // invalid: refused
    const int date = int(ColumnType::Date);
    const int text = int(ColumnType::Text);
    const int integer = int(ColumnType::Integer);
    const auto t = [](const QString& s) { return SheetCell::fromText(s); };
    const QVariant day(QDate(1979, 7, 2));
    // A null string variant is valid, so it marks "accepted, stored as NULL", which is different
    // from the invalid QVariant() that marks a refusal.
    const QVariant none{QMetaType(QMetaType::QString)};

    QTest::newRow("dashes") << t(u"1979-07-02"_s) << date << day;
    QTest::newRow("slashes short") << t(u"1979/7/2"_s) << date << day;
    QTest::newRow("dots") << t(u"1979.7.2"_s) << date << day;
    QTest::newRow("eight digits") << t(u"19790702"_s) << date << day;
    QTest::newRow("chinese") << t(u"1979年7月2日"_s) << date << day;
    QTest::newRow("with time") << t(u" 1979-07-02 08:30:00 "_s) << date << day;
    QTest::newRow("date cell") << SheetCell::fromDate(QDate(1979, 7, 2)) << date << day;
    QTest::newRow("date-time cell")
        << SheetCell::fromDateTime(QDate(1979, 7, 2), QTime(9, 0)) << date << day;
    QTest::newRow("number yyyymmdd") << SheetCell::fromNumber(19790702) << date << day;
    QTest::newRow("empty date edit") << t(u"0000-00-00"_s) << date << none;
    QTest::newRow("blank") << t(u"  "_s) << date << none;
    QTest::newRow("empty cell") << SheetCell() << date << none;
    QTest::newRow("no such day") << t(u"1979-02-30"_s) << date << QVariant();
    QTest::newRow("mixed separators") << t(u"1979/07-02"_s) << date << QVariant();
    QTest::newRow("month only") << t(u"1979-07"_s) << date << QVariant();
    QTest::newRow("words") << t(u"七月"_s) << date << QVariant();
    QTest::newRow("trailing words") << t(u"1979-07-02 左右"_s) << date << QVariant();
    QTest::newRow("bare serial") << SheetCell::fromNumber(29048) << date << QVariant();

    QTest::newRow("leading zeros") << t(u"00123"_s) << text << QVariant(u"00123"_s);
    // A number going into a text column comes out as plain digits, without an exponent.
    QTest::newRow("id number as number")
        << SheetCell::fromNumber(110101199003070000.0) << text << QVariant(u"110101199003070000"_s);
    QTest::newRow("fraction") << SheetCell::fromNumber(1.5) << text << QVariant(u"1.5"_s);
    QTest::newRow("date into text")
        << SheetCell::fromDate(QDate(1979, 7, 2)) << text << QVariant(u"1979-07-02"_s);
    QTest::newRow("empty into text") << SheetCell() << text << QVariant(u""_s);

    QTest::newRow("integer text") << t(u" 42 "_s) << integer << QVariant(42LL);
    // 42.0 written as text is a whole number and is accepted. 4.5 is refused as a fraction.
    QTest::newRow("integer written 42.0") << t(u"42.0"_s) << integer << QVariant(42LL);
    QTest::newRow("integer cell") << SheetCell::fromNumber(42) << integer << QVariant(42LL);
    QTest::newRow("integer fraction") << SheetCell::fromNumber(4.5) << integer << QVariant();
    QTest::newRow("integer words") << t(u"四十二"_s) << integer << QVariant();
    QTest::newRow("integer from date")
        << SheetCell::fromDate(QDate(1979, 7, 2)) << integer << QVariant();
}

void tst_Import::valueConversion()
{
    QFETCH(SheetCell, cell);
    QFETCH(int, type);
    QFETCH(QVariant, expected);
    QVariant value;
    QString problem;
    const bool ok = importValue(cell, ColumnType(type), &value, &problem);
    // Success must match exactly the rows that give a valid expected value. A refusal must also
    // come with a reason.
    QCOMPARE(ok, expected.isValid());
    if (!ok) {
        QVERIFY(!problem.isEmpty());
        return;
    }
    // The null check is separate because QVariant comparison treats a null QString and an empty
    // one as equal.
    QCOMPARE(value.isNull(), expected.isNull());
    QCOMPARE(value, expected);
    // An empty text stays an empty text, not NULL, on its way to the database.
    if (ColumnType(type) == ColumnType::Text)
        QVERIFY(!toEngineValue(value).isNull());
}

// caption is the column name the error has to mention. Here it equals the header, since both
// headers are the mapping's captions.
void tst_Import::badValueStopsWholeImport_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("caption");
    QTest::newRow("date") << u"出生日期"_s << u"1979-13-45"_s << u"出生日期"_s;
    QTest::newRow("integer") << u"年龄"_s << u"三十"_s << u"年龄"_s;
}

void tst_Import::badValueStopsWholeImport()
{
    QFETCH(QString, header);
    QFETCH(QString, bad);
    QFETCH(QString, caption);
    // A row from before the import that has to come through unchanged when the import fails.
    QVERIFY(dmHRM().conn.exec(u"insert into rs_Ygxx (Yggh, Ygxm) values ('00999', '在职员工')"_s));
    const QStringList before = dump();

    // Rows 2 to 8 with a value that fits the column, except row 7.
    QByteArray csv = u"员工工号,姓名,%1\r\n"_s.arg(header).toUtf8();
    for (int row = 2; row <= 8; ++row) {
        // Row 7 gets the bad value. Any other row gets 30 for 年龄 or a valid date, so row 2 becomes
        // 2,员工2,1980-01-02.
        const QString value = row == 7            ? bad
                              : header == u"年龄" ? u"30"_s
                                                  : u"1980-01-0%1"_s.arg(row);
        csv += u"%1,员工%1,%2\r\n"_s.arg(row).arg(value).toUtf8();
    }
    EmployeeImport imp(dmHRM().conn);
    QString error;
    QVERIFY2(imp.loadMapping(&error), qPrintable(error));
    QVERIFY2(imp.openFile(writeFile(u"bad.csv"_s, csv), &error), qPrintable(error));
    const ImportOutcome outcome = imp.run();
    QCOMPARE(outcome.status, ImportOutcome::Status::Failed);
    QCOMPARE(outcome.sheetRow, 7);
    QCOMPARE(outcome.column, caption);
    QVERIFY2(outcome.error.contains(u"第7行"_s) && outcome.error.contains(caption) &&
                 outcome.error.contains(bad),
             qPrintable(outcome.error));
    // Nothing was written, the earlier row is unchanged, and no transaction is left open after the
    // failure.
    QCOMPARE(outcome.rows, 0);
    QCOMPARE(dump(), before);
    QVERIFY(!dmHRM().conn.inTransaction());
}

void tst_Import::headerRules()
{
    // B: an empty header over data is named by its letter; D: empty throughout, left out;
    // E: a header the mapping does not know is simply not used.
    const QString file = writeFile(u"headers.csv"_s, "员工工号,,姓名,,备注信息\n"
                                                     "001,x,张三,,调入\n"
                                                     "\n"
                                                     "002,,李四\n");
    Sheet sheet;
    QString error;
    QVERIFY2(readSpreadsheet(file, &sheet, &error), qPrintable(error));
    QCOMPARE(sheet.name, u"headers"_s);
    QCOMPARE(sheet.headers, QStringList({u"员工工号"_s, u"B列"_s, u"姓名"_s, u"备注信息"_s}));
    QCOMPARE(sheet.columnsAt, QList<int>({0, 1, 2, 4}));
    QCOMPARE(sheet.rows.size(), 2);
    QCOMPARE(sheet.rows.at(1).number, 4); // the blank line is a row of the spreadsheet
    QVERIFY(sheet.rows.at(1).cells.at(3).isEmpty());

    EmployeeImport imp(dmHRM().conn);
    QVERIFY2(imp.loadMapping(&error), qPrintable(error));
    imp.setSheet(sheet);
    // Only 员工工号 and 姓名 match captions of the mapping. B列 and 备注信息 stay unassigned.
    QCOMPARE(imp.assignedCount(), 2);
    QVERIFY(!imp.assignment().contains(u"备注信息"_s));
    QVERIFY(imp.run().ok());
    // Jl stays NULL because 备注信息 was not assigned to it.
    QCOMPARE(dump(u"Yggh,Ygxm,Jl"_s), QStringList({u"001|张三|<null>"_s, u"002|李四|<null>"_s}));
}

void tst_Import::unassignedImportAppendsEmptyRows()
{
    EmployeeImport imp(dmHRM().conn);
    QString error;
    QVERIFY2(imp.loadMapping(&error), qPrintable(error));
    QVERIFY2(imp.openFile(fixture(u"employees-sample.csv"_s), &error), qPrintable(error));
    // With no column assigned, run still inserts one row per sheet row. Those rows have a NULL
    // Yggh and BmID 0.
    imp.clearAssignment();
    const ImportOutcome outcome = imp.run();
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(count(), 20);
    QCOMPARE(dmHRM()
                 .conn.scalar(u"select count(*) from rs_Ygxx where Yggh is null and BmID=0"_s)
                 ->toInt(),
             20);
}

void tst_Import::cancelLeavesTableAsBefore()
{
    QByteArray csv = "员工工号,姓名\n";
    for (int i = 1; i <= 1000; ++i)
        csv += QByteArray::number(i) + ",x\n";
    EmployeeImport imp(dmHRM().conn);
    QString error;
    QVERIFY2(imp.loadMapping(&error), qPrintable(error));
    QVERIFY2(imp.openFile(writeFile(u"long.csv"_s, csv), &error), qPrintable(error));

    QList<int> seen;
    // The callback is called every 256 rows with rows done and the total. It returns true at 256
    // and false at 512, so the import stops there and the table stays empty.
    ImportOutcome outcome = imp.run([&](int done, int total) {
        seen << done;
        return total == 1000 && done < 512;
    });
    QCOMPARE(outcome.status, ImportOutcome::Status::Cancelled);
    QCOMPARE(seen, QList<int>({256, 512}));
    QCOMPARE(count(), 0);

    seen.clear();
    // The same EmployeeImport can run again after a cancel. The last progress report is then the
    // full 1000.
    outcome = imp.run([&](int done, int) {
        seen << done;
        return true;
    });
    QVERIFY(outcome.ok());
    QCOMPARE(seen.last(), 1000);
    QCOMPARE(count(), 1000);
}

void tst_Import::longFileStreamsIntoTheTable_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::newRow("utf-8") << QByteArray("UTF-8") << false;
    QTest::newRow("gbk") << QByteArray("GB18030") << false;
    QTest::newRow("utf-16le, decoded across pieces") << QByteArray("UTF-16LE") << true;
}

// A file of several read pieces goes into the table row by row (none kept; bench_Import
// measures the memory), cells that span a piece's end come whole, and a file changed after it
// was opened is refused as a whole.
void tst_Import::longFileStreamsIntoTheTable()
{
    QFETCH(QByteArray, encoding);
    QFETCH(bool, byteOrderMark);
    // Every row carries a quoted cell that spans a line break, contains doubled quotes and ends in
    // 40 more characters. That makes the file larger than 3 MB, so it has to be read in several
    // pieces.
    const int rows = 30000;
    QString text = u"员工工号,姓名,个人简历\r\n"_s;
    for (int i = 1; i <= rows; ++i)
        text +=
            u"%1,员工%1,\"第一行，\"\"引号\"\"\r\n第二行%2\"\r\n"_s.arg(i).arg(QString(40, u'长'));
    QStringEncoder encoder(encoding.constData(), byteOrderMark ? QStringEncoder::Flag::WriteBom
                                                               : QStringEncoder::Flag::Default);
    const QByteArray bytes = encoder(text);
    QVERIFY(bytes.size() > 3 * 1024 * 1024);
    const QString file = writeFile(u"long-"_s + QString::fromLatin1(encoding) + u".csv"_s, bytes);

    EmployeeImport imp(dmHRM().conn);
    QString error;
    QVERIFY2(imp.loadMapping(&error) && imp.openFile(file, &error), qPrintable(error));
    QCOMPARE(imp.sheet().rowCount, rows);
    // After openFile the sheet holds only the row count. The rows themselves are read again during
    // run.
    QVERIFY(imp.sheet().rows.isEmpty());
    const ImportOutcome outcome = imp.run();
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(outcome.rows, rows);
    // Inside quotes the \r\n comes through as \n, and each doubled quote becomes a single one.
    const QString remark = u"第一行，\"引号\"\n第二行"_s + QString(40, u'长');
    QCOMPARE(dmHRM()
                 .conn
                 .scalar(u"select count(*) from rs_Ygxx where Jl=:_jl and Ygxm like '员工%'"_s,
                         {{u"_jl"_s, remark}})
                 ->toInt(),
             rows);
    QCOMPARE(dump(u"Yggh"_s).last(), QString::number(rows));

    // Changed between opening and importing: one row more, or another header.
    QVERIFY(dmHRM().conn.exec(u"delete from rs_Ygxx"_s));
    // The same encoder continues its stream, so these pieces carry no second byte order mark.
    const QByteArray extraRow = encoder(u"9,x,y\r\n"_s);
    const QByteArray nameHeader = encoder(u"姓名"_s);
    for (const QByteArray& changed :
         QList<QByteArray>{bytes + extraRow, QByteArray(bytes).replace(nameHeader, "xm")}) {
        QVERIFY2(imp.openFile(file, &error), qPrintable(error));
        writeFile(QFileInfo(file).fileName(), changed);
        const ImportOutcome refused = imp.run();
        QVERIFY(!refused.ok());
        QVERIFY2(refused.error.contains(u"改动"_s), qPrintable(refused.error));
        QCOMPARE(count(), 0);
        writeFile(QFileInfo(file).fileName(), bytes);
    }
}

void tst_Import::mappingIsCheckedAgainstTheTable_data()
{
    QTest::addColumn<QString>("field");
    // An unknown column, a statement smuggled into the field name, the row key, a picture column,
    // and yggh, which is Yggh again in other letter case.
    QTest::newRow("no such column") << u"Gzdj"_s;
    QTest::newRow("statement text") << u"Yggh) values (1); drop table rs_Ygxx; --"_s;
    QTest::newRow("row key") << u"RowKey"_s;
    QTest::newRow("picture") << u"Photo"_s;
    QTest::newRow("twice") << u"yggh"_s;
}

void tst_Import::mappingIsCheckedAgainstTheTable()
{
    QFETCH(QString, field);
    Database& db = dmHRM().conn;
    QVERIFY(db.exec(u"insert into xt_Sjdr (bgID, Xh, ColField, ColName) "
                    "values ('rs_ygxx', 99, :_f, '坏字段')"_s,
                    {{u"_f"_s, field}}));
    const auto restore =
        qScopeGuard([&db] { db.exec(u"delete from xt_Sjdr where ColName='坏字段'"_s); });

    EmployeeImport imp(db);
    QString error;
    QVERIFY(!imp.loadMapping(&error));
    QVERIFY2(error.contains(field, Qt::CaseInsensitive), qPrintable(error));
    // A failed loadMapping leaves no targets at all, not a partial list.
    QVERIFY(imp.targets().isEmpty());
    // Without a mapping nothing runs, whatever the sheet holds.
    QVERIFY(imp.openFile(fixture(u"employees-sample.csv"_s)));
    QVERIFY(!imp.run().ok());
    QCOMPARE(count(), 0);
}

void tst_Import::badFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty with a fixture name: the fixture itself
    QTest::addColumn<QString>("message");
    const QByteArray xlsx = fixtureBytes(u"employees-sample.xlsx"_s);
    const QByteArray xls = fixtureBytes(u"employees-sample.xls"_s);
    QByteArray wide;
    // A header of 61 columns named 列1 to 列61, followed by one data line.
    for (int i = 1; i <= 61; ++i)
        wide += "列" + QByteArray::number(i) + (i < 61 ? "," : "\n");
    wide += "1\n";

    // One byte of the sample changed: the `which`-th record that starts with `head` gets
    // `value` at `at` bytes into it.
    const auto damaged = [&xls](const QByteArray& head, int which, int at, char value) {
        QByteArray bytes = xls;
        qsizetype found = -1;
        // The loop finds occurrence number which + 1, so 0 is the first match and 100 the 101st.
        for (int i = 0; i <= which; ++i)
            found = bytes.indexOf(head, found + 1);
        // Stops the run when the sample no longer holds that many matches, instead of damaging a
        // wrong byte.
        if (found < 0)
            qFatal("no record %s in the sample", head.toHex().constData());
        bytes[found + at] = value;
        return bytes;
    };
    const QByteArray labelSst("\xFD\x00\x0A\x00", 4);

    QTest::newRow("truncated xlsx") << u"a.xlsx"_s << xlsx.left(xlsx.size() / 2) << u"已损坏"_s;
    QTest::newRow("truncated xls") << u"a.xls"_s << xls.left(1000) << u"无法读取 Excel 文件"_s;
    // A reader that passes over what it cannot read would give a part of these as the whole.
    QTest::newRow("xls cut short") << u"a.xls"_s << xls.left(xls.size() * 3 / 4) << u"已损坏"_s;
    QTest::newRow("xls cell length")
        << u"a.xls"_s << damaged(labelSst, 100, 2, '\x5F') << u"已损坏"_s;
    QTest::newRow("xls cell kind")
        << u"a.xls"_s << damaged(labelSst, 100, 1, '\x55') << u"已损坏"_s;
    QTest::newRow("xls sheet list")
        << u"a.xls"_s << damaged(QByteArray("\x85\x00", 2), 0, 0, '\x84') << u"已损坏"_s;
    QTest::newRow("xls workbook record length")
        << u"a.xls"_s << damaged(QByteArray("\x93\x02\x04\x00", 4), 1, 2, '\x51') << u"已损坏"_s;
    // The contents decide the format, so a workbook under another extension is named for what it
    // is.
    QTest::newRow("xlsx named xls") << u"b.xls"_s << xlsx << u"扩展名是 .xls"_s;
    QTest::newRow("web page named xls")
        << u"c.xls"_s << QByteArray("<html><table><tr><td>工号</td></tr></table></html>")
        << u"扩展名是 .xls"_s;
    QTest::newRow("workbook named csv") << u"d.csv"_s << xls << u"扩展名是 .csv"_s;
    // Rows with empty bytes use fixtures of these names, because their contents cannot be written
    // inline.
    QTest::newRow("other zip named xlsx")
        << u"not-a-workbook.xlsx"_s << QByteArray() << u"没有 Excel 工作簿"_s;
    QTest::newRow("empty xlsx file") << u"e.xlsx"_s << QByteArray() << u"是空的"_s;
    QTest::newRow("empty csv") << u"f.csv"_s << QByteArray("\xEF\xBB\xBF") << u"是空的"_s;
    // Lines holding only commas and blanks count as empty. The message names the sheet without its
    // extension.
    QTest::newRow("blank csv") << u"g.csv"_s << QByteArray("\r\n,,\r\n \r\n") << u"“g”是空的"_s;
    QTest::newRow("61 columns") << u"h.csv"_s << wide << u"有61列，最多只能导入60列"_s;
    QTest::newRow("same header twice") << u"i.csv"_s << QByteArray("姓名,工号,姓名\n张三,1,x\n")
                                       << u"两列的标题都是“姓名”（A列和C列）"_s;
    QTest::newRow("open quote") << u"j.csv"_s << QByteArray("a,b\n1,\"x\n2,y\n")
                                << u"第2行的引号没有结束"_s;
    QTest::newRow("workbook without sheets")
        << u"no-sheets.xlsx"_s << QByteArray() << u"工作簿里没有工作表"_s;
    QTest::newRow("first sheet missing")
        << u"missing-sheet.xlsx"_s << QByteArray() << u"找不到工作表“花名册”的内容"_s;
    QTest::newRow("merged header")
        << u"merged-header.xlsx"_s << QByteArray() << u"合并单元格 A1:B1"_s;
    QTest::newRow("other extension") << u"k.txt"_s << QByteArray("a,b\n") << u"只能导入"_s;
}

void tst_Import::badFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // A fixture of that name is used when one exists. Otherwise the row's bytes are written to a
    // new file.
    const QString file = QFile::exists(fixture(name)) ? fixture(name) : writeFile(name, bytes);
    Sheet sheet;
    QString error;
    QVERIFY(!readSpreadsheet(file, &sheet, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // The message must fit on a single line.
    QVERIFY(!error.contains(u'\n'));
    // A damaged file must be reported as damaged, not as a workbook without sheets.
    if (message == u"已损坏")
        QVERIFY2(!error.contains(u"没有工作表"_s), qPrintable(error));

    // The import does not get as far as the database.
    EmployeeImport imp(dmHRM().conn);
    QVERIFY(imp.loadMapping());
    QVERIFY(!imp.openFile(file));
    // A file that fails to open leaves the import with no rows, so run would have nothing to
    // write.
    QVERIFY(imp.sheet().rows.isEmpty());
    QCOMPARE(count(), 0);
}

// A file whose reading fails (here a link to memory the system refuses to read) is an error,
// not a file that ends there.
void tst_Import::readErrorIsNotTheEndOfTheFile()
{
    const QString file = m_files.filePath(u"unreadable.csv"_s);
    // Not every system allows this link, and the test is skipped where it cannot be made.
    if (!QFile::link(u"/proc/self/mem"_s, file))
        QSKIP("no link to /proc/self/mem");
    Sheet sheet;
    QString error;
    QVERIFY(!readSpreadsheet(file, &sheet, &error));
    QVERIFY2(error.contains(u"无法读取 CSV 文件“unreadable.csv”"_s), qPrintable(error));
}

void tst_Import::gbkAndUtf8Decoding()
{
    QString text;
    QString error;
    // GBK bytes of "张三" are not valid UTF-8.
    QVERIFY2(sheetdetail::decodeText(QByteArray("\xD5\xC5\xC8\xFD"), &text, &error),
             qPrintable(error));
    QCOMPARE(text, u"张三"_s);
    // A UTF-8 byte order mark is recognised and removed.
    QVERIFY(sheetdetail::decodeText(QByteArray("\xEF\xBB\xBF张三"), &text, &error));
    QCOMPARE(text, u"张三"_s);
    QVERIFY(sheetdetail::decodeText(u"张三"_s.toUtf8(), &text, &error));
    QCOMPARE(text, u"张三"_s);
    QVERIFY(sheetdetail::decodeText(QByteArray("\xFF\xFE\x20\x5F\x09\x4E", 6), &text, &error));
    QCOMPARE(text, u"张三"_s);
    // Bytes that are valid in neither encoding are refused, and the error names GBK as one of the
    // encodings tried.
    QVERIFY(!sheetdetail::decodeText(QByteArray("a,b\n\xFF\xFF\xFF\n"), &text, &error));
    QVERIFY2(error.contains(u"GBK"_s), qPrintable(error));
}

void tst_Import::departmentFixUp()
{
    Database& db = dmHRM().conn;
    // 财务部 exists twice (5 and 6), and 所有部门 has an entry of its own.
    QVERIFY(db.exec(u"insert into dm_bmxx (ID, PID, Bmmc) values (3, 0, '人事部'), "
                    "(5, 0, '财务部'), (6, 0, '财务部'), (7, 0, '所有部门')"_s));
    // Row a already has BmID 9. Row b's department is 所有部门, and row c has none.
    QVERIFY(db.exec(u"insert into rs_Ygxx (Yggh, BmID, Bmmc) values ('a', 9, '人事部'), "
                    "('b', 0, '所有部门'), ('c', 0, null)"_s));
    ImportOutcome outcome;
    QVERIFY2(importSample(fixture(u"employees-sample.csv"_s), &outcome).isEmpty(),
             qPrintable(outcome.error));
    int updated = -1;
    QString error;
    // The table name is given in lower case here.
    QVERIFY2(EmployeeImport::fixDepartments(db, u"rs_ygxx"_s, &updated, &error), qPrintable(error));

    QMap<QString, QSet<int>> idsOf;
    Dataset ds(db);
    ds.setSql(u"select Yggh, BmID, Bmmc from rs_Ygxx"_s);
    QVERIFY(ds.open());
    while (ds.next())
        idsOf[ds.value(u"Bmmc"_s).toString()].insert(ds.value(u"BmID"_s).toInt());
    // Only rows with BmID 0 are filled: row a keeps 9 while the sample's 人事部 rows get 3.
    QCOMPARE(idsOf.value(u"人事部"_s), QSet<int>({3, 9})); // the row that had one keeps it
    QCOMPARE(idsOf.value(u"财务部"_s).size(), 1);          // one of the two, the same for all
    QVERIFY(idsOf.value(u"财务部"_s).contains(5) || idsOf.value(u"财务部"_s).contains(6));
    // 生产部 has no entry in dm_bmxx, so its rows stay at 0. 所有部门 also stays at 0 even though dm_bmxx
    // lists it.
    QCOMPARE(idsOf.value(u"生产部"_s), QSet<int>({0})); // no such department
    QCOMPARE(idsOf.value(u"所有部门"_s), QSet<int>({0}));
    QCOMPARE(updated, 3 + 2); // three 人事部 and two 财务部 rows among the twenty
}

// The rows and their departments are kept together: a fix-up that fails takes the rows along.
void tst_Import::departmentsSetInTheImportsTransaction()
{
    Database& db = dmHRM().conn;
    QVERIFY(db.exec(u"insert into dm_bmxx (ID, PID, Bmmc) values (3, 0, '人事部')"_s));
    EmployeeImport imp(db);
    QVERIFY(imp.loadMapping() && imp.openFile(fixture(u"employees-sample.csv"_s)));
    imp.assign(imp.targetIndex(u"Yggh"_s), u"工号"_s);
    imp.setFixDepartments(true);
    // Renaming the table away makes the fix-up fail inside run. It is renamed back before any
    // check, so a failing check cannot leave it missing for later tests.
    QVERIFY(db.exec(u"alter table dm_bmxx rename to dm_bmxx_away"_s));
    ImportOutcome outcome = imp.run();
    QVERIFY(db.exec(u"alter table dm_bmxx_away rename to dm_bmxx"_s));
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.error.contains(u"部门"_s), qPrintable(outcome.error));
    // No employee row remains, so the rows went back out together with the failed fix-up.
    QCOMPARE(count(), 0);

    // The same import runs again with the table back. The sample's three 人事部 rows get ID 3.
    outcome = imp.run();
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(db.scalar(u"select count(*) from rs_Ygxx where Bmmc='人事部' and BmID=3"_s)->toInt(),
             3);
}

void tst_Import::commandLine()
{
    QTemporaryDir home;
    // On the test server the commands go to a database of their own there.
    const QStringList database =
        test::onServer() ? QStringList{u"--database"_s, test::newDatabase(u"DidED.db"_s).text()}
                         : QStringList();
    // Runs hrmctl with the given arguments and returns its exit code, standard output and standard
    // error.
    const auto hrmctl = [&home, &database](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(HRM_HRMCTL),
                QStringList{u"--home"_s, home.path()} + database + args);
        p.waitForFinished(60000);
        return std::tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                          QString::fromUtf8(p.readAllStandardError()));
    };
    {
        QFile pw(home.filePath(u"pw.txt"_s));
        QVERIFY(pw.open(QIODevice::WriteOnly));
        pw.write("s3cret\n");
    }
    // init reads the sa password from the file written just above.
    auto [code, out, err] =
        hrmctl({u"init"_s, u"--sa-password-file"_s, home.filePath(u"pw.txt"_s)});
    QVERIFY2(code == 0, qPrintable(err));
    std::tie(code, out, err) =
        hrmctl({u"sql"_s, u"insert into dm_bmxx (ID, PID, Bmmc) values (4, 0, '研发部')"_s});
    QVERIFY2(code == 0, qPrintable(err));

    const QString sample = fixture(u"employees-sample.xlsx"_s);
    std::tie(code, out, err) =
        hrmctl({u"import"_s, sample, u"--map"_s, u"Yggh=工号"_s, u"--map=备注=备注"_s});
    // "备注" is no column of the mapping; nothing is imported.
    QCOMPARE(code, 1);
    QVERIFY2(err.startsWith(u"hrmctl: 备注 is not a column"_s), qPrintable(err));

    std::tie(code, out, err) =
        hrmctl({u"import"_s, sample, u"--map"_s, u"Yggh=工号"_s, u"--map=个人简历=备注"_s});
    QVERIFY2(code == 0, qPrintable(err));
    QCOMPARE(out, u"imported 20 rows\n"_s);
    // The department fix-up ran: both 研发部 employees have its identifier.
    std::tie(code, out, err) =
        hrmctl({u"sql"_s, u"select count(*) from rs_Ygxx where BmID=4 and Bmmc='研发部'"_s});
    // sql prints a header line first, so the count is on the second line.
    QCOMPARE(out.split(u'\n').value(1), u"2"_s);
    std::tie(code, out, err) =
        hrmctl({u"sql"_s, u"select count(*) from rs_Ygxx where Jl like '%引号%'"_s});
    QCOMPARE(out.split(u'\n').value(1), u"4"_s);

    QByteArray csv = fixtureBytes(u"employees-sample.csv"_s);
    csv.replace("1999-11-13", "1999-11-31"); // employee 00006, spreadsheet row 7
    std::tie(code, out, err) =
        hrmctl({u"import"_s, writeFile(u"bad-row7.csv"_s, csv), u"--map"_s, u"Yggh=工号"_s});
    // The bad date in row 7 refuses the whole file, with nothing on standard output and a one-line
    // error. The table still holds the 20 rows of the earlier import.
    QCOMPARE(code, 1);
    QVERIFY(out.isEmpty());
    QCOMPARE(err.count(u'\n'), 1);
    QVERIFY2(err.contains(u"第7行“出生日期”"_s), qPrintable(err));
    std::tie(code, out, err) = hrmctl({u"sql"_s, u"select count(*) from rs_Ygxx"_s});
    QCOMPARE(out.split(u'\n').value(1), u"20"_s);

    // A sheet with nothing under its titles is refused here as the window refuses it.
    std::tie(code, out, err) = hrmctl(
        {u"import"_s, writeFile(u"titles.csv"_s, "工号,姓名\n"), u"--map"_s, u"Yggh=工号"_s});
    QCOMPARE(code, 1);
    QVERIFY2(err.contains(u"只有标题行"_s), qPrintable(err));

    // The merged header is refused while the file is read, before any mapping comes into play.
    std::tie(code, out, err) = hrmctl({u"import"_s, fixture(u"merged-header.xlsx"_s)});
    QCOMPARE(code, 1);
    QVERIFY2(err.contains(u"合并单元格"_s), qPrintable(err));
}

QTEST_GUILESS_MAIN(tst_Import)
#include "tst_Import.moc"
