// A walk over the containers of a 97-2003 workbook (.xls) that proves them whole before its
// cells are read: the compound file's sector chains and the workbook stream's records. The cell
// reader reads what it can and passes over what it does not know, so one damaged length would
// otherwise cut a sheet short without a word.
#include "core/archive/SpreadsheetReader.h"

#include <QSet>

namespace hrm::sheetdetail {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 LastRegular = 0xFFFFFFFA; // sector numbers above it are markers
constexpr qsizetype HeaderSize = 512;
constexpr qsizetype DirectoryEntrySize = 128;

// Little-endian numbers; bytes beyond the end read as zero (every caller checks lengths first,
// this only keeps a slip from reading outside the file).
quint16 u16(QByteArrayView b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

quint32 u32(QByteArrayView b, qsizetype at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

// At most `n` bytes from `at`; fewer at the end.
QByteArrayView part(QByteArrayView b, qsizetype at, qsizetype n)
{
    if (at < 0 || at >= b.size())
        return {};
    return b.sliced(at, std::min(n, b.size() - at));
}

// The compound file: a small file system of fixed-size sectors.
class Compound
{
public:
    explicit Compound(QByteArrayView file) : m_file(file) {}

    bool load(QString* why)
    {
        if (m_file.size() < HeaderSize ||
            !m_file.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            return fail(why, u"文件头不完整"_s);
        const quint16 shift = u16(m_file, 30);
        const quint16 miniShift = u16(m_file, 32);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return fail(why, u"文件头无效"_s);
        m_sectorSize = qsizetype(1) << shift;
        m_sectors = m_file.size() > m_sectorSize ? (m_file.size() - 1) / m_sectorSize : 0;
        m_miniCutoff = u32(m_file, 56);

        // The allocation table, from the sector list in the header and its continuation.
        const quint32 fatSectors = u32(m_file, 44);
        if (fatSectors > quint32(m_sectors))
            return fail(why, u"分配表大小无效"_s);
        QList<quint32> fatList;
        for (qsizetype i = 0; i < 109 && fatList.size() < qsizetype(fatSectors); ++i)
            fatList << u32(m_file, 76 + i * 4);
        quint32 next = u32(m_file, 68);
        for (quint32 guard = 0; fatList.size() < qsizetype(fatSectors); ++guard) {
            if (next > LastRegular || guard > quint32(m_sectors) || !validSector(next) ||
                sector(next).size() < m_sectorSize)
                return fail(why, u"分配表不完整"_s);
            const QByteArrayView s = sector(next);
            for (qsizetype i = 0;
                 i + 1 < m_sectorSize / 4 && fatList.size() < qsizetype(fatSectors); ++i)
                fatList << u32(s, i * 4);
            next = u32(s, m_sectorSize - 4);
        }
        m_fat.reserve(fatList.size() * (m_sectorSize / 4));
        for (quint32 s : std::as_const(fatList)) {
            if (!validSector(s) || sector(s).size() < m_sectorSize)
                return fail(why, u"分配表指向文件以外"_s);
            const QByteArrayView bytes = sector(s);
            for (qsizetype i = 0; i < m_sectorSize / 4; ++i)
                m_fat << u32(bytes, i * 4);
        }

        QByteArray directory;
        if (!readChain(m_fat, u32(m_file, 48), -1, &directory, why))
            return false;
        m_directory = directory;
        if (m_directory.size() < DirectoryEntrySize)
            return fail(why, u"目录为空"_s);
        // A name is at most 32 characters; the cell reader converts whatever length it finds.
        for (qsizetype at = 0; at + DirectoryEntrySize <= m_directory.size();
             at += DirectoryEntrySize) {
            if (u16(m_directory, at + 64) > 64)
                return fail(why, u"目录项无效"_s);
        }
        return true;
    }

    // The named stream ("Workbook", or "Book" in older files); an empty name finds nothing.
    bool stream(const QStringList& names, QByteArray* out, bool* found, QString* why)
    {
        *found = false;
        for (qsizetype at = 0; at + DirectoryEntrySize <= m_directory.size();
             at += DirectoryEntrySize) {
            const QByteArrayView entry = part(m_directory, at, DirectoryEntrySize);
            const quint16 nameBytes = u16(entry, 64);
            const quint8 type = quint8(entry[66]);
            if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0)
                continue;
            QString name;
            for (qsizetype i = 0; i + 2 < nameBytes; i += 2)
                name += QChar(u16(entry, i));
            if (!names.contains(name))
                continue;
            *found = true;
            if (type != 2)
                return fail(why, u"工作簿不是数据流"_s);
            const quint32 start = u32(entry, 116);
            const quint32 size = u32(entry, 120);
            if (qint64(size) > qint64(m_file.size()))
                return fail(why, u"工作簿大小无效"_s);
            if (size >= m_miniCutoff)
                return readChain(m_fat, start, size, out, why);
            return readMini(start, size, out, why);
        }
        return true;
    }

private:
    static bool fail(QString* why, const QString& text)
    {
        if (why)
            *why = text;
        return false;
    }

    bool validSector(quint32 s) const { return s <= LastRegular && qsizetype(s) < m_sectors; }

    QByteArrayView sector(quint32 s) const
    {
        return part(m_file, (qsizetype(s) + 1) * m_sectorSize, m_sectorSize);
    }

    // Follows a chain of sectors through `table`; `size` < 0 reads it to its end.
    bool readChain(const QList<quint32>& table, quint32 start, qint64 size, QByteArray* out,
                   QString* why) const
    {
        out->clear();
        quint32 s = start;
        for (qsizetype count = 0; s != EndOfChain; ++count) {
            if (size >= 0 && out->size() >= size)
                break;
            if (!validSector(s) || count > m_sectors || qsizetype(s) >= table.size())
                return fail(why, u"扇区链断开"_s);
            const QByteArrayView bytes = sector(s);
            if (bytes.size() < m_sectorSize && (size < 0 || out->size() + bytes.size() < size))
                return fail(why, u"文件被截断"_s);
            out->append(bytes);
            s = table.at(s);
        }
        if (size >= 0) {
            if (out->size() < size)
                return fail(why, u"数据流不完整"_s);
            out->truncate(size);
        }
        return true;
    }

    // A stream under the cutoff lives in 64-byte pieces inside the root entry's stream.
    bool readMini(quint32 start, quint32 size, QByteArray* out, QString* why) const
    {
        QByteArray miniTableBytes;
        QByteArray miniStream;
        if (!readChain(m_fat, u32(m_file, 60), -1, &miniTableBytes, why) ||
            !readChain(m_fat, u32(m_directory, 116), u32(m_directory, 120), &miniStream, why))
            return false;
        QList<quint32> miniTable;
        for (qsizetype i = 0; i + 4 <= miniTableBytes.size(); i += 4)
            miniTable << u32(miniTableBytes, i);
        out->clear();
        quint32 s = start;
        for (qsizetype count = 0; out->size() < qsizetype(size); ++count) {
            const qsizetype at = qsizetype(s) * 64;
            if (s > LastRegular || qsizetype(s) >= miniTable.size() || count > miniTable.size() ||
                at + 64 > miniStream.size())
                return fail(why, u"扇区链断开"_s);
            out->append(part(miniStream, at, 64));
            s = miniTable.at(s);
        }
        out->truncate(size);
        return true;
    }

    QByteArrayView m_file;
    qsizetype m_sectorSize = 512;
    qsizetype m_sectors = 0;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QByteArray m_directory;
};

enum Record : quint16 {
    Bof = 0x0809,
    Eof = 0x000A,
    BoundSheet = 0x0085,
    Dimensions = 0x0200,
    Formula = 0x0006,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    RString = 0x00D6,
    LabelSst = 0x00FD,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    Rk = 0x027E,
    RowInfo = 0x0208,
    ColInfo = 0x007D,
};

// Whether the text a record carries lies inside it: the cell reader copies as many characters
// as the record says it holds. `at` is where the count stands, `wide` its size (1 or 2 bytes).
bool textFits(QByteArrayView data, qsizetype at, int wide, bool biff8)
{
    if (at + wide > data.size())
        return false;
    const qsizetype count = wide == 2 ? u16(data, at) : quint8(data[at]);
    qsizetype end = at + wide;
    if (!biff8)
        return end + count <= data.size();
    if (end + 1 > data.size())
        return false;
    const quint8 flags = quint8(data[end]);
    end += 1 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
    return end + count * ((flags & 0x01) ? 2 : 1) <= data.size();
}

enum TextRecord : quint16 { Format = 0x041E };

// Whether a sheet record has the length its kind always has: a damaged length that happens to
// land on another record's start would otherwise swallow cells unseen.
bool lengthFits(quint16 type, QByteArrayView data, bool biff8)
{
    const qsizetype n = data.size();
    switch (type) {
    case LabelSst:
    case Rk:
        return n == 10;
    case Number:
        return n == 14;
    case Blank:
        return n == 6;
    case BoolErr:
        return n == 8;
    case RowInfo:
        return n == 16;
    case Dimensions:
        return n == (biff8 ? 14 : 10);
    case MulRk:
    case MulBlank: {
        // Row, first column, one entry per column (6 or 2 bytes), last column.
        const qsizetype entry = type == MulRk ? 6 : 2;
        if (n < 6 + entry || (n - 6) % entry != 0)
            return false;
        return u16(data, n - 2) == u16(data, 2) + (n - 6) / entry - 1;
    }
    case ColInfo:
        return n == 12 || n == 11; // some writers leave off the last, unused byte
    case Label:
        return textFits(data, 6, 2, biff8);
    case Formula:
    case RString:
        return n >= 6;
    default:
        return true;
    }
}

bool isCell(quint16 type)
{
    switch (type) {
    case Formula:
    case MulRk:
    case MulBlank:
    case RString:
    case LabelSst:
    case Blank:
    case Number:
    case Label:
    case BoolErr:
    case Rk:
        return true;
    default:
        return false;
    }
}

// The most cells a sheet may declare: the cell reader lays the declared block out whole and is
// asked for every cell of it, and 65,536 rows of 64 columns is beyond any sheet an import takes.
constexpr qint64 maxDeclaredCells = qint64(65536) * 64;

// The records of the workbook stream: the workbook's own part, then one part per sheet, each
// from its BOF to its EOF (a chart inside a sheet nests its own pair). The cell reader trusts
// every length and stops quietly at a zero record, so both must be right here.
bool walkRecords(QByteArrayView stream, XlsLayout* layout, QString* why)
{
    const auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    QList<quint32> sheetStarts; // where each sheet's part begins, as the workbook part says
    QSet<quint32> partStarts;   // where parts did begin
    int depth = 0;
    bool biff8 = true;
    bool sawGlobals = false;
    bool inFirstSheet = false;
    bool inWorksheet = false;
    qsizetype at = 0;
    while (at + 4 <= stream.size()) {
        const quint16 type = u16(stream, at);
        const quint16 length = u16(stream, at + 2);
        const qsizetype body = at + 4;
        if (depth == 0 && type != Bof) {
            // Whatever follows the last part is filler.
            if (sawGlobals && std::all_of(sheetStarts.cbegin(), sheetStarts.cend(),
                                          [&](quint32 s) { return partStarts.contains(s); }))
                break;
            return fail(u"第 %1 字节处缺少 BOF 记录"_s.arg(at));
        }
        if (type == 0 && length == 0)
            return fail(u"第 %1 字节处的数据提前结束"_s.arg(at));
        if (length > (biff8 ? 8224 : 2080) || body + length > stream.size())
            return fail(u"第 %1 字节处的记录长度无效"_s.arg(at));
        const QByteArrayView data = part(stream, body, length);
        if (type == Bof) {
            if (length < 4)
                return fail(u"第 %1 字节处的 BOF 记录无效"_s.arg(at));
            if (depth == 0 && !sawGlobals) {
                const quint16 version = u16(data, 0);
                if (version != 0x0600 && version != 0x0500)
                    return fail(u"不支持的工作簿版本"_s);
                biff8 = version == 0x0600;
            } else if (depth == 0) {
                if (!sheetStarts.contains(quint32(at)))
                    return fail(u"第 %1 字节处的工作表不在工作簿的目录里"_s.arg(at));
                partStarts.insert(quint32(at));
                inFirstSheet = quint32(at) == sheetStarts.first();
                inWorksheet = u16(data, 2) == 0x0010;
            }
            if (++depth > 8)
                return fail(u"嵌套过深"_s);
            if (depth > 1)
                layout->embedded = true;
        } else if (type == Eof) {
            if (--depth == 0) {
                sawGlobals = true;
                inFirstSheet = false;
                inWorksheet = false;
            }
        } else if (!sawGlobals && depth == 1 && type == Format &&
                   (!textFits(data, 2, biff8 ? 2 : 1, biff8) ||
                    (!biff8 && !textFits(data, 3, 1, false)))) {
            return fail(u"第 %1 字节处的格式记录无效"_s.arg(at));
        } else if (!sawGlobals && depth == 1 && type == BoundSheet) {
            if (!textFits(data, 6, 1, biff8))
                return fail(u"工作表记录无效"_s);
            sheetStarts << u32(data, 0);
        } else if ((inWorksheet || !sawGlobals) && depth == 1 && type > 0x08FF) {
            // The workbook's and a worksheet's own records all lie below (charts have others);
            // a damaged kind would lose its record unseen.
            return fail(u"第 %1 字节处的记录类型无效"_s.arg(at));
        } else if (sawGlobals && depth == 1 && !lengthFits(type, data, biff8)) {
            return fail(u"第 %1 字节处的记录长度无效"_s.arg(at));
        } else if (sawGlobals && depth == 1 && type == Dimensions) {
            const qint64 rows = biff8 ? u32(data, 4) : u16(data, 2);
            const qint64 columns = u16(data, biff8 ? 10 : 6);
            if (rows > 65536 || columns > 256)
                return fail(u"工作表尺寸无效（%1 行，%2 列）"_s.arg(rows).arg(columns));
            if (rows * columns > maxDeclaredCells)
                return fail(u"工作表的范围太大（%1 行，%2 列）"_s.arg(rows).arg(columns));
            if (inFirstSheet)
                layout->dimensionRows = rows;
        } else if (inFirstSheet && depth == 1 && isCell(type)) {
            layout->cellRows = std::max<qint64>(layout->cellRows, qint64(u16(data, 0)) + 1);
        }
        at = body + length;
    }
    if (depth != 0)
        return fail(u"工作簿数据不完整（缺少 EOF 记录）"_s);
    if (!sawGlobals)
        return fail(u"工作簿数据为空"_s);
    for (quint32 s : std::as_const(sheetStarts)) {
        if (!partStarts.contains(s))
            return fail(u"找不到工作表的数据（位置 %1）"_s.arg(s));
    }
    layout->sheets = int(sheetStarts.size());
    return true;
}

} // namespace

bool checkXlsStructure(QByteArrayView file, XlsLayout* layout, QString* why)
{
    *layout = XlsLayout();
    Compound compound(file);
    if (!compound.load(why))
        return false;
    QByteArray stream;
    bool found = false;
    if (!compound.stream({u"Workbook"_s, u"Book"_s}, &stream, &found, why))
        return false;
    if (!found) {
        layout->noWorkbook = true;
        return true;
    }
    return walkRecords(stream, layout, why);
}

} // namespace hrm::sheetdetail
