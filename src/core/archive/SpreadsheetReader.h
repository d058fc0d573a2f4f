#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <vector>

namespace hrm {

// One cell of a worksheet as the file holds it. A number cell whose format shows a date comes
// as a date (or a date with a time of day); every cell of a CSV file is text.
struct SheetCell
{
    enum class Kind : quint8 { Empty, Text, Number, Date, DateTime, Boolean };

    Kind kind = Kind::Empty;
    QString text;      // Text
    double number = 0; // Number; Boolean as 1 or 0
    QDate date;        // Date and DateTime
    QTime time;        // DateTime

    static SheetCell fromText(const QString& text); // an empty text gives an empty cell
    static SheetCell fromNumber(double value);
    static SheetCell fromDate(QDate date);
    static SheetCell fromDateTime(QDate date, QTime time); // midnight gives a plain date
    static SheetCell fromBool(bool value);

    bool isEmpty() const { return kind == Kind::Empty; }
    // The cell as a text column receives it: numbers in plain digits (an integral number never
    // in exponent form, so an ID number read as a number keeps all the digits it has), dates
    // as "yyyy-mm-dd", booleans as "TRUE"/"FALSE".
    QString displayText() const;
};

// One data row; `number` is its row number in the spreadsheet (the header is usually row 1).
struct SheetRow
{
    int number = 0;
    QList<SheetCell> cells; // one per header, in header order
};

// The first worksheet of a file: the column names from its first row and every further row
// that holds anything. Wholly empty rows are left out.
//
// Column names are trimmed. A column whose header cell is empty is named by its column letter
// followed by "列" ("F列") when any row has data in it, and left out when it is empty
// throughout (cells that merely carry formatting). Two columns of the same name, more than
// maxColumns() columns, an empty sheet and (in .xlsx) a header cell merged with its neighbours
// are refused with a message.
struct Sheet
{
    QString name;         // the worksheet's name; for CSV the file's base name
    QStringList headers;  // column names, left to right
    QList<int> columnsAt; // each header's column in the spreadsheet (0 = A)
    QList<SheetRow> rows; // empty when only the layout was read
    int rowCount = 0;     // data rows, whether kept or not

    int headerIndex(const QString& header) const; // exact match, -1 when absent
};

enum class SpreadsheetFormat { Unknown, Xls, Xlsx, Csv };

// By the file name's extension (.xls, .xlsx, .csv, without regard to case).
SpreadsheetFormat spreadsheetFormatOf(const QString& fileName);
// For a file dialog: "Excel 文件 (*.xls *.xlsx);;CSV 文件 (*.csv)".
QString spreadsheetFileFilter();

// The most columns a sheet may have; the import mapping has at most as many rows.
constexpr int maxSheetColumns = 60;

// Reads the first worksheet of an .xls (Excel 97-2003), .xlsx or .csv file (UTF-8 with or
// without byte-order mark, or GBK when the bytes are not valid UTF-8). Nothing outside the
// file is started. On failure `error` says what is wrong with the file, in the user's words.
bool readSpreadsheet(const QString& fileName, Sheet* sheet, QString* error);

// The same reading and checks, keeping no row: `sheet` gets the name, headers, columns and the
// number of data rows. Memory stays the same however long the sheet is.
bool readSpreadsheetLayout(const QString& fileName, Sheet* sheet, QString* error);

// A data row as it is read, its cells in the layout's header order; false (with a message in
// `error`) stops the reading.
using SheetRowSink = std::function<bool(const SheetRow& row, QString* error)>;

// Reads the data rows of a file whose layout readSpreadsheetLayout() gave, handing each to
// `sink` as it comes, none kept. A file that no longer has that layout (its header row or its
// number of rows changed since) fails, possibly after some rows were handed: a caller keeps
// what it did with them only when this returns true.
bool readSpreadsheetRows(const QString& fileName, const Sheet& layout, const SheetRowSink& sink,
                         QString* error);

// The pieces the format readers share, open for tests.
namespace sheetdetail {

// A block of merged cells; rows from 1, columns from 0.
struct CellRange
{
    int firstRow = 0;
    int lastRow = 0;
    QString reference; // as the file writes it, e.g. "A1:C1"
};

// A cell that holds something, with its spreadsheet column (0 = A).
struct RawCell
{
    int column = 0;
    SheetCell cell;
};

// A row as the file holds it: only the cells with something in them, left to right. A row is
// never as wide as its last column: one cell far to the right must not cost thousands.
struct RawRow
{
    int number = 0;
    QList<RawCell> cells;

