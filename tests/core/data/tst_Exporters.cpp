/*
 * Tests the table exporters end to end. Rows are fed through ExportRows callbacks into exportRows,
 * and the written file is read back: compared byte for byte for CSV and text, searched for markup
 * for HTML, or unpacked with a small zip reader so the worksheet XML can be inspected. Helpers
 * build row sources, list stray files in the target folder, and cap the process's file size so a
 * write fails part-way. The failure and cancel tests check that exportRows reports the right
 * status, keeps an earlier file at the target path unchanged and leaves nothing else behind.
 */
#include "core/data/Exporters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <zlib.h> // comes with the worksheet library's link line

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Rows served from a list, as a grid would serve them one by one.
struct ListRows
{
    // Rows are handed out in order, and `at` is the index of the next one. It is never reset, so a
    // ListRows serves its rows only once.
    QList<QStringList> data;
    qsizetype at = 0;

    ExportRows rows(const QStringList& headers)
    {
        ExportRows r;
        r.headers = headers;
        // The lambda captures this, so the ListRows must outlive the returned ExportRows. Each
        // call copies one row into cells and returns false once the list is used up.
        r.next = [this](QStringList& cells) {
            if (at >= data.size())
                return false;
            cells = data.at(at++);
            return true;
        };
        // This tells the exporter the total ahead of time; generated() leaves it unset.
        r.expectedRows = data.size();
        return r;
    }
};

// Generated rows without holding them: row i is {"E<i>", "姓名i", "<i>.5"}.
ExportRows generated(qint64 count)
{
    ExportRows r;
    r.headers = {u"工号"_s, u"姓名"_s, u"金额"_s};
    r.numeric = {false, false, true};
    // The counter lives inside the mutable lambda, so each ExportRows from generated() counts from
    // 0 on its own. That is why the tests call generated again rather than reusing one.
    r.next = [i = qint64(0), count](QStringList& cells) mutable {
        if (i >= count)
            return false;
        // Row 7 becomes {"E000007", "姓名7", "7.5"}: the id is zero-padded to six base-10 digits.
        cells = {u"E%1"_s.arg(i, 6, 10, QLatin1Char('0')), u"姓名%1"_s.arg(i), u"%1.5"_s.arg(i)};
        ++i;
        return true;
    };
    return r;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An empty array stands for a file that cannot be opened, so comparisons with expected content
    // simply fail.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // QVERIFY returns only from this helper, so a failed open here does not by itself stop the
    // calling test.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The entries of a zip archive by name, inflated. Empty when the file is not a readable zip.
QMap<QString, QByteArray> unzip(const QByteArray& zip)
{
    QMap<QString, QByteArray> out;
    // Both readers take little-endian integers, as the zip format stores them, at byte offsets
    // into the archive.
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    // The end-of-central-directory record is searched from the back because it sits at the end of
    // the archive; 22 bytes is its fixed size.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size())
        return out;
    // Offset 16 of that record holds where the central directory starts, and offset 10 holds the
    // number of entries in it.
    qsizetype at = u32(end + 16);
    for (int n = u16(end + 10); n > 0; --n) {
        // Each central entry is 46 fixed bytes beginning with the signature 0x02014b50. A short or
        // mismatched entry discards everything read so far.
        if (at + 46 > zip.size() || u32(at) != 0x02014b50)
            return {};
        const int method = u16(at + 10);
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const int nameLen = u16(at + 28);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLen));
        const qsizetype local = u32(at + 42);
        // Moves to the next central entry, past this one's name, extra field and comment, whose
        // lengths sit at offsets 28, 30 and 32.
        at += 46 + nameLen + u16(at + 30) + u16(at + 32);
        // The data follows the 30-byte local header plus its own name and extra lengths. These may
        // differ from the central ones, so they are read from the local header at offsets 26 and
        // 28.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        const QByteArray raw = zip.mid(data, packed);
        // Method 0 is stored without compression; any other method is treated as deflate.
        if (method == 0) {
            out.insert(name, raw);
            continue;
        }
        QByteArray plain(size, '\0');
        z_stream s{};
        // A negative window size asks zlib for raw deflate data with no zlib header, which is how
        // zip entries carry it.
        if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
            return {};
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
        s.avail_in = uInt(raw.size());
        s.next_out = reinterpret_cast<Bytef*>(plain.data());
        s.avail_out = uInt(plain.size());
        // The output buffer is sized from the central directory's uncompressed size, so one
        // Z_FINISH call must reach Z_STREAM_END. Anything else empties the whole result.
        const int rc = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        if (rc != Z_STREAM_END)
            return {};
        out.insert(name, plain);
    }
    return out;
}

