/*
 * Turns the first worksheet of an .xls, .xlsx or .csv file into a Sheet of named columns and
 * numbered data rows. readRaw checks that the file exists and is readable, that its extension is
 * known and that its first bytes match that extension, and only then calls a format reader, which
 * passes each RawRow through RawSheet::add. readSpreadsheet and readSpreadsheetLayout feed those
 * rows to a SheetBuilder: the first non-blank row becomes the header, and finish() works out the
 * columns and checks them. readSpreadsheetRows reads the file again against a layout already read,
 * checks that the header and row count still match, and hands each row to a caller's sink.
 */
#include "core/archive/SpreadsheetReader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <map>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

SheetCell SheetCell::fromText(const QString& text)
{
    SheetCell c;
    // An empty string keeps the cell Empty, so RawRow::put drops it like a missing cell.
    if (!text.isEmpty()) {
        c.kind = Kind::Text;
        c.text = text;
    }
    return c;
}

SheetCell SheetCell::fromNumber(double value)
{
    SheetCell c;
    c.kind = Kind::Number;
    c.number = value;
    return c;
}

SheetCell SheetCell::fromDate(QDate date)
{
    SheetCell c;
    c.kind = Kind::Date;
    c.date = date;
    return c;
}

SheetCell SheetCell::fromDateTime(QDate date, QTime time)
{
    // An invalid time or midnight collapses to a plain Date, so a whole-day serial shows as
    // "yyyy-MM-dd" without a " 00:00:00" tail.
    if (!time.isValid() || time == QTime(0, 0))
        return fromDate(date);
    SheetCell c;
    c.kind = Kind::DateTime;
    c.date = date;
    c.time = time;
    return c;
}

SheetCell SheetCell::fromBool(bool value)
{
    SheetCell c;
    c.kind = Kind::Boolean;
    // Booleans share the number field; displayText tests it against zero.
    c.number = value ? 1 : 0;
    return c;
}

QString SheetCell::displayText() const
{
    switch (kind) {
    case Kind::Empty:
        return {};
    case Kind::Text:
        return text;
    case Kind::Number:
        // numberText keeps integers in plain digits, so 1e15 shows as "1000000000000000" rather
        // than in exponent form.
        return sheetdetail::numberText(number);
    case Kind::Date:
        return date.toString(u"yyyy-MM-dd"_s);
    case Kind::DateTime:
        return date.toString(u"yyyy-MM-dd"_s) + u' ' + time.toString(u"HH:mm:ss"_s);
    case Kind::Boolean:
        return number != 0 ? u"TRUE"_s : u"FALSE"_s;
    }
    // Reached only when kind holds a value outside the enumerators.
    return {};
}

int Sheet::headerIndex(const QString& header) const
{
    // QStringList::indexOf compares case-sensitively by default, so "Name" and "name" are
    // different headers.
    return headers.indexOf(header);
}

SpreadsheetFormat spreadsheetFormatOf(const QString& fileName)
{
    // The suffix is whatever follows the last dot, lowered: "Book.XLSX" gives "xlsx", and
    // "a.tar.csv" gives "csv".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"xls")
        return SpreadsheetFormat::Xls;
    if (suffix == u"xlsx")
        return SpreadsheetFormat::Xlsx;
    if (suffix == u"csv")
        return SpreadsheetFormat::Csv;
    return SpreadsheetFormat::Unknown;
}

QString spreadsheetFileFilter()
{
    return u"Excel 文件 (*.xls *.xlsx);;CSV 文件 (*.csv)"_s;
}

namespace {

// What the first bytes say the file is, whatever its name says.
enum class Content { Empty, Compound, Zip, Text, Binary };

Content contentOf(const QString& fileName)
{
    // A file that cannot be opened is reported as Empty, not as Binary.
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return Content::Empty;
    // Only the first 4096 bytes are examined, so a zero byte further on does not make a file
    // Binary.
    const QByteArray head = f.read(4096);
    if (head.isEmpty())
        return Content::Empty;
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Content::Compound; // the container of the 97-2003 workbook
    if (head.startsWith("PK\x03\x04"))
        return Content::Zip;
    // UTF-16 text carries zero bytes; anything else with them is no text file.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || !head.contains('\0'))
        return Content::Text;
    // Zero bytes without a UTF-16 byte-order mark in front of them.
    return Content::Binary;
}

// Used only to name the actual content in readRaw's mismatch message.
QString contentName(Content c)
{
    switch (c) {
    case Content::Compound:
        return u"Excel 97-2003 工作簿（.xls）"_s;
    case Content::Zip:
        return u"压缩包格式的工作簿（如 .xlsx）"_s;
    case Content::Text:
        return u"文本文件（如 .csv 或网页）"_s;
    default:
        return u"二进制文件"_s;
    }
}

} // namespace

