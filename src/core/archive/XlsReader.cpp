// The Excel 97-2003 workbook (.xls), read with libfreexl.
#include "core/archive/SpreadsheetReader.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace hrm::sheetdetail {

using namespace Qt::Literals::StringLiterals;

namespace {

// Owns the freexl handle and closes it when it goes out of scope, so every early return in readXls
// releases it.
class XlsHandle
{
public:
    ~XlsHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    // Gives freexl_open the address it writes the new handle into.
    const void** out() { return &m_handle; }
    const void* get() const { return m_handle; }

private:
    const void* m_handle = nullptr;
};

// Maps a freexl result code to a message; any other code is shown by its number as damage.
QString whyNot(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return u"文件打不开"_s;
    case FREEXL_INSUFFICIENT_MEMORY:
        return u"内存不足"_s;
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return u"文件里没有 Excel 工作簿（可能是其他程序的文档）"_s;
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return u"文件使用了不支持的字符集"_s;
    default:
        return u"文件已损坏（代码 %1）"_s.arg(code);
    }
}

// Integer and double cells become numbers. Date and date-time cells arrive as text and are parsed
// back into Date cells, staying text when the parse fails. Times stay text, as cellFromSerial does
// for values under a day. Any other type gives an empty cell.
SheetCell cellOf(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return SheetCell::fromNumber(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return SheetCell::fromNumber(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return SheetCell::fromText(QString::fromUtf8(v.value.text_value));
    case FREEXL_CELL_DATE: {
        const QDate d = QDate::fromString(QString::fromLatin1(v.value.text_value), u"yyyy-MM-dd"_s);
        return d.isValid() ? SheetCell::fromDate(d)
                           : SheetCell::fromText(QString::fromLatin1(v.value.text_value));
    }
    case FREEXL_CELL_DATETIME: {
        const QString text = QString::fromLatin1(v.value.text_value);
        const QDateTime dt = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
        return dt.isValid() ? SheetCell::fromDateTime(dt.date(), dt.time())
                            : SheetCell::fromText(text);
    }
    case FREEXL_CELL_TIME:
        return SheetCell::fromText(QString::fromLatin1(v.value.text_value));
    default:
        return {};
    }
}

} // namespace

bool readXls(const QString& fileName, RawSheet* raw, QString* error)
{
    const QString shown = QFileInfo(fileName).fileName();
    const auto failWith = [&](const QString& why) {
        if (error)
            *error = u"无法读取 Excel 文件“%1”：%2"_s.arg(shown, why);
        return false;
    };
    const auto damaged = [&](const QString& why) {
        return failWith(u"文件已损坏（%1），没有导入任何数据"_s.arg(why));
    };
    // The cell reader passes over what it cannot make sense of and would give part of a sheet
    // as the whole: the file's structure is proved first.
    QByteArray bytes;
    {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            return failWith(f.errorString());
        // The whole file is held in memory for the structure check.
        bytes = f.readAll();
    }
    XlsLayout layout;
    QString why;
    // The structure is proved before freexl opens the file, so a truncated sheet is refused rather
    // than read in part.
    if (!checkXlsStructure(bytes, &layout, &why))
        return damaged(why);
    if (layout.noWorkbook)
        return failWith(whyNot(FREEXL_BIFF_WORKBOOK_NOT_FOUND));
    if (layout.sheets == 0) // no program saves a workbook without a sheet
        return damaged(u"找不到任何工作表"_s);
    // A sheet that declares more rows than its cell records reach counts as damaged.
    if (layout.dimensionRows > layout.cellRows)
        return damaged(
            u"工作表应有 %1 行，只找到 %2 行"_s.arg(layout.dimensionRows).arg(layout.cellRows));

    XlsHandle xls;
    // freexl opens the file again by its path, converted with the local file-name encoding.
    int rc = freexl_open(QFile::encodeName(fileName).constData(), xls.out());
    if (rc != FREEXL_OK)
        return failWith(whyNot(rc));
    if (!xls.get()) { // a record it could not take stops it without an error code
        if (layout.embedded)
            return failWith(u"工作簿里有嵌入的图表等对象，无法读取；请删去这些对象，或另存为 "
                            ".xlsx 文件后再导入"_s);
        return damaged(u"工作簿的内容无法读取"_s);
    }

    // info is reused for both queries.
    unsigned int info = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        return failWith(u"工作簿有密码保护，请先取消密码"_s);
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return damaged(u"工作表目录无法读取"_s);

    const char* name = nullptr;
    if (freexl_get_worksheet_name(xls.get(), 0, &name) == FREEXL_OK && name)
        raw->name = QString::fromUtf8(name);
    // Only the first worksheet is ever read.
    if ((rc = freexl_select_active_worksheet(xls.get(), 0)) != FREEXL_OK)
        return failWith(u"找不到第一个工作表（%1）"_s.arg(whyNot(rc)));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if ((rc = freexl_worksheet_dimensions(xls.get(), &rows, &columns)) != FREEXL_OK)
        return failWith(whyNot(rc));

    // raw is reset, and rows are reserved only when they will be stored rather than sent to a
    // sink.
    raw->rows.clear();
    raw->lastNumber = 0;
    if (!raw->sink)
        raw->rows.reserve(int(rows));
    for (unsigned int r = 0; r < rows; ++r) {
        RawRow row;
        row.number = int(r) + 1;
        // Every cell of the declared rectangle is queried; put() drops the empty ones.
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            // One unreadable cell fails the whole read, with its row and column letters in the
            // message.
            if ((rc = freexl_get_cell_value(xls.get(), r, c, &v)) != FREEXL_OK)
                return failWith(u"第%1行第%2列：%3"_s.arg(r + 1).arg(columnLetters(c), whyNot(rc)));
            row.put(c, cellOf(v));
        }
        // False means the sink stopped the reading; readRaw then replaces the error with
        // stopError.
        if (!raw->add(std::move(row)))
            return false;
    }
    // Blank rows were passed on as well; SheetBuilder and readSpreadsheetRows decide what to skip.
    return true;
}

} // namespace hrm::sheetdetail
