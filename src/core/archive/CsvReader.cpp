// Comma-separated text as spreadsheet programs save it: UTF-8 (often with a byte-order mark)
// or, from older Chinese systems, GBK.
#include "core/archive/SpreadsheetReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace hrm::sheetdetail {

using namespace Qt::Literals::StringLiterals;

bool decodeText(const QByteArray& bytes, QString* text, QString* error)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        *text = utf8(QByteArrayView(bytes).sliced(3));
        return true;
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        *text = utf16(QByteArrayView(bytes).sliced(2));
        return true;
    }
    // Text in GBK is almost never valid UTF-8, so validity decides.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(bytes);
    if (!utf8.hasError()) {
        *text = std::move(decoded);
        return true;
    }
    QStringDecoder gbk("GB18030", QStringDecoder::Flag::Stateless);
    if (!gbk.isValid()) {
        if (error)
            *error = u"文件不是 UTF-8 编码，而本机无法读取 GBK 编码"_s;
        return false;
    }
    decoded = gbk(bytes);
    if (gbk.hasError()) {
        if (error)
            *error = u"文件的编码既不是 UTF-8 也不是 GBK"_s;
        return false;
    }
    *text = std::move(decoded);
    return true;
}

bool parseCsv(const QString& text, RawSheet* raw, QString* error)
{
    raw->rows.clear();
    RawRow row;
    row.number = 1;
    int column = 0;         // of the field being read
    QString quoted;         // the text of a quoted field so far
    bool inQuotes = false;  // inside a quoted field
    bool wasQuoted = false; // the current field began with a quote
    int quoteRow = 0;       // where the open quote began, for the message
    qsizetype fieldStart = 0;
    const qsizetype n = text.size();

    const auto endField = [&](qsizetype end) {
        if (wasQuoted) {
            // Anything after the closing quote is kept as it stands rather than lost.
            quoted += QStringView(text).mid(fieldStart, end - fieldStart);
            row.put(column, SheetCell::fromText(quoted));
        } else {
            row.put(column, SheetCell::fromText(text.mid(fieldStart, end - fieldStart)));
        }
        ++column;
        quoted.clear();
        wasQuoted = false;
    };
    const auto endRow = [&] {
        const qsizetype width = row.cells.size();
        raw->rows.append(std::move(row));
        row = RawRow();
        row.number = raw->rows.constLast().number + 1;
        row.cells.reserve(width); // rows are mostly as full as the one before
        column = 0;
    };

    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (inQuotes) {
            if (ch == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    quoted += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                    fieldStart = i + 1;
                }
            } else if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
                quoted += u'\n'; // one line break inside a cell, whatever the file used
                ++i;
            } else {
                quoted += ch;
            }
            continue;
        }
        if (ch == u'"' && !wasQuoted && i == fieldStart) {
            inQuotes = true;
            wasQuoted = true;
            quoteRow = row.number;
        } else if (ch == u',') {
            endField(i);
            fieldStart = i + 1;
        } else if (ch == u'\r' || ch == u'\n') {
            endField(i);
            endRow();
            if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            fieldStart = i + 1;
        }
    }
    if (inQuotes) {
        if (error)
            *error = u"第%1行的引号没有结束，文件可能不完整"_s.arg(quoteRow);
        return false;
    }
    // The last line may lack its line break.
    if (fieldStart < n || column > 0 || wasQuoted) {
        endField(n);
        endRow();
    }
    return true;
}

bool readCsv(const QString& fileName, RawSheet* raw, QString* error)
{
    const QFileInfo info(fileName);
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"无法打开文件“%1”：%2"_s.arg(info.fileName(), f.errorString());
        return false;
    }
    QString text;
    QString why;
    if (!decodeText(f.readAll(), &text, &why) || !parseCsv(text, raw, &why)) {
        if (error)
            *error = u"无法读取 CSV 文件“%1”：%2"_s.arg(info.fileName(), why);
        return false;
    }
    raw->name = info.completeBaseName();
    return true;
}

} // namespace hrm::sheetdetail