namespace {

// Reads the first worksheet's rows into `raw` (or its sink) after the checks every format
// shares.
bool readRaw(const QString& fileName, sheetdetail::RawSheet* raw, QString* error)
{
    // Writes the message only when the caller passed an error pointer, and always yields false so
    // it can be returned directly.
    const auto failWith = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const QFileInfo info(fileName);
    const QString shown = info.fileName();
    // The existence and permission messages show the full path; every later message shows only the
    // file name.
    if (!info.exists() || !info.isFile())
        return failWith(u"找不到文件“%1”"_s.arg(fileName));
    if (!info.isReadable())
        return failWith(u"无法读取文件“%1”：没有读取权限"_s.arg(fileName));

    // The extension decides which reader runs; the content check below can only refuse, never
    // choose a different reader.
    const SpreadsheetFormat format = spreadsheetFormatOf(fileName);
    if (format == SpreadsheetFormat::Unknown)
        return failWith(u"不能导入文件“%1”：只能导入 .xls、.xlsx 和 .csv 文件"_s.arg(shown));

    // A file whose content is not what its name says is refused rather than guessed at, so
    // that a web page saved as .xls is not taken for a worksheet.
    const Content content = contentOf(fileName);
    const QString extension = info.suffix().toLower();
    // The lambda captures content and extension by reference, so one message serves both workbook
    // formats.
    const auto mismatch = [&] {
        return failWith(u"文件“%1”的扩展名是 .%2，但内容是%3，不是 .%2 文件；"
                        "请用电子表格程序另存为正确的格式后再导入"_s.arg(shown, extension,
                                                                         contentName(content)));
    };
    bool ok = false;
    switch (format) {
    case SpreadsheetFormat::Xls:
        // An empty workbook file is refused with its own message, while an empty CSV still goes to
        // readCsv.
        if (content == Content::Empty)
            return failWith(u"文件“%1”是空的，不是 Excel 工作簿"_s.arg(shown));
        if (content != Content::Compound)
            return mismatch();
        ok = sheetdetail::readXls(fileName, raw, error);
        break;
    case SpreadsheetFormat::Xlsx:
        if (content == Content::Empty)
            return failWith(u"文件“%1”是空的，不是 Excel 工作簿"_s.arg(shown));
        if (content != Content::Zip)
            return mismatch();
        ok = sheetdetail::readXlsx(fileName, raw, error);
        break;
    case SpreadsheetFormat::Csv:
        if (content != Content::Text && content != Content::Empty)
            return mismatch();
        ok = sheetdetail::readCsv(fileName, raw, error);
        break;
    // Unknown has already been refused above, so ok stays false here.
    case SpreadsheetFormat::Unknown:
        break;
    }
    // When a sink stopped the reader, its stopError replaces whatever the reader wrote, so the
    // caller sees the sink's reason. raw must not be null.
    if (!ok && !raw->stopError.isEmpty() && error)
        *error = raw->stopError;
    return ok;
}

bool readThroughBuilder(const QString& fileName, Sheet* sheet, QString* error, bool keepRows)
{
    sheetdetail::SheetBuilder builder(keepRows);
    sheetdetail::RawSheet raw;
    // The sink never refuses, so the reader always reaches the end of the sheet, and raw.rows
    // stays empty because every row goes to the builder.
    raw.sink = [&builder](sheetdetail::RawRow&& row) {
        builder.add(std::move(row));
        return true;
    };
    // finish() runs only when the reader succeeded, because && short-circuits.
    return readRaw(fileName, &raw, error) && builder.finish(raw, sheet, error);
}

} // namespace

bool readSpreadsheet(const QString& fileName, Sheet* sheet, QString* error)
{
    // Keeps every data row in sheet->rows.
    return readThroughBuilder(fileName, sheet, error, true);
}

bool readSpreadsheetLayout(const QString& fileName, Sheet* sheet, QString* error)
{
    // Keeps no rows; only the name, headers, columns and rowCount are filled.
    return readThroughBuilder(fileName, sheet, error, false);
}

