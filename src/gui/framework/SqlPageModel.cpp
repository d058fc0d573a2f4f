/*
 * Shows a query result as a table model that holds rows in pages of PageRows, read through
 * ListPages only when needed. open() resets the model and reads the first page. data(), record()
 * and reach() all go through page(), which returns a held page or calls read(). read() stores the
 * pages, keeps their use order in m_recent and drops the least recently used ones past
 * MaxHeldPages. The row count only grows, through grow() in reach() and in fetchMore(), and
 * m_atEnd turns true once a page comes back short. Even const methods can query the database,
 * since the page cache is mutable.
 */
#include "gui/framework/SqlPageModel.h"

#include "gui/framework/SqlListModel.h"

#include <QDebug>

#include <algorithm>

namespace hrm {

namespace {

// Pages beyond this count are dropped least recently used first, so a page scrolled away from is
// read again when it comes back into view.
constexpr int MaxHeldPages = 32;    // 8,192 rows
// Caps the doubling in page(): reads of consecutive pages go 2, 4, 8, 16 pages and then stay at
// 16.
constexpr int MaxPagesPerRead = 16; // an export reads 4,096 rows a statement

} // namespace

SqlPageModel::SqlPageModel(QObject* parent) : QAbstractTableModel(parent) {}

bool SqlPageModel::open(const QSqlRecord& columns, ListPages pages, QString* error)
{
    beginResetModel();
    m_columns = columns;
    m_pages = std::move(pages);
    m_rows = 0;
    m_atEnd = true;
    m_held.clear();
    m_recent.clear();
    m_lastRead = -1;
    m_pagesPerRead = 1;
    m_readFailed = false;
    // Nothing is held and m_lastRead is -1, so page(0) counts as a consecutive read and already
    // reads 2 pages (512 rows).
    const Page* first = page(0);
    if (first) {
        m_rows = int(first->size());
        // A first page shorter than PageRows is the whole list; for example, 100 rows give m_rows
        // 100 and m_atEnd true.
        m_atEnd = first->size() < PageRows;
    } else {
        if (error)
            *error = m_readError;
        // On failure m_pages is reset as well, so later page() calls return null instead of
        // querying again.
        m_columns.clear();
        m_pages.reset();
    }
    endResetModel();
    return first != nullptr;
}

void SqlPageModel::clear()
{
    beginResetModel();
    m_pages.reset();
    m_columns.clear();
    m_rows = 0;
    m_atEnd = true;
    m_held.clear();
    m_recent.clear();
    // Only clear() drops the header values set through setHeaderData(); open() keeps them for the
    // next list.
    m_headers.clear();
    endResetModel();
}

const SqlPageModel::Page* SqlPageModel::page(qint64 index) const
{
    const auto held = m_held.constFind(index);
    if (held != m_held.cend()) {
        // A hit moves the page to the end of m_recent, the most recently used end, so the eviction
        // in read() spares it.
        if (m_recent.last() != index) {
            m_recent.removeOne(index);
            m_recent.append(index);
        }
        return &held.value();
    }
    if (!m_pages)
        return nullptr;
    // After open() has read pages 0–1 (m_lastRead 1), a request for page 2 reads 4 pages, page 6
    // reads 8 and page 14 reads 16. A jump to any other page drops back to a single page.
    m_pagesPerRead = index == m_lastRead + 1 ? qMin(m_pagesPerRead * 2, MaxPagesPerRead) : 1;
    if (read(index, m_pagesPerRead) < 0)
        return nullptr;
    // A successful read holds at least page `first`, and eviction only drops pages older than
    // those just stored (at most 16 of 32), so this lookup always finds it.
    return &m_held.constFind(index).value();
}

qint64 SqlPageModel::read(qint64 first, int count) const
{
    QList<QVariantList> rows;
    // Offset and limit are in rows: page 3 with count 4 asks for 1,024 rows starting at row 768.
    if (!m_pages->read(first * PageRows, count * PageRows, &rows, &m_readError)) {
        if (!m_readFailed)
            qWarning().noquote() << "list page:" << m_readError;
        // Only open() resets m_readFailed, so a failing list warns once however many cells ask for
        // rows.
        m_readFailed = true;
        return -1;
    }
    QList<Page> pages(count);
    for (qsizetype i = 0; i < rows.size(); ++i)
        pages[i / PageRows].append(std::move(rows[i]));
    // A short read holds its last page too (empty when the list ends on a page's edge), so
    // the end of the list is known without reading again.
    const qint64 held = qMin<qint64>(count, rows.size() / PageRows + 1);
    // For example, count 4 with 600 rows gives 600/256+1 = 3 held pages of 256, 256 and 88 rows.
    // With 512 rows there are also 3, the third empty. With 1,024 rows it is min(4, 5) = 4.
    for (qint64 i = 0; i < held; ++i) {
        m_held.insert(first + i, std::move(pages[i]));
        m_recent.removeOne(first + i);
        m_recent.append(first + i);
    }
    while (m_held.size() > MaxHeldPages)
        m_held.remove(m_recent.takeFirst());
    // m_lastRead names the last page stored, so asking for the page right after it keeps the read
    // size doubling in page().
    m_lastRead = first + held - 1;
    return rows.size();
}

void SqlPageModel::grow(qint64 rows)
{
    // A smaller or equal count is ignored, so the row count never shrinks before the next open()
    // or clear().
    if (rows <= m_rows)
        return;
    beginInsertRows({}, m_rows, int(rows - 1));
    m_rows = int(rows);
    endInsertRows();
}

std::optional<qint64> SqlPageModel::position(const QVariant& key) const
{
    return m_pages ? m_pages->position(key) : std::nullopt;
}

bool SqlPageModel::reach(int row)
{
    // Rows already shown need no read; negative rows are refused.
    if (row < m_rows)
        return row >= 0;
    if (m_atEnd)
        return false;
    const qint64 shown = m_rows / PageRows; // the page after the last one shown
    qint64 p = row / PageRows;
    const Page* pg = page(p);
    if (pg && pg->isEmpty() && p > shown) {
        // The list ends before the page of `row`: its last page is found by counting (the
        // list may have shrunk by many pages since `row` was current).
        const std::optional<qint64> rows = m_pages->count();
        // For example, with 512 rows shown and row 5,000 asked for, page 19 comes back empty. A
        // count of 700 gives (700-1)/256 = 2, so page 2 is read and the list grows to 700 rows.
        // max() keeps p from falling before the pages already shown.
        p = rows ? std::max(shown, (*rows - 1) / PageRows) : shown;
        pg = page(p);
    }
    if (!pg) {
        // A failed read ends the list where it stands, so canFetchMore() stops asking.
        m_atEnd = true;
        return false;
    }
    // Growing to the end of page p also adds the rows of any pages between the last shown one and
    // p; data() reads those pages when they are drawn.
    grow(p * PageRows + pg->size());
    m_atEnd = pg->size() < PageRows;
    return row < m_rows;
}

bool SqlPageModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void SqlPageModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid() && !m_atEnd)
        reach(m_rows);
}

