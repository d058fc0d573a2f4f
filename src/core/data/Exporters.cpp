#include "core/data/Exporters.h"

#include <QDir>
#include <QSaveFile>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

QString exportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Xlsx:
        return u"xlsx"_s;
    case ExportFormat::Text:
        return u"txt"_s;
    case ExportFormat::Html:
        return u"htm"_s;
    case ExportFormat::Csv:
        return u"csv"_s;
    }
    return {};
}

namespace exportdetail {

QString csvField(const QString& cell)
{
    QString out = cell;
    out.replace(u'"', u"\"\""_s);
    return u'"' + out + u'"';
}

QString htmlEscape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '&':
            out += u"&amp;"_s;
            break;
        case '<':
            out += u"&lt;"_s;
            break;
        case '>':
            out += u"&gt;"_s;
            break;
        case '"':
            out += u"&quot;"_s;
            break;
        case '\'':
            out += u"&#39;"_s;
            break;
        case '\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += u"<br>"_s;
            break;
        case '\n':
            out += u"<br>"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString tabCell(const QString& cell)
{
    QString out = cell;
    out.replace(u"\r\n"_s, u" "_s);
    for (QChar& c : out) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return out;
}

bool plainNumber(const QString& text, double* value)
{
    // -?(0|[1-9][0-9]*)(.[0-9]+)? with at most 15 digits, the precision a worksheet keeps.
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text.at(i) == u'-')
        ++i;
    const qsizetype intStart = i;
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128)
        ++i;
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && text.at(intStart) == u'0'))
        return false;
    qsizetype fracDigits = 0;
    if (i < n && text.at(i) == u'.') {
        ++i;
        const qsizetype fracStart = i;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128)
            ++i;
        fracDigits = i - fracStart;
        if (fracDigits == 0)
            return false;
    }
    if (i != n || intDigits + fracDigits > 15)
        return false;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

ExportResult writeFailure(const QString& fileName, const QString& reason)
{
    ExportResult r;
    r.status = ExportResult::Status::Failed;
    r.error = u"无法写入文件“%1”：%2"_s.arg(QDir::toNativeSeparators(fileName), reason);
    return r;
}

} // namespace exportdetail

namespace {

using exportdetail::writeFailure;

constexpr int progressEvery = 256;
constexpr qsizetype flushAt = 256 * 1024;

// The lines of one text format.
struct TextLayout
{
    QByteArray prologue;
    QByteArray epilogue;
    QString (*line)(const QStringList& cells, bool header);
};

QString csvLine(const QStringList& cells, bool)
{
    QString out;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i)
            out += u',';
        out += exportdetail::csvField(cells.at(i));
    }
    return out + u"\r\n"_s;
}

QString tabLine(const QStringList& cells, bool)
{
    QString out;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i)
            out += u'\t';
        out += exportdetail::tabCell(cells.at(i));
    }
    return out + u"\r\n"_s;
}

QString htmlLine(const QStringList& cells, bool header)
{
    const QString open = header ? u"<th>"_s : u"<td>"_s;
    const QString close = header ? u"</th>"_s : u"</td>"_s;
    QString out = u"<tr>"_s;
    for (const QString& c : cells)
        out += open + exportdetail::htmlEscape(c) + close;
    out += u"</tr>\n"_s;
    if (header)
        out += u"</thead>\n<tbody>\n"_s;
    return out;
}

TextLayout layoutFor(ExportFormat format, const QString& title)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    switch (format) {
    case ExportFormat::Csv:
        return {bom, {}, csvLine};
    case ExportFormat::Text:
        return {bom, {}, tabLine};
    case ExportFormat::Html:
        break;
    case ExportFormat::Xlsx:
        Q_UNREACHABLE();
    }
    // Cells as text ("@") also when a spreadsheet program opens the page, so numbers with
    // leading zeros keep them.
    const QString head =
        u"<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
        u"<title>%1</title>\n<style>\n"
        u"table { border-collapse: collapse; }\n"
        u"th, td { border: 1px solid #999; padding: 2px 6px; mso-number-format: \"\\@\"; }\n"
        u"th { background: #eee; }\n"
        u"</style>\n</head>\n<body>\n<table>\n<thead>\n"_s.arg(exportdetail::htmlEscape(title));
    return {head.toUtf8(), "</tbody>\n</table>\n</body>\n</html>\n", htmlLine};
}

// Rows padded or cut to the number of titles, so every line has the same columns.
void fitRow(QStringList& cells, qsizetype columns)
{
    if (columns <= 0)
        return;
    if (cells.size() > columns)
        cells.resize(columns);
    while (cells.size() < columns)
        cells.append(QString());
}

ExportResult writeText(ExportFormat format, const QString& fileName, ExportRows& rows,
                       const ExportOptions& options)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailure(fileName, file.errorString());

    const TextLayout layout = layoutFor(format, options.title);
    QByteArray buffer = layout.prologue;
    buffer.reserve(flushAt + 64 * 1024);
    auto flush = [&] {
        if (buffer.isEmpty())
            return true;
        const bool ok = file.write(buffer) == buffer.size();
        buffer.clear();
        return ok;
    };

    buffer += layout.line(rows.headers, true).toUtf8();
    ExportResult result;
    QStringList cells;
    while (rows.next && rows.next(cells)) {
        fitRow(cells, rows.headers.size());
        buffer += layout.line(cells, false).toUtf8();
        ++result.rows;
        if (buffer.size() >= flushAt && !flush())
            return writeFailure(fileName, file.errorString()); // the unfinished file is discarded
        if (result.rows % progressEvery == 0 && options.progress &&
            !options.progress(result.rows, 0)) {
            file.cancelWriting();
            result.status = ExportResult::Status::Cancelled;
            return result;
        }
    }
    buffer += layout.epilogue;
    if (!flush() || !file.commit())
        return writeFailure(fileName, file.errorString());
    if (options.progress)
        options.progress(result.rows, 0);
    result.status = ExportResult::Status::Written;
    return result;
}

} // namespace

ExportResult exportRows(ExportFormat format, const QString& fileName, ExportRows& rows,
                        const ExportOptions& options)
{
    if (format == ExportFormat::Xlsx)
        return exportdetail::writeXlsx(fileName, rows, options);
    return writeText(format, fileName, rows, options);
}

} // namespace hrm