bool readSpreadsheetRows(const QString& fileName, const Sheet& layout, const SheetRowSink& sink,
                         QString* error)
{
    // One message covers all three ways the file can differ from the layout: header, too many
    // rows, too few rows.
    const QString changed =
        u"文件“%1”在打开之后被改动过，没有导入任何数据；请重新打开后再导入"_s.arg(
            QFileInfo(fileName).fileName());
    // Where each spreadsheet column goes among the layout's headers.
    QHash<int, int> indexOf;
    // Maps each spreadsheet column to its header index. For example, columnsAt {0, 2, 5} gives
    // 0→0, 2→1, 5→2; cells in any other column are dropped.
    for (int i = 0; i < layout.columnsAt.size(); ++i)
        indexOf.insert(layout.columnsAt.at(i), i);

    bool headerSeen = false;
    int count = 0;
    SheetRow out;
    sheetdetail::RawSheet raw;
    raw.sink = [&](sheetdetail::RawRow&& row) {
        // Blank rows are skipped exactly as SheetBuilder::add skips them, so both passes pick the
        // same row as the header.
        if (sheetdetail::isBlankRow(row))
            return true;
        if (!headerSeen) {
            // The header must name the same columns as when the layout was read.
            headerSeen = true;
            QHash<int, QString> named;
            for (const sheetdetail::RawCell& c : std::as_const(row.cells)) {
                const QString name = c.cell.displayText().trimmed();
                if (!name.isEmpty())
                    named.insert(c.column, name);
            }
            // Each layout header must still stand at its column with the same text. Where that
            // header cell is now empty, the stored name must be the generated letter name: an
            // empty header in column 5 matches a layout header "F列".
            bool same = true;
            for (int i = 0; same && i < layout.headers.size(); ++i) {
                const int column = layout.columnsAt.at(i);
                same = named.contains(column)
                           ? named.value(column) == layout.headers.at(i)
                           : layout.headers.at(i) == sheetdetail::columnLetters(column) + u"列"_s;
                // Removing each checked column leaves only titled columns the layout did not have.
                named.remove(column);
            }
            if (!same || !named.isEmpty()) {
                raw.stopError = changed;
                return false;
            }
            return true;
        }
        // Counting before handing the row on means that, in a file that has grown, the first
        // surplus row never reaches the sink.
        if (++count > layout.rowCount) {
            raw.stopError = changed;
            return false;
        }
        out.number = row.number;
        // out is reused for every row; fill resets it to one empty cell per header before this
        // row's cells are placed.
        out.cells.fill(SheetCell(), layout.headers.size());
        for (sheetdetail::RawCell& c : row.cells) {
            const auto at = indexOf.constFind(c.column);
            if (at != indexOf.cend())
                out.cells[*at] = std::move(c.cell);
        }
        // The sink may write its own reason through the stopError pointer; if it writes none, a
        // generic one is used.
        if (!sink(out, &raw.stopError)) {
            if (raw.stopError.isEmpty())
                raw.stopError = u"读取已停止"_s;
            return false;
        }
        return true;
    };
    if (!readRaw(fileName, &raw, error))
        return false;
    // A file with fewer rows fails only at the end, after every row it had was already handed to
    // the sink.
    if (count != layout.rowCount) {
        if (error)
            *error = changed;
        return false;
    }
    return true;
}

namespace sheetdetail {

// Keeps cells sorted by column with at most one cell per column. For example, with cells at
// columns 0 and 3, put(2) inserts between them, and put(3) replaces the cell at column 3.
void RawRow::put(int column, SheetCell cell)
{
    if (cell.isEmpty())
        return;
    // Cells come left to right; anything else is looked up.
    if (cells.isEmpty() || cells.constLast().column < column) {
        cells.append({column, std::move(cell)});
        return;
    }
    // The binary search relies on the ascending order that the append path keeps.
    const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const RawCell& c, int col) { return c.column < col; });
    if (at != cells.end() && at->column == column)
        at->cell = std::move(cell);
    else
        cells.insert(at, {column, std::move(cell)});
}

// lastNumber is updated even for a row the sink then refuses.
bool RawSheet::add(RawRow&& row)
{
    lastNumber = row.number;
    if (!sink) {
        rows.append(std::move(row));
        return true;
    }
    return sink(std::move(row));
}

namespace {

// A cell of blanks counts as empty: it is what a stray space bar leaves behind.
bool blankCell(const SheetCell& c)
{
    return c.isEmpty() || (c.kind == SheetCell::Kind::Text && c.text.trimmed().isEmpty());
}

} // namespace

