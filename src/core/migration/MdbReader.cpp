#include "core/migration/MdbReader.h"

#include "core/platform/StderrCapture.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <cstring>

// The library's header includes glib and declares C functions.
#include <mdbtools.h>

namespace hrm::migration {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int headerSize = 0x20;
constexpr char signature[] = "Standard Jet DB";
constexpr int memoOverhead = 12; // length and flags, page and row, 4 unknown
constexpr int offsetMask = 0x1fff;

QString damaged(const QString& what)
{
    return u"文件已损坏（%1）"_s.arg(what);
}

// Page sizes and the place of the row count on a data page, by version.
struct Layout
{
    int pageSize;
    int rowCountOffset;
};

Layout layoutOf(int version)
{
    return version == 3 ? Layout{2048, 8} : Layout{4096, 12};
}

// The row table of a data page: every row must start inside the page, after the table and
// before the previous row (rows are written from the end of the page backwards).
QString checkDataPage(const QByteArray& page, const Layout& l, qint64 pages, qint64 number)
{
    const auto* p = reinterpret_cast<const uchar*>(page.constData());
    // Pages of long values carry "LVAL" where other data pages name their table.
    const qint64 owner = qFromLittleEndian<quint32>(p + 4);
    if (std::memcmp(p + 4, "LVAL", 4) != 0 && owner >= pages)
        return damaged(u"第 %1 页的表指向文件以外"_s.arg(number));
    const int rows = qFromLittleEndian<quint16>(p + l.rowCountOffset);
    const int tableEnd = l.rowCountOffset + 2 + rows * 2;
    if (rows > 1000 || tableEnd > l.pageSize)
        return damaged(u"第 %1 页的行数无效"_s.arg(number));
    int previous = l.pageSize;
    for (int i = 0; i < rows; ++i) {
        const int start = qFromLittleEndian<quint16>(p + l.rowCountOffset + 2 + i * 2) & offsetMask;
        if (start < tableEnd || start > previous)
            return damaged(u"第 %1 页第 %2 行的位置无效"_s.arg(number).arg(i));
        previous = start;
    }
    return {};
}

// Days since 1899-12-30, the fraction the time of day (for days before, the fraction still
// counts forward from midnight).
QVariant jetDate(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return {};
    const double whole = std::trunc(value);
    const qint64 ms = std::llround(std::fabs(value - whole) * 86400.0) * 1000;
    const QDate day = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    return QDateTime(day, QTime(0, 0)).addMSecs(std::min<qint64>(ms, 86399000));
}

SourceType typeOf(int jetType)
{
    switch (jetType) {
    case MDB_TEXT:
        return SourceType::Text;
    case MDB_MEMO:
        return SourceType::Memo;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return SourceType::Integer;
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return SourceType::Double;
    case MDB_MONEY:
        return SourceType::Currency;
    case MDB_BOOL:
        return SourceType::Boolean;
    case MDB_DATETIME:
        return SourceType::DateTime;
    case MDB_BINARY:
    case MDB_OLE:
        return SourceType::Binary;
    default:
        return SourceType::Other;
    }
}

// Bytes a fixed-size value occupies; 0 for values of any length.
int fixedSize(int jetType)
{
    switch (jetType) {
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_COMPLEX:
    case MDB_FLOAT:
        return 4;
    case MDB_DOUBLE:
    case MDB_MONEY:
    case MDB_DATETIME:
        return 8;
    case MDB_REPID:
        return 16;
    case MDB_NUMERIC:
        return 17;
    default:
        return 0;
    }
}

// A property blob of the catalogue: four bytes of signature, then chunks of a 32-bit length
// (its own six header bytes included) and a 16-bit type. The library walks the chunks, and the
// records inside them, by the lengths they state without checking them: a chunk of no length
// never ends the walk, and one that runs past the blob makes it read outside it. In Jet 4
// files a chunk of type 0x80 lists the property names (16-bit length, name), one of type 0 or 1
// holds a block (32-bit length, 16-bit name length, name) of records (16-bit length, two flag
// bytes, 16-bit name index, 16-bit value size, value).
bool propertiesAreSound(const QByteArray& blob, bool jet3)
{
    const auto* p = reinterpret_cast<const uchar*>(blob.constData());
    const qsizetype size = blob.size();
    if (size > 0 && size < 4)
        return false;
    for (qsizetype pos = 4; pos < size;) {
        if (size - pos < 6)
            return false;
        const quint32 len = qFromLittleEndian<quint32>(p + pos);
        const int type = qFromLittleEndian<quint16>(p + pos + 4);
        if (len < 6 || len > quint32(size - pos))
            return false;
        const uchar* body = p + pos + 6;
        const qsizetype end = qsizetype(len) - 6;
        if (!jet3 && type == 0x80) {
            for (qsizetype at = 0; at < end;) {
                if (end - at < 2)
                    return false;
                at += 2 + qFromLittleEndian<quint16>(body + at);
                if (at > end)
                    return false;
            }
        } else if (!jet3 && (type == 0 || type == 1)) {
            if (end < 6)
                return false;
            qsizetype at = 6 + qFromLittleEndian<quint16>(body + 4);
            if (at > end)
                return false;
            while (at < end) {
                if (end - at < 8)
                    return false;
                const int record = qFromLittleEndian<quint16>(body + at);
                const int value = qFromLittleEndian<quint16>(body + at + 6);
                if (record < 8 + value || record > end - at)
                    return false;
                at += record;
            }
        }
        pos += len;
    }
    return true;
}

QString takeText(char* text)
{
    QString s = text ? QString::fromUtf8(text) : QString();
    g_free(text);
    return s;
}

} // namespace

