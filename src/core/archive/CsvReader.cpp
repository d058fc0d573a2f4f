// Comma-separated text as spreadsheet programs save it: UTF-8 (often with a byte-order mark)
// or, from older Chinese systems, GBK.
#include "core/archive/SpreadsheetReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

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

CsvParser::CsvParser(RawSheet* raw) : m_raw(raw)
{
    m_row.number = raw->lastNumber + 1;
}

bool CsvParser::endRow()
{
    const qsizetype width = m_row.cells.size();
    const int number = m_row.number;
    const bool go = m_raw->add(std::move(m_row));
    m_row = RawRow();
    m_row.number = number + 1;
    m_row.cells.reserve(width); // rows are mostly as full as the one before
    m_column = 0;
    return go;
}

bool CsvParser::feed(QStringView text, bool last, QString* error)
{
    qsizetype fieldStart = 0;
    const qsizetype n = text.size();
    const auto endField = [&](qsizetype end) {
        if (m_wasQuoted) {
            // Anything after the closing quote is kept as it stands rather than lost.
            m_quoted += text.mid(fieldStart, end - fieldStart);
            m_row.put(m_column, SheetCell::fromText(m_quoted));
        } else {
            m_row.put(m_column,
                      SheetCell::fromText(text.mid(fieldStart, end - fieldStart).toString()));
        }
        ++m_column;
        m_quoted.clear();
        m_wasQuoted = false;
    };

    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (m_inQuotes) {
            if (ch == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    m_quoted += u'"';
                    ++i;
                } else {
                    m_inQuotes = false;
                    fieldStart = i + 1;
                }
            } else if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
                m_quoted += u'\n'; // one line break inside a cell, whatever the file used
                ++i;
            } else {
                m_quoted += ch;
            }
            continue;
        }
        if (ch == u'"' && !m_wasQuoted && i == fieldStart) {
            m_inQuotes = true;
            m_wasQuoted = true;
            m_quoteRow = m_row.number;
        } else if (ch == u',') {
            endField(i);
            fieldStart = i + 1;
        } else if (ch == u'\r' || ch == u'\n') {
            endField(i);
            if (!endRow())
                return false;
            if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            fieldStart = i + 1;
        }
    }
    // A quoted field may go on in the next piece; anything else ended at its line break.
    if (!last)
        return true;
    if (m_inQuotes) {
        if (error)
            *error = u"第%1行的引号没有结束，文件可能不完整"_s.arg(m_quoteRow);
        return false;
    }
    // The last line may lack its line break.
    if (fieldStart < n || m_column > 0 || m_wasQuoted) {
        endField(n);
        return endRow();
    }
    return true;
}

bool parseCsv(const QString& text, RawSheet* raw, QString* error)
{
    raw->rows.clear();
    raw->lastNumber = 0;
    CsvParser parser(raw);
    return parser.feed(text, true, error);
}