QSqlRecord SqlPageModel::record(int row) const
{
    QSqlRecord rec = m_columns;
    // Values are filled in only when the row's page can be had and still holds the row; otherwise
    // the record keeps the columns as m_columns holds them.
    const Page* pg = row >= 0 && row < m_rows ? page(row / PageRows) : nullptr;
    if (pg && row % PageRows < pg->size()) {
        const QVariantList& values = pg->at(row % PageRows);
        for (int c = 0; c < values.size(); ++c)
            rec.setValue(c, values.at(c));
    }
    return rec;
}

int SqlPageModel::heldRowOf(int column, const QVariant& value) const
{
    // Only cached pages are searched, so a match in an unread or evicted page is missed. The hash
    // has no order, so the lowest matching row below m_rows is kept.
    int found = -1;
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it) {
        const qint64 first = it.key() * PageRows;
        for (qint64 r = 0; r < it->size() && first + r < m_rows; ++r) {
            if (it->at(r).value(column) == value && (found < 0 || first + r < found))
                found = int(first + r);
        }
    }
    return found;
}

int SqlPageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int SqlPageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns.count();
}

QVariant SqlPageModel::data(const QModelIndex& item, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !item.isValid() ||
        item.row() >= m_rows || item.column() >= m_columns.count())
        return {};
    // Reading a cell may query the database for its page, with read-ahead when pages are asked for
    // in sequence.
    const Page* pg = page(item.row() / PageRows);
    const int r = item.row() % PageRows;
    if (!pg || r >= pg->size()) // rows another user removed since the list was read
        return {};
    return listCellValue(pg->at(r).value(item.column()), role);
}

QVariant SqlPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.count())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Lookup order: the value set for this role, then for the display role the edit-role value,
    // then for display and user roles the field name.
    const QHash<int, QVariant> set = m_headers.value(section);
    QVariant v = set.value(role);
    if (!v.isValid() && role == Qt::DisplayRole)
        v = set.value(Qt::EditRole);
    if (!v.isValid() && (role == Qt::DisplayRole || role == Qt::UserRole))
        v = m_columns.fieldName(section);
    return v;
}

bool SqlPageModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                 int role)
{
    if (orientation != Qt::Horizontal || section < 0)
        return false;
    // Values are kept per section and role without checking the column count; headerData() answers
    // only for sections within the columns.
    m_headers[section][role] = value;
    emit headerDataChanged(orientation, section, section);
    return true;
}

} // namespace hrm
