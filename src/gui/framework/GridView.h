#pragma once

#include "core/data/GridColumns.h"
#include "core/data/SortCycle.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractItemDelegate;
class QAbstractItemModel;
class QTableView;
class QWidget;

namespace hrm {

class Database;

// Shows a table view's model the way a grid key's settings say: only the configured columns,
// in their order, with their captions and widths. With no configured column every column of
// the model shows under its own name. A click on the title of a title-button column moves the
// sort arrow (none, down, up, down, ...; the other columns lose theirs) and asks for the sort
// through sortRequested; sorting itself is the owner's business, since a lazily fetched list
// is sorted by the database. Settings and the arrow are applied again whenever the model is
// reset or replaced.
class GridView : public QObject
{
    Q_OBJECT
public:
    explicit GridView(QTableView* view);

    // A read-only table view of whole rows, one selected at a time, as every list shows them.
    static QTableView* makeListView(QWidget* parent, const QString& objectName);

    QTableView* view() const { return m_view; }

    // Reads the settings of the key (the visible columns) and applies them.
    bool load(Database& db, const QString& gridKey, QString* error = nullptr);
    void setColumns(const QList<GridColumnSetting>& columns);
    // The table the rows come from: its yes/no columns show "是" and "否", not 1 and 0.
    void setTable(const QString& table);
    const QList<GridColumnSetting>& columns() const { return m_columns; }
    const QString& gridKey() const { return m_gridKey; }

    // The model columns the grid shows, in the order shown (for export).
    QList<int> visibleColumnsInOrder() const;
    // Model column of a field (without regard to case), -1 when the model has none.
    int modelColumn(const QString& field) const;

    const SortCycle& sortCycle() const { return m_sort; }
    void clearSortArrow();

    // Applies columns, captions, widths and the arrow to the current model again.
    void apply();

signals:
    void sortRequested(const QString& field, Qt::SortOrder order);

private:
    void attachModel();
    void titleClicked(int logicalIndex);
    void showArrow();

    QTableView* m_view;
    QPointer<QAbstractItemModel> m_model;
    QString m_gridKey;
    QString m_table;
    QAbstractItemDelegate* m_yesNo = nullptr;
    QList<GridColumnSetting> m_columns;
    SortCycle m_sort;
};

} // namespace hrm