// Files of a folder other than `keep`: what a failed or cancelled export must not leave.
QStringList leftovers(const QString& dir, const QString& keep = {})
{
    // Hidden files are listed too, so a dot-named file left by the exporter would be caught.
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(keep);
    return names;
}

// Limits the size of files this process writes, so that a write fails part-way as on a full
// disk. Undone when it goes out of scope.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring
        // the signal makes the write fail with EFBIG instead, which the exporter must then report.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lim = m_old;
        lim.rlim_cur = bytes;
        // Only the soft limit changes and the hard limit is kept, so the destructor can raise it
        // back. active() is false when setrlimit refused.
        m_active = setrlimit(RLIMIT_FSIZE, &lim) == 0;
    }
    ~FileSizeLimit()
    {
        // Restores the limit and the handler saved by the constructor.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool active() const { return m_active; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

} // namespace

// Lets ExportFormat be used as a QTest data column and as a QFETCH target.
Q_DECLARE_METATYPE(hrm::ExportFormat)

class tst_Exporters : public QObject
{
    Q_OBJECT
private slots:
    void textFormats_data();
    void textFormats();
    void htmlPage();
    void plainNumbers_data();
    void plainNumbers();
    void worksheetHoldsCellsAsTextOrNumber();
    void worksheetSheetNameAndLongText();

    void failureLeavesNoFileAndKeepsOld_data();
    void failureLeavesNoFileAndKeepsOld();
    void cancelLeavesOldFile_data();
    void cancelLeavesOldFile();
};

void tst_Exporters::textFormats_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QByteArray>("expected");

    // Both text formats start with the UTF-8 byte order mark.
    const QByteArray bom("\xEF\xBB\xBF");
    // CSV quotes every field, doubles inner quotes, keeps a line break inside its quoted field and
    // ends each record with CRLF. The short second row still gets three fields.
    QTest::newRow("csv") << ExportFormat::Csv
                         << bom + "\"工号\",\"备注\",\"金额\"\r\n"
                                  "\"00123\",\"他说\"\"好\"\", 然后走了\",\"1,5\"\r\n"
                                  "\"\",\"第一行\n第二行\",\"\"\r\n";
    // Text output is tab separated without quoting, and a line break inside a cell becomes a
    // space.
    QTest::newRow("txt") << ExportFormat::Text
                         << bom + "工号\t备注\t金额\r\n"
                                  "00123\t他说\"好\", 然后走了\t1,5\r\n"
                                  "\t第一行 第二行\t\r\n";
}

void tst_Exporters::textFormats()
{
    QFETCH(ExportFormat, format);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"out."_s + exportExtension(format));

    // The second row is short: missing cells are written empty.
    ListRows src{
        {{u"00123"_s, u"他说\"好\", 然后走了"_s, u"1,5"_s}, {QString(), u"第一行\n第二行"_s}}};
    ExportRows rows = src.rows({u"工号"_s, u"备注"_s, u"金额"_s});
    const ExportResult r = exportRows(format, file, rows);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.rows, 2);
    QCOMPARE(readAll(file), expected);
    // Only the target file may remain; any temporary file used while writing must be gone.
    QCOMPARE(leftovers(dir.path(), u"out."_s + exportExtension(format)), QStringList());
}

void tst_Exporters::htmlPage()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"out.htm"_s);
    // The cells mix markup characters, both kinds of quote and a CRLF, so escaping and line-break
    // handling can be checked.
    ListRows src{{{u"<b>A&B</b>"_s, u"O'Neil \"X\""_s}, {u"张三"_s, u"行一\r\n行二"_s}}};
    ExportRows rows = src.rows({u"姓名"_s, u"备注 <注>"_s});
    const ExportResult r = exportRows(ExportFormat::Html, file, rows, {u"员工 & 关系"_s, {}});
    QVERIFY2(r.ok(), qPrintable(r.error));

    const QString page = QString::fromUtf8(readAll(file));
    QVERIFY(page.startsWith(u"<!DOCTYPE html>"_s));
    QVERIFY(page.contains(u"<meta charset=\"utf-8\">"_s));
    // The page title comes from the first field of the options and is escaped like cell text.
    QVERIFY(page.contains(u"<title>员工 &amp; 关系</title>"_s));
    QVERIFY(page.contains(u"<tr><th>姓名</th><th>备注 &lt;注&gt;</th></tr>"_s));
    // The apostrophe must be escaped as &#39; and the double quote as &quot;.
    QVERIFY(page.contains(
        u"<tr><td>&lt;b&gt;A&amp;B&lt;/b&gt;</td><td>O&#39;Neil &quot;X&quot;</td></tr>"_s));
    // A CRLF inside a cell turns into a single <br>.
    QVERIFY(page.contains(u"<tr><td>张三</td><td>行一<br>行二</td></tr>"_s));
    // The header row must come before the first data cell.
    QVERIFY(page.indexOf(u"<th>"_s) < page.indexOf(u"<td>"_s));
    QVERIFY(page.trimmed().endsWith(u"</html>"_s));
}

