#pragma once

#include "core/data/ListPages.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QVariantList>

#include <optional>

namespace hrm {

// A list read a page at a time, for lists as long as the archive: the rows on screen are read
// with a statement of their own, so the list can show a row far down without reading the rows
// before it, holds only the pages it used last, and keeps no result open between reads.
//
// The list grows as it is scrolled (canFetchMore/fetchMore) or when a row further down is
// reached; pages read one after another are read several at a time, so reading a whole list
// (an export) costs few statements. Cells show as listCellValue() gives them.
class SqlPageModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int PageRows = 256;

    explicit SqlPageModel(QObject* parent = nullptr);

    // Starts the list over with `columns` and reads its first page. False, with the list left
    // empty and the engine's message in `error`, when that fails.
    bool open(const QSqlRecord& columns, ListPages pages, QString* error);
    void clear();

    // Where the row with key `key` stands in the list; none when the list does not hold it.
    std::optional<qint64> position(const QVariant& key) const;
    // Makes the list show row `row`, reading its page: false when the list ends before it (the
    // list then shows all its rows).
    bool reach(int row);

    QSqlRecord record() const { return m_columns; } // the columns without values
    QSqlRecord record(int row) const;
    // The first row among the pages held whose `column` holds `value`; -1 when none does.
    int heldRowOf(int column, const QVariant& value) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& item, int role = Qt::DisplayRole) const override;
    // Horizontal headers: the column's name (display and user role) unless set.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

private:
    using Page = QList<QVariantList>;
    // Page `index`, read when it is not held; null when the read fails.
    const Page* page(qint64 index) const;
    // Reads `count` pages from page `first` into the held pages; the rows read.
    qint64 read(qint64 first, int count) const;
    void grow(qint64 rows);

    std::optional<ListPages> m_pages;
    QSqlRecord m_columns;
    int m_rows = 0;      // rows the list shows
    bool m_atEnd = true; // no row after m_rows
    QHash<int, QHash<int, QVariant>> m_headers;

    mutable QHash<qint64, Page> m_held;
    mutable QList<qint64> m_recent;    // held pages, the last used last
    mutable qint64 m_lastRead = -1;    // the last page read
    mutable int m_pagesPerRead = 1;    // doubles while pages are read one after another
    mutable bool m_readFailed = false; // reported once, not per cell
    mutable QString m_readError;
};

} // namespace hrm