QString checkJetFile(QIODevice& file, qint64 size)
{
    const QByteArray head = file.read(headerSize);
    if (head.size() < headerSize || head.at(0) != 0 || head.at(1) != 1 ||
        std::memcmp(head.constData() + 4, signature, sizeof signature) != 0)
        return u"不是 Access 数据库文件"_s;
    const int versionByte = static_cast<uchar>(head.at(0x14));
    if (versionByte > 1)
        return u"不是 Jet 3 或 Jet 4 格式的数据库文件（版本 %1）"_s.arg(versionByte);
    const Layout l = layoutOf(versionByte == 0 ? 3 : 4);
    // The header, the catalogue's page and at least one more: anything shorter was cut.
    if (size < 3 * l.pageSize || size % l.pageSize != 0)
        return damaged(u"文件长度 %1 字节不是完整的页"_s.arg(size));
    const qint64 pages = size / l.pageSize;
    if (!file.seek(l.pageSize))
        return damaged(u"无法读取"_s);
    for (qint64 n = 1; n < pages; ++n) {
        const QByteArray page = file.read(l.pageSize);
        if (page.size() != l.pageSize)
            return damaged(u"无法读取第 %1 页"_s.arg(n));
        if (page.at(0) == MDB_PAGE_DATA) {
            if (QString why = checkDataPage(page, l, pages, n); !why.isEmpty())
                return why;
        }
    }
    return {};
}

struct MdbReader::Private
{
    MdbHandle* mdb = nullptr;
    int version = 0;
    QList<SourceTable> tables;

    bool checkCatalogue(QString* error);
    bool readValue(MdbColumn* col, QVariant* value, QString* error);
    bool readLong(MdbColumn* col, QVariant* value, QString* error);
};

MdbReader::MdbReader() : d(std::make_unique<Private>()) {}

namespace {
// The library writes its warnings (in English) to standard error: on failure they are the
// detail of our message, on success they said nothing the user needs.
bool withLibraryText(bool ok, StderrCapture& library, QString* error)
{
    const QString text = library.take();
    if (!ok && !text.isEmpty())
        *error += u"（读取库的信息：%1）"_s.arg(text);
    return ok;
}
} // namespace

bool MdbReader::open(const QString& path, QString* error)
{
    StderrCapture library;
    return withLibraryText(openFile(path, error), library, error);
}

bool MdbReader::readRows(const QString& table, const RowSink& sink, QString* error)
{
    StderrCapture library;
    return withLibraryText(readTable(table, sink, error), library, error);
}

MdbReader::~MdbReader()
{
    close();
}

void MdbReader::close()
{
    if (d->mdb)
        mdb_close(d->mdb);
    d->mdb = nullptr;
    d->version = 0;
    d->tables.clear();
}

bool MdbReader::isOpen() const
{
    return d->mdb != nullptr;
}

int MdbReader::jetVersion() const
{
    return d->version;
}

bool MdbReader::openFile(const QString& path, QString* error)
{
    close();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"无法打开 %1：%2"_s.arg(path, file.errorString());
        return false;
    }
    if (QString why = checkJetFile(file, file.size()); !why.isEmpty()) {
        *error = why;
        return false;
    }
    file.close();

    // An old file in the 8-bit format keeps its texts in the Chinese code page.
    if (qEnvironmentVariableIsEmpty("MDB_JET3_CHARSET"))
        qputenv("MDB_JET3_CHARSET", "CP936");
    d->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!d->mdb) {
        *error = damaged(u"无法读取文件头"_s);
        return false;
    }
    d->version = d->mdb->f->jet_version == MDB_VER_JET3 ? 3 : 4;
    if (!d->checkCatalogue(error)) {
        close();
        return false;
    }
    if (!mdb_read_catalog(d->mdb, MDB_TABLE)) {
        close();
        *error = damaged(u"无法读取表目录"_s);
        return false;
    }
    for (unsigned i = 0; i < d->mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d->mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry))
            continue;
        MdbTableDef* t = mdb_read_table(entry);
        if (!t) {
            const QString name = QString::fromUtf8(entry->object_name);
            close();
            *error = damaged(u"无法读取表 %1 的定义"_s.arg(name));
            return false;
        }
        if (!mdb_read_columns(t)) {
            mdb_free_tabledef(t);
            const QString name = QString::fromUtf8(entry->object_name);
            close();
            *error = damaged(u"无法读取表 %1 的列"_s.arg(name));
            return false;
        }
        SourceTable st;
        st.name = QString::fromUtf8(entry->object_name);
        st.rowCount = t->num_rows;
        for (unsigned c = 0; c < t->num_cols; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c));
            st.columns.append({QString::fromUtf8(col->name), typeOf(col->col_type)});
        }
        mdb_free_tabledef(t);
        d->tables.append(st);
    }
    return true;
}