void tst_Exporters::plainNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << u"1234"_s << true << 1234.0;
    QTest::newRow("zero") << u"0"_s << true << 0.0;
    QTest::newRow("fraction") << u"0.25"_s << true << 0.25;
    QTest::newRow("negative") << u"-12.5"_s << true << -12.5;
    // Each of these texts must stay text: leading zeros, the 16- and 18-digit strings, a plus
    // sign, an exponent, surrounding blanks, a trailing dot, a thousands separator, full-width
    // digits and empty text. This keeps codes and identifier-like strings from becoming numbers.
    QTest::newRow("leading zero") << u"00123"_s << false << 0.0;
    QTest::newRow("ID number") << u"110105199001011234"_s << false << 0.0;
    QTest::newRow("16 digits") << u"1234567890123456"_s << false << 0.0;
    QTest::newRow("plus") << u"+5"_s << false << 0.0;
    QTest::newRow("exponent") << u"1e5"_s << false << 0.0;
    QTest::newRow("blank around") << u" 5"_s << false << 0.0;
    QTest::newRow("trailing dot") << u"5."_s << false << 0.0;
    QTest::newRow("thousands") << u"1,000"_s << false << 0.0;
    QTest::newRow("full-width digits") << u"１２"_s << false << 0.0;
    QTest::newRow("empty") << QString() << false << 0.0;
}

void tst_Exporters::plainNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(double, value);
    double v = 0;
    // v is checked only when the text counts as a number; what plainNumber leaves in v otherwise
    // is not tested.
    QCOMPARE(exportdetail::plainNumber(text, &v), number);
    if (number)
        QCOMPARE(v, value);
}

void tst_Exporters::worksheetHoldsCellsAsTextOrNumber()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"员工.xlsx"_s);
    ListRows src{{{u"00123"_s, u"张三 & <李四>"_s, u"12.5"_s, u"0456"_s},
                  {u"00124"_s, QString(), u"abc"_s, u"7"_s}}};
    ExportRows rows = src.rows({u"工号"_s, u"姓名"_s, u"金额"_s, u"编号"_s});
    // numeric has three entries for four columns, and the fourth column, including its "7", is
    // expected as text.
    rows.numeric = {false, false, true}; // the fourth column is text although it holds digits
    // Widths are given for the first two columns only.
    rows.widths = {70, 120};
    const ExportResult r = exportRows(ExportFormat::Xlsx, file, rows, {u"社会关系"_s, {}});
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.rows, 2);
    QCOMPARE(leftovers(dir.path(), u"员工.xlsx"_s), QStringList());

    const QByteArray zip = readAll(file);
    // An .xlsx file is a zip archive, so it starts with a local file header signature.
    QVERIFY(zip.startsWith("PK\x03\x04"));
    const QMap<QString, QByteArray> parts = unzip(zip);
    QVERIFY(parts.contains(u"[Content_Types].xml"_s));
    QVERIFY(parts.value(u"xl/workbook.xml"_s).contains("name=\"社会关系\""));
    const QString sheet = QString::fromUtf8(parts.value(u"xl/worksheets/sheet1.xml"_s));
    QVERIFY2(!sheet.isEmpty(), "no first worksheet");
    // All text is inline in constant-memory mode; the shared-string table is not used.
    for (const QString& text :
         {u"工号"_s, u"00123"_s, u"张三 &amp; &lt;李四&gt;"_s, u"0456"_s, u"abc"_s, u"7"_s})
        QVERIFY2(sheet.contains(u"<t>"_s + text + u"</t>"_s), qPrintable(text));
    // The number cell may carry an explicit style s="0" or no style at all; either form passes.
    QVERIFY(sheet.contains(u"<c r=\"C2\" s=\"0\"><v>12.5</v></c>"_s) ||
            sheet.contains(u"<c r=\"C2\"><v>12.5</v></c>"_s));
    // Row 3 is the second data row, and its empty second cell must not be written at all.
    QVERIFY(!sheet.contains(u"r=\"B3\""_s));          // an empty cell is left out
    QVERIFY(sheet.contains(u"<pane ySplit=\"1\""_s)); // titles stay in view
}

