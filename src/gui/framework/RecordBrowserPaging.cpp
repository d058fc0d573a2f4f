#include "gui/framework/RecordBrowser.h"

#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/SqlPageModel.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

namespace hrm {

void RecordBrowser::sortRequested(const QString& field, Qt::SortOrder order)
{
    QStringList columns;
    const QSqlRecord rec = m_model->record();
    for (int i = 0; i < rec.count(); ++i)
        columns << rec.fieldName(i);
    if (!m_statement.setSort(field, order == Qt::DescendingOrder, columns))
        return;
    // The first row becomes current: following the old one could fetch the whole list.
    run({}, 0);
}

bool RecordBrowser::reload(const QVariant& currentKey, int currentRow)
{
    // Any reload but a sort forgets the sort; the arrow stays as it is.
    m_statement.clearSort();
    return run(currentKey, currentRow);
}

bool RecordBrowser::run(const QVariant& key, int row)
{
    QString error;
    const TableDef* def = schema::findTable(m_config.table);
    QSqlRecord columns;
    // The pages keep the statement the list was opened with.
    std::optional<ListPages> pages =
        ListPages::open(dmHRM().conn, m_statement, def ? def->key : QString(), &columns, &error);
    const bool opened = pages && m_model->open(columns, std::move(*pages), &error);
    if (!opened) {
        m_model->clear();
        MessageBox::error(this, error);
        reloaded();
        return false;
    }
    if (!(key.isValid() && selectKey(key)) && m_model->rowCount() > 0) {
        m_model->reach(row);
        const int r = qBound(0, row, m_model->rowCount() - 1);
        m_grid->setCurrentIndex(m_model->index(r, m_gridView->visibleColumnsInOrder().value(0)));
    }
    reloaded();
    return true;
}

int RecordBrowser::keyColumn() const
{
    const TableDef* def = schema::findTable(m_config.table);
    return def ? m_model->record().indexOf(def->key) : -1;
}

int RecordBrowser::rowCount() const
{
    return m_model->rowCount();
}

int RecordBrowser::currentRow() const
{
    if (m_model->rowCount() == 0)
        return -1;
    const int r = m_grid->currentIndex().row();
    return r < 0 ? 0 : r; // the list always has a current row while it is not empty
}

QVariant RecordBrowser::currentKey() const
{
    const int r = currentRow();
    const int k = keyColumn();
    if (r < 0 || k < 0)
        return {};
    return m_model->record(r).value(k);
}

QVariantMap RecordBrowser::currentValues() const
{
    QVariantMap out;
    const int r = currentRow();
    if (r < 0)
        return out;
    const QSqlRecord rec = m_model->record(r);
    for (int i = 0; i < rec.count(); ++i)
        out.insert(rec.fieldName(i), rec.value(i));
    return out;
}

QVariantList RecordBrowser::selectedKeys() const
{
    QVariantList keys;
    const int k = keyColumn();
    if (k < 0)
        return keys;
    QList<int> rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    for (int r : std::as_const(rows))
        keys << m_model->record(r).value(k);
    if (keys.isEmpty() && currentKey().isValid())
        keys << currentKey();
    return keys;
}

bool RecordBrowser::selectKey(const QVariant& key)
{
    const int k = keyColumn();
    if (k < 0 || !key.isValid())
        return false;
    int row = m_model->heldRowOf(k, key);
    if (row < 0) {
        // Looked up in the list's statement: the rows before it are not read, and a row the
        // list no longer holds (an edit moved it out of the filter or the find) is not
        // searched for.
        const std::optional<qint64> position = m_model->position(key);
        if (!position || !m_model->reach(int(*position)))
            return false;
        row = int(*position);
    }
    m_grid->setCurrentIndex(m_model->index(row, m_gridView->visibleColumnsInOrder().value(0)));
    m_grid->scrollTo(m_grid->currentIndex());
    return true;
}

bool RecordBrowser::moveCurrent(int delta)
{
    const int from = currentRow();
    if (from < 0)
        return false;
    const int to = from + delta;
    if (!m_model->reach(to))
        return false;
    const int column = qMax(m_grid->currentIndex().column(), 0);
    m_grid->setCurrentIndex(m_model->index(to, column));
    m_grid->scrollTo(m_grid->currentIndex());
    return true;
}

} // namespace hrm