    // Sets the cell of a column; the last one of a column wins. Empty cells are not kept.
    void put(int column, SheetCell cell);
};

// Rows as a format reader finds them, before the header is taken apart.
struct RawSheet
{
    QString name;
    QList<RawRow> rows;      // in row order, unless a sink takes them
    QList<CellRange> merges; // merged blocks, where the format records them (.xlsx)

    // When set, each row goes to the sink as it is read instead of into `rows`; a sink that
    // returns false stops the reader, which then fails with `stopError`.
    std::function<bool(RawRow&&)> sink;
    QString stopError;
    int lastNumber = 0; // the number of the last row read

    bool add(RawRow&& row); // false when the sink stopped the reading
};

// Takes rows as a reader gives them and applies the column rules of Sheet: wholly empty rows
// are left out, the first other row is the header. Rows are kept only with `keepRows`.
class SheetBuilder
{
public:
    explicit SheetBuilder(bool keepRows) : m_keepRows(keepRows) {}
    void add(RawRow&& row);
    bool finish(const RawSheet& raw, Sheet* sheet, QString* error);

private:
    bool m_keepRows;
    bool m_hasHeader = false;
    RawRow m_header;
    std::vector<bool> m_dataColumns; // columns with something in a data row
    QList<RawRow> m_rows;
    int m_rowCount = 0;
};

// Whether a row has nothing but empty cells and cells of blanks.
bool isBlankRow(const RawRow& row);

// What the walk over a 97-2003 workbook's containers found.
struct XlsLayout
{
    bool noWorkbook = false;  // the compound file holds no workbook stream
    int sheets = 0;           // sheets the workbook lists
    bool embedded = false;    // a sheet holds a part of its own (an embedded chart)
    qint64 dimensionRows = 0; // rows the first sheet declares (its last row + 1)
    qint64 cellRows = 0;      // the first sheet's last row with a cell record + 1
};

// Proves a 97-2003 workbook whole before its cells are read: every sector chain of the compound
// file stays inside the file, and the workbook stream is an unbroken run of records, with every
// sheet the workbook lists from its BOF to its EOF and no declared sheet size beyond the format.
// False with `why` naming the damage.
bool checkXlsStructure(QByteArrayView file, XlsLayout* layout, QString* why);

bool readXls(const QString& fileName, RawSheet* raw, QString* error);
bool readXlsx(const QString& fileName, RawSheet* raw, QString* error);
bool readCsv(const QString& fileName, RawSheet* raw, QString* error);

// Splits CSV text (RFC 4180: comma separated, fields in double quotes may hold commas, line
// breaks and doubled quotes) into rows numbered from 1.
bool parseCsv(const QString& text, RawSheet* raw, QString* error);

// The same, fed a piece at a time: every piece but the last ends just after a line break.
class CsvParser
{
public:
    explicit CsvParser(RawSheet* raw);
    bool feed(QStringView text, bool last, QString* error);

private:
    bool endRow();

    RawSheet* m_raw;
    RawRow m_row;
    int m_column = 0;         // of the field being read
    QString m_quoted;         // the text of a quoted field so far
    bool m_inQuotes = false;  // inside a quoted field
    bool m_wasQuoted = false; // the current field began with a quote
    int m_quoteRow = 0;       // where the open quote began, for the message
};
// UTF-8 (byte-order mark dropped) when the bytes are valid UTF-8, otherwise GBK. UTF-16 with
// a byte-order mark is read too.
bool decodeText(const QByteArray& bytes, QString* text, QString* error);

// Takes the header row off and applies the column rules of Sheet.
bool buildSheet(RawSheet raw, Sheet* sheet, QString* error);

QString columnLetters(int column);            // 0 -> "A", 26 -> "AA"
int columnFromReference(QStringView cellRef); // "AB12" -> 27; -1 when it has no letters

// Whether a number format shows a date or a time: the built-in formats 14-22, 45-47 and the
// East Asian date formats 27-36 and 50-58 when `formatCode` is empty, otherwise the code holds
// y, m, d or h outside quotes, escapes and brackets.
bool isDateFormat(int numFmtId, const QString& formatCode);
// A serial day number of a date-formatted cell as a cell: 1900 date system (with its phantom
// day 1900-02-29, which becomes that text and so no date) or the 1904 one. A fraction of a day
// gives a date with a time; a value under one day is a time of day (text "hh:mm:ss").
SheetCell cellFromSerial(double serial, bool date1904);
// Plain digits for an integral number, at most fifteen significant digits otherwise.
QString numberText(double value);

} // namespace sheetdetail
} // namespace hrm