void tst_Exporters::worksheetSheetNameAndLongText()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"a.xlsx"_s);
    // A single cell of 40000 characters, longer than a worksheet cell may hold.
    ListRows src{{{QString(40000, u'字')}}};
    ExportRows rows = src.rows({u"备注"_s});
    const ExportResult r = exportRows(ExportFormat::Xlsx, file, rows,
                                      {u"'[员工]: 名单/2024? "_s + u"很长"_s.repeated(20), {}});
    QVERIFY2(r.ok(), qPrintable(r.error));
    const QMap<QString, QByteArray> parts = unzip(readAll(file));
    const QString book = QString::fromUtf8(parts.value(u"xl/workbook.xml"_s));
    // Forbidden characters dropped, cut to 31 characters, no leading apostrophe.
    QVERIFY2(book.contains(u"name=\"员工 名单2024 "_s + u"很长"_s.repeated(10) + u"\""_s),
             qPrintable(book));
    const QString sheet = QString::fromUtf8(parts.value(u"xl/worksheets/sheet1.xml"_s));
    // The long text is cut to exactly 32767 characters.
    QVERIFY(sheet.contains(QString(32767, u'字')));
    QVERIFY(!sheet.contains(QString(32768, u'字')));
}

void tst_Exporters::failureLeavesNoFileAndKeepsOld_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::newRow("xlsx") << ExportFormat::Xlsx;
    QTest::newRow("txt") << ExportFormat::Text;
    QTest::newRow("htm") << ExportFormat::Html;
    QTest::newRow("csv") << ExportFormat::Csv;
}

void tst_Exporters::failureLeavesNoFileAndKeepsOld()
{
    QFETCH(ExportFormat, format);
    QTemporaryDir dir;

    // A folder that cannot be written: its "parent" is a plain file (holds even for root).
    writeFile(dir.filePath(u"plain"_s), "x");
    // The path lies under a regular file, and a file cannot hold entries, so opening it fails
    // whatever the user's rights.
    const QString impossible = dir.filePath(u"plain/out."_s + exportExtension(format));
    ExportRows rows = generated(10);
    ExportResult r = exportRows(format, impossible, rows);
    QCOMPARE(r.status, ExportResult::Status::Failed);
    // The error must name the target path in native separators.
    QVERIFY(r.error.contains(QDir::toNativeSeparators(impossible)));
    QCOMPARE(leftovers(dir.path(), u"plain"_s), QStringList());

    // A write that fails part-way, as on a full disk: the old file stays as it was.
    const QString file = dir.filePath(u"out."_s + exportExtension(format));
    writeFile(file, "previous export");
    {
        // The cap is 64 KiB. The later unlimited run checks that the same 50000 rows exceed it, so
        // this export must fail part-way.
        FileSizeLimit limit(64 * 1024);
        // The test is skipped, not failed, when setrlimit is refused.
        if (!limit.active())
            QSKIP("cannot limit the file size");
        ExportRows many = generated(50000);
        r = exportRows(format, file, many);
    }
    QCOMPARE(r.status, ExportResult::Status::Failed);
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(readAll(file), QByteArray("previous export"));
    // The failed attempt leaves only the old file, with no partial or temporary file beside it.
    QCOMPARE(leftovers(dir.path(), u"plain"_s), QStringList{u"out."_s + exportExtension(format)});

    // Without the limit the same export replaces the old file.
    ExportRows again = generated(50000);
    r = exportRows(format, file, again);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.rows, 50000);
    // Proves that the limited run would really have crossed the cap.
    QVERIFY(readAll(file).size() > 64 * 1024);
    QCOMPARE(leftovers(dir.path(), u"plain"_s), QStringList{u"out."_s + exportExtension(format)});
}

void tst_Exporters::cancelLeavesOldFile_data()
{
    // Reuses the same four formats as the failure test.
    failureLeavesNoFileAndKeepsOld_data();
}

void tst_Exporters::cancelLeavesOldFile()
{
    QFETCH(ExportFormat, format);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"out."_s + exportExtension(format));
    writeFile(file, "previous export");

    QList<qint64> reported;
    ExportOptions options;
    // Returning false asks the exporter to stop, which happens on the first report at or past 1000
    // rows. The total in the second argument is ignored.
    options.progress = [&](qint64 done, qint64) {
        reported << done;
        return done < 1000;
    };
    ExportRows rows = generated(5000);
    const ExportResult r = exportRows(format, file, rows, options);
    QCOMPARE(r.status, ExportResult::Status::Cancelled);
    QVERIFY(!reported.isEmpty());
    // The last report must fall between 1000 and 5000, so the export stopped early rather than
    // after finishing. Reports must also never go backwards.
    QVERIFY(reported.last() >= 1000 && reported.last() < 5000);
    QVERIFY(std::is_sorted(reported.cbegin(), reported.cend()));
    QCOMPARE(readAll(file), QByteArray("previous export"));
    // After a cancel, only the old file remains.
    QCOMPARE(leftovers(dir.path(), u"out."_s + exportExtension(format)), QStringList());
}

QTEST_GUILESS_MAIN(tst_Exporters)
#include "tst_Exporters.moc"