// Reads the catalogue's rows as the library's own catalogue reading will, and checks each
// object's property blob before the library walks it.
bool MdbReader::Private::checkCatalogue(QString* error)
{
    MdbCatalogEntry entry{};
    entry.mdb = mdb;
    entry.object_type = MDB_TABLE;
    entry.table_pg = 2;
    std::strcpy(entry.object_name, "MSysObjects");
    MdbTableDef* t = mdb_read_table(&entry);
    if (!t || !mdb_read_columns(t)) {
        if (t)
            mdb_free_tabledef(t);
        *error = damaged(u"无法读取表目录"_s);
        return false;
    }
    MdbColumn* props = nullptr;
    for (unsigned c = 0; c < t->num_cols; ++c) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c));
        if (qstricmp(col->name, "LvProp") == 0)
            props = col;
    }
    bool ok = true;
    if (props && props->col_type != MDB_OLE) {
        *error = damaged(u"表目录的属性列类型无效"_s);
        ok = false;
    }
    mdb_rewind_table(t);
    qint64 row = 0;
    while (ok && props && mdb_fetch_row(t)) {
        if (++row > qint64(t->num_rows) + 1000000) {
            *error = damaged(u"表目录的行数超出其记录"_s);
            ok = false;
            break;
        }
        if (props->cur_value_len == 0)
            continue;
        QVariant blob;
        ok = readLong(props, &blob, error);
        if (ok && !propertiesAreSound(blob.toByteArray(), version == 3)) {
            *error = damaged(u"表目录第 %1 行的属性无效"_s.arg(row));
            ok = false;
        }
    }
    mdb_free_tabledef(t);
    return ok;
}

QList<SourceTable> MdbReader::tables() const
{
    return d->tables;
}

// Memo and OLE values: inline in the row, or in one or a chain of long-value pages.
bool MdbReader::Private::readLong(MdbColumn* col, QVariant* value, QString* error)
{
    const int start = col->cur_value_start;
    const int len = col->cur_value_len;
    const int pageSize = static_cast<int>(mdb->fmt->pg_size);
    if (len < memoOverhead || start < 0 || start + len > pageSize) {
        *error = damaged(u"长值的位置无效"_s);
        return false;
    }
    const quint32 header = qFromLittleEndian<quint32>(mdb->pg_buf + start);
    const quint32 declared = header & 0x00ffffffu;
    if (col->col_type == MDB_MEMO) {
        // The text is converted into a buffer of the bind size: make room for all of it
        // (two bytes of UTF-8 for each byte stored is enough for both of the file's encodings).
        const size_t need = std::max<size_t>(MDB_BIND_SIZE, 2 * size_t(declared) + 64);
        mdb_set_bind_size(mdb, need);
        *value = takeText(mdb_col_to_string(mdb, mdb->pg_buf, start, MDB_MEMO, len));
        mdb_set_bind_size(mdb, MDB_BIND_SIZE);
        return true;
    }
    // OLE: the library copies each piece into the column's bound buffer, a page at most.
    QByteArray pointer(reinterpret_cast<const char*>(mdb->pg_buf + start), memoOverhead);
    QByteArray chunk(pageSize + memoOverhead, Qt::Uninitialized);
    col->bind_ptr = chunk.data();
    QByteArray bytes;
    size_t n = mdb_ole_read(mdb, col, pointer.data(), size_t(pageSize));
    while (n > 0) {
        if (n > size_t(pageSize) || bytes.size() + qsizetype(n) > qsizetype(declared)) {
            col->bind_ptr = nullptr;
            *error = damaged(u"长值超出其记录的长度"_s);
            return false;
        }
        bytes.append(chunk.constData(), qsizetype(n));
        n = mdb_ole_read_next(mdb, col, pointer.data());
    }
    col->bind_ptr = nullptr;
    *value = bytes;
    return true;
}