bool isBlankRow(const RawRow& row)
{
    // std::all_of is true for an empty range, so a row with no cells at all counts as blank.
    return std::all_of(row.cells.cbegin(), row.cells.cend(),
                       [](const RawCell& c) { return blankCell(c.cell); });
}

void SheetBuilder::add(RawRow&& row)
{
    // Blank rows neither count as data nor become the header.
    if (isBlankRow(row))
        return;
    if (!m_hasHeader) {
        m_hasHeader = true;
        m_header = std::move(row);
        return;
    }
    // Counted whether or not rows are kept, so a layout-only read still knows the row count.
    ++m_rowCount;
    for (const RawCell& c : std::as_const(row.cells)) {
        // A cell of blanks does not earn an untitled column a generated name.
        if (blankCell(c.cell))
            continue;
        // The vector grows on demand to the widest data column seen; columns must be non-negative.
        if (size_t(c.column) >= m_dataColumns.size())
            m_dataColumns.resize(size_t(c.column) + 1);
        m_dataColumns[size_t(c.column)] = true;
    }
    if (m_keepRows)
        m_rows.append(std::move(row));
}

bool SheetBuilder::finish(const RawSheet& raw, Sheet* sheet, QString* error)
{
    const auto failWith = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    // No header means every row was blank or there were no rows.
    if (!m_hasHeader)
        return failWith(u"工作表“%1”是空的，没有可导入的内容"_s.arg(raw.name));

    const RawRow& header = m_header;
    // Only merges that cover the header row are refused; merges among data rows pass.
    for (const CellRange& m : std::as_const(raw.merges)) {
        if (m.firstRow <= header.number && header.number <= m.lastRow)
            return failWith(u"工作表“%1”的标题行（第%2行）有合并单元格 %3，"
                            "请取消合并、每列只留一个标题后再导入"_s.arg(raw.name)
                                .arg(header.number)
                                .arg(m.reference));
    }

    // The columns, left to right: every titled one, and an untitled one that holds data.
    std::map<int, QString> named;
    // Header cells that trim to nothing give no name, so an untitled column appears only if data
    // marks it below.
    for (const RawCell& c : header.cells) {
        const QString name = c.cell.displayText().trimmed();
        if (!name.isEmpty())
            named[c.column] = name;
    }
    // For example, data in column 5 under an empty header gives the column "F列".
    for (size_t column = 0; column < m_dataColumns.size(); ++column) {
        if (m_dataColumns[column] && !named.count(int(column)))
            named[int(column)] = columnLetters(int(column)) + u"列"_s;
    }
    // The limit is checked after generated columns are added, so untitled data columns count
    // toward it.
    if (named.size() > size_t(maxSheetColumns))
        return failWith(
            u"工作表“%1”有%2列，最多只能导入%3列；请删去不需要的列后再导入"_s.arg(raw.name)
                .arg(named.size())
                .arg(maxSheetColumns));
    QStringList headers;
    QList<int> columns;
    QHash<int, int> indexOf;
    // std::map iterates in ascending column order, so headers come out left to right.
    for (const auto& [column, name] : named) {
        indexOf.insert(column, int(headers.size()));
        headers << name;
        columns << column;
    }
    // The message names the earlier column first. A typed title "F列" that clashes with a generated
    // one is caught here as well.
    QHash<QString, int> seen;
    for (int i = 0; i < headers.size(); ++i) {
        const auto it = seen.constFind(headers.at(i));
        if (it != seen.cend())
            return failWith(u"工作表“%1”有两列的标题都是“%2”（%3列和%4列），请改成不同的标题"_s.arg(
                raw.name, headers.at(i), columnLetters(columns.at(*it)),
                columnLetters(columns.at(i))));
        seen.insert(headers.at(i), i);
    }

    // sheet is written only after every check has passed, so a failed call leaves it as it was.
    sheet->name = raw.name;
    sheet->headers = headers;
    sheet->columnsAt = columns;
    sheet->rowCount = m_rowCount;
    sheet->rows.clear();
    sheet->rows.reserve(m_rows.size());
    // Data cells whose column got no header (blank text under an empty title) find no index and
    // are dropped.
    for (RawRow& r : m_rows) {
        SheetRow out;
        out.number = r.number;
        out.cells.resize(columns.size());
        for (RawCell& c : r.cells) {
            const auto at = indexOf.constFind(c.column);
            if (at != indexOf.cend())
                out.cells[*at] = std::move(c.cell);
        }
        r.cells = {}; // the sheet's rows grow as the raw ones go
        sheet->rows.append(std::move(out));
    }
    m_rows.clear();
    return true;
}