namespace {

constexpr qint64 chunkBytes = 1 << 16;

// Reads up to chunkBytes more onto the end of `buffer`; false on a read error. The buffers keep
// their room from piece to piece: a buffer made and freed for each piece costs more than the
// reading, as the allocator hands the memory back to the system and takes it again each time.
bool readMore(QFile& f, QByteArray* buffer, bool* end)
{
    const qsizetype kept = buffer->size();
    buffer->resize(kept + chunkBytes);
    const qint64 got = f.read(buffer->data() + kept, chunkBytes);
    buffer->resize(kept + std::max<qint64>(got, 0));
    *end = got <= 0;
    return got >= 0;
}

// Drops the first `n` elements and keeps the room.
template <typename Buffer> void dropFront(Buffer* buffer, qsizetype n)
{
    if (n <= 0)
        return;
    const qsizetype rest = buffer->size() - n;
    std::memmove(buffer->data(), buffer->constData() + n,
                 size_t(rest) * sizeof(*buffer->constData()));
    buffer->resize(rest);
}

enum class Encoding { Utf8, Utf16LE, Utf16BE, Gbk };

// A piece of UTF-8 ends before the lead byte of a character, so that each piece decodes alone.
qsizetype utf8Cut(const QByteArray& bytes)
{
    qsizetype cut = bytes.size();
    for (int back = 0; back < 4 && cut > 0; ++back) {
        const uchar c = uchar(bytes.at(cut - 1));
        if (c < 0x80)
            return cut;
        --cut;
        if (c >= 0xC0)
            return cut; // the lead byte goes with the next piece
    }
    return bytes.size(); // no character is this long: let the decoder say so
}

// The file's encoding as decodeText() decides it, read a piece at a time. `skip` receives the
// length of the byte-order mark.
bool detectEncoding(QFile& f, Encoding* encoding, qint64* skip, QString* error)
{
    const QByteArray head = f.peek(3);
    *skip = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        *encoding = Encoding::Utf8;
        *skip = 3;
        return true;
    }
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        *encoding = head.startsWith("\xFF\xFE") ? Encoding::Utf16LE : Encoding::Utf16BE;
        *skip = 2;
        return true;
    }
    QByteArray bytes;
    bool valid = true;
    bool end = false;
    while (valid && !end) {
        if (!readMore(f, &bytes, &end)) {
            if (error)
                *error = f.errorString();
            return false;
        }
        const qsizetype cut = end ? bytes.size() : utf8Cut(bytes);
        valid = QByteArrayView(bytes).first(cut).isValidUtf8(); // checked, not decoded
        dropFront(&bytes, cut);
    }
    *encoding = valid ? Encoding::Utf8 : Encoding::Gbk;
    if (!valid && !QStringDecoder("GB18030").isValid()) {
        if (error)
            *error = u"文件不是 UTF-8 编码，而本机无法读取 GBK 编码"_s;
        return false;
    }
    return true;
}

} // namespace

bool readCsv(const QString& fileName, RawSheet* raw, QString* error)
{
    const QFileInfo info(fileName);
    QFile f(fileName);
    const auto failWith = [&](const QString& why) {
        if (error)
            *error = u"无法读取 CSV 文件“%1”：%2"_s.arg(info.fileName(), why);
        return false;
    };
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"无法打开文件“%1”：%2"_s.arg(info.fileName(), f.errorString());
        return false;
    }
    // The whole file decides the encoding before any row is read; then the text is decoded
    // and split a piece at a time, so the file is never held whole.
    Encoding encoding = Encoding::Utf8;
    qint64 skip = 0;
    QString why;
    if (!detectEncoding(f, &encoding, &skip, &why))
        return failWith(why);
    if (!f.seek(skip))
        return failWith(f.errorString());
    // Pieces of UTF-8 and GBK end after a line feed byte, which is never part of a longer
    // character in either, so each piece decodes alone; UTF-16 is decoded as one stream.
    const bool wide = encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
    const char* encodingName = encoding == Encoding::Utf16LE   ? "UTF-16LE"
                               : encoding == Encoding::Utf16BE ? "UTF-16BE"
                               : encoding == Encoding::Gbk     ? "GB18030"
                                                               : "UTF-8";
    QStringDecoder decoder(encodingName,
                           wide ? QStringDecoder::Flag::Default : QStringDecoder::Flag::Stateless);

    raw->rows.clear();
    raw->lastNumber = 0;
    raw->name = info.completeBaseName();
    CsvParser parser(raw);
    QByteArray bytes; // read, not yet decoded
    QString pending;  // decoded, not yet split
    for (;;) {
        bool last = false;
        if (!readMore(f, &bytes, &last))
            return failWith(f.errorString());
        const qsizetype byteCut = wide || last ? bytes.size() : bytes.lastIndexOf('\n') + 1;
        if (byteCut > 0) {
            const qsizetype had = pending.size();
            pending.resize(had + decoder.requiredSpace(byteCut));
            const QChar* end =
                decoder.appendToBuffer(pending.data() + had, QByteArrayView(bytes).first(byteCut));
            pending.resize(end - pending.constData());
            if (decoder.hasError())
                return failWith(u"文件的编码既不是 UTF-8 也不是 GBK"_s);
            dropFront(&bytes, byteCut);
        }
        const qsizetype cut = last ? pending.size() : pending.lastIndexOf(u'\n') + 1;
        if (!parser.feed(QStringView(pending).first(cut), last, &why))
            return raw->stopError.isEmpty() ? failWith(why) : false;
        dropFront(&pending, cut);
        if (last)
            return true;
    }
}

} // namespace hrm::sheetdetail