bool MdbReader::Private::readValue(MdbColumn* col, QVariant* value, QString* error)
{
    const int type = col->col_type;
    if (type == MDB_BOOL) {
        // The value lives in the row's null mask: set (not "null") means true.
        *value = col->cur_value_len == 0;
        return true;
    }
    const int start = col->cur_value_start;
    const int len = col->cur_value_len;
    if (len == 0) {
        *value = QVariant();
        return true;
    }
    const int pageSize = static_cast<int>(mdb->fmt->pg_size);
    const int fixed = fixedSize(type);
    if (start < 0 || len < 0 || start + len > pageSize || (fixed && len < fixed)) {
        *error = damaged(u"值的位置无效"_s);
        return false;
    }
    const uchar* p = mdb->pg_buf + start;
    switch (type) {
    case MDB_BYTE:
        *value = qint64(p[0]);
        return true;
    case MDB_INT:
        *value = qint64(qFromLittleEndian<qint16>(p));
        return true;
    case MDB_LONGINT:
    case MDB_COMPLEX:
        *value = qint64(qFromLittleEndian<qint32>(p));
        return true;
    case MDB_FLOAT:
        *value = double(qFromLittleEndian<float>(p));
        return true;
    case MDB_DOUBLE:
        *value = qFromLittleEndian<double>(p);
        return true;
    case MDB_MONEY:
        // Fixed point, four decimals.
        *value = double(qFromLittleEndian<qint64>(p)) / 10000.0;
        return true;
    case MDB_DATETIME:
        *value = jetDate(qFromLittleEndian<double>(p));
        return true;
    case MDB_NUMERIC:
        *value =
            takeText(mdb_numeric_to_string(mdb, start, col->col_scale, col->col_prec)).toDouble();
        return true;
    case MDB_TEXT:
        *value = takeText(mdb_col_to_string(mdb, mdb->pg_buf, start, MDB_TEXT, len));
        return true;
    case MDB_BINARY:
        *value = QByteArray(reinterpret_cast<const char*>(p), len);
        return true;
    case MDB_MEMO:
    case MDB_OLE:
        return readLong(col, value, error);
    case MDB_REPID:
        *value = takeText(mdb_uuid_to_string(mdb->pg_buf, start));
        return true;
    default:
        *value = QVariant();
        return true;
    }
}

bool MdbReader::readTable(const QString& table, const RowSink& sink, QString* error)
{
    if (!d->mdb) {
        *error = u"数据库文件未打开"_s;
        return false;
    }
    // The table as open() listed it: the same catalogue entry (system tables are not listed),
    // whose definition must still show the columns listed.
    qsizetype listedColumns = -1;
    for (const SourceTable& st : d->tables) {
        if (table.compare(st.name, Qt::CaseInsensitive) == 0) {
            listedColumns = st.columns.size();
            break;
        }
    }
    MdbCatalogEntry* entry = nullptr;
    for (unsigned i = 0; i < d->mdb->num_catalog && listedColumns >= 0; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d->mdb->catalog, i));
        if (e->object_type == MDB_TABLE && !mdb_is_system_table(e) &&
            table.compare(QString::fromUtf8(e->object_name), Qt::CaseInsensitive) == 0) {
            entry = e;
            break;
        }
    }
    if (!entry) {
        *error = u"没有表 %1"_s.arg(table);
        return false;
    }
    MdbTableDef* t = mdb_read_table(entry);
    if (!t || !mdb_read_columns(t)) {
        if (t)
            mdb_free_tabledef(t);
        *error = damaged(u"无法读取表 %1 的定义"_s.arg(table));
        return false;
    }
    if (qsizetype(t->num_cols) != listedColumns) {
        mdb_free_tabledef(t);
        *error = damaged(u"表 %1 的定义与表目录不符"_s.arg(table));
        return false;
    }
    mdb_rewind_table(t);
    QVariantList values;
    values.reserve(t->num_cols);
    bool ok = true;
    qint64 row = 0;
    // Fetching never stops on a cycle of pages in a damaged usage map: count the pages read.
    while (ok && mdb_fetch_row(t)) {
        ++row;
        if (row > qint64(t->num_rows) + 1000000) {
            *error = damaged(u"表 %1 的行数超出其记录"_s.arg(table));
            ok = false;
            break;
        }
        values.clear();
        for (unsigned c = 0; c < t->num_cols && ok; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c));
            QVariant v;
            ok = d->readValue(col, &v, error);
            if (!ok)
                *error = u"表 %1 第 %2 行列 %3：%4"_s.arg(table).arg(row).arg(
                    QString::fromUtf8(col->name), *error);
            values.append(v);
        }
        if (ok && !sink(values))
            break;
    }
    mdb_free_tabledef(t);
    return ok;
}

} // namespace hrm::migration