// For readers that fill raw.rows directly; raw is taken by value so its rows can be moved into the
// builder.
bool buildSheet(RawSheet raw, Sheet* sheet, QString* error)
{
    SheetBuilder builder(true);
    for (RawRow& r : raw.rows)
        builder.add(std::move(r));
    raw.rows.clear();
    return builder.finish(raw, sheet, error);
}

// Bijective base 26. For column 27, n = 28 gives 'B', then n = 1 gives 'A', so the result is "AB";
// for column 25, n = 26 gives 'Z' and the loop ends.
QString columnLetters(int column)
{
    QString s;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

// Reads only the leading letters, in either case, and stops at the first other character. For
// "AB12", A gives 1 and B gives 1*26+2 = 28, so the result is 27.
int columnFromReference(QStringView cellRef)
{
    int n = 0;
    int letters = 0;
    for (QChar ch : cellRef) {
        const char16_t u = ch.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        n = n * 26 + (u - u'A' + 1);
        if (++letters > 3)
            return -1; // beyond the widest worksheet
    }
    return letters == 0 ? -1 : n - 1;
}

bool isDateFormat(int numFmtId, const QString& formatCode)
{
    // With no format code, only the built-in ids decide.
    if (formatCode.isEmpty()) {
        return (numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 45 && numFmtId <= 47) ||
               (numFmtId >= 27 && numFmtId <= 36) || (numFmtId >= 50 && numFmtId <= 58);
    }
    // Only the first section counts (positive numbers); quoted text, escaped characters,
    // bracketed colours, locales and durations, and padding or fill characters are no date
    // parts.
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar ch = formatCode.at(i);
        // Text after the first ';' describes other sections and is ignored.
        if (ch == u';')
            break;
        // An unclosed quote ends the scan, so only letters before it can count.
        if (ch == u'"') {
            const qsizetype end = formatCode.indexOf(u'"', i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            // Skips the character that follows, which is escaped, padded or repeated.
            ++i;
        } else if (ch == u'[') {
            const qsizetype end = formatCode.indexOf(u']', i + 1);
            if (end < 0)
                break;
            i = end;
        } else {
            const QChar l = ch.toLower();
            // 'm' and 'h' count too, so pure time formats such as "h:mm" are treated as dates
            // here.
            if (l == u'y' || l == u'm' || l == u'd' || l == u'h')
                return true;
        }
    }
    return false;
}

SheetCell cellFromSerial(double serial, bool date1904)
{
    // The largest serial a worksheet shows as a date is 9999-12-31.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return SheetCell::fromNumber(serial);
    double whole = std::floor(serial);
    // The fraction is rounded to whole seconds, and a fraction that rounds to 86400 moves to the
    // next day at midnight.
    qint64 seconds = std::llround((serial - whole) * 86400.0);
    if (seconds >= 86400) {
        whole += 1;
        seconds = 0;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    // A value under one day has no date: 0.5 gives the text "12:00:00".
    if (whole == 0)
        return SheetCell::fromText(time.toString(u"HH:mm:ss"_s));
    const qint64 days = qint64(whole);
    QDate date;
    if (date1904) {
        // Serial 1 is 1904-01-02; serial 0 was already returned as a time above.
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // The 1900 system counts a 29 February 1900 that never was: serial 60. Days before it
        // are one off from those after it.
        if (days == 60)
            return SheetCell::fromText(u"1900-02-29"_s);
        // Serial 59 gives 1899-12-31 + 59 = 1900-02-28, and serial 61 gives 1899-12-30 + 61 =
        // 1900-03-01.
        date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    }
    return SheetCell::fromDateTime(date, time);
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Integers below 1e21 print every digit with 'f'; anything else uses up to 15 significant
    // digits, so 0.1+0.2 shows as "0.3".
    if (value == std::floor(value) && std::fabs(value) < 1e21) {
        // -0.0 compares equal to 0, and 'f' would print it as "-0".
        if (value == 0)
            return u"0"_s; // not "-0"
        return QString::number(value, 'f', 0);
    }
    return QString::number(value, 'g', 15);
}

} // namespace sheetdetail
} // namespace hrm
