/*
 * A read-only list parented by a widget: GridView::makeListView supplies the view, which shows an
 * SqlListModel. Reloads, title sorts and deletes all end in run(), which executes on the HRM
 * connection with the stored parameters and fetches every row. It then makes current the row
 * holding a given key, or else a row number. GridView's title clicks come back as sort requests,
 * and each followed editor reloads the list after every save.
 */
#include "gui/framework/ShortList.h"

#include "core/data/BrowserStatement.h"
#include "core/data/RecordWriter.h"
#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/RecordEditor.h"
#include "gui/framework/SqlListModel.h"

#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

#include <memory>

namespace hrm {

ShortList::ShortList(QWidget* parent, const QString& objectName, const QString& keyColumn)
    : QObject(parent), m_keyColumn(keyColumn)
{
    m_view = GridView::makeListView(parent, objectName);
    m_model = new SqlListModel(this);
    m_view->setModel(m_model);
    // GridView wraps the view and emits sortRequested when a title is clicked.
    m_gridView = new GridView(m_view);
    connect(m_gridView, &GridView::sortRequested, this,
            [this](const QString& field, Qt::SortOrder order) { sort(field, order); });
}

void ShortList::setStatement(const QString& jetSql, const QVariantMap& params)
{
    m_sql = jetSql;
    m_params = params;
}

QWidget* ShortList::window() const
{
    return m_view->window();
}

bool ShortList::reload(const QVariant& key, int row)
{
    return run(m_sql, key, row);
}

bool ShortList::sort(const QString& field, Qt::SortOrder order)
{
    // The column comes from the rows listed, never from the user's text.
    const QSqlRecord rec = m_model->record();
    // The field is pasted into SQL, so it must be a plain identifier and a column of the current
    // result.
    if (!isPlainIdentifier(field) || rec.indexOf(field) < 0)
        return false;
    // Wraps the statement as a subquery: "select * from (select * from t) sorted order by name
    // DESC".
    const QString sorted = QStringLiteral("select * from (") + m_sql +
                           QStringLiteral(") sorted order by ") + field +
                           (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    // The current key keeps the same record current after sorting; -1 falls back to the current
    // row number.
    return run(sorted, currentKey(), -1);
}

bool ShortList::run(const QString& sql, const QVariant& key, int row)
{
    // The row is read before the model's query is replaced.
    if (row < 0)
        row = qMax(currentRow(), 0);
    Dataset ds(dmHRM().conn);
    ds.setSql(sql);
    ds.bindAll(m_params);
    if (!ds.open()) {
        // The model is cleared on failure, so the list shows empty instead of stale rows.
        m_model->clear();
        MessageBox::error(window(), ds.lastError());
        return false;
    }
    m_model->setQuery(ds.takeQuery());
    while (m_model->canFetchMore())
        m_model->fetchMore(); // a short list
    if (m_model->rowCount() == 0)
        return true;
    // Clamped to the last row: row 7 asked of 5 rows gives row 4.
    int current = qMin(row, m_model->rowCount() - 1);
    const int keyColumn = m_model->record().indexOf(m_keyColumn);
    // A matching key overrides the row number; the search is skipped without a key or when the key
    // column is not in the result.
    for (int r = 0; key.isValid() && keyColumn >= 0 && r < m_model->rowCount(); ++r) {
        if (m_model->index(r, keyColumn).data() == key) {
            current = r;
            break;
        }
    }
    // The current cell sits in the first visible column; value(0) gives column 0 when none is
    // listed.
    m_view->setCurrentIndex(m_model->index(current, m_gridView->visibleColumnsInOrder().value(0)));
    return true;
}

void ShortList::clear()
{
    m_model->clear();
}

int ShortList::rowCount() const
{
    return m_model->rowCount();
}

int ShortList::currentRow() const
{
    if (m_model->rowCount() == 0)
        return -1;
    // With rows but no current index the first row counts as current.
    return qMax(m_view->currentIndex().row(), 0);
}

QVariant ShortList::currentKey() const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : m_model->record(row).value(m_keyColumn);
}

QVariant ShortList::currentValue(int column) const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : m_model->record(row).value(column);
}

void ShortList::follow(RecordEditor* editor)
{
    connect(editor, &RecordEditor::saved, this, [this](const QVariant& key) { reload(key); });
}

void ShortList::edit(RecordEditor* editor)
{
    // The editor is deleted once exec() returns.
    std::unique_ptr<RecordEditor> owned(editor);
    follow(editor);
    editor->exec();
}

bool ShortList::removeCurrent(const QString& table)
{
    QString error;
    if (!RecordWriter::remove(dmHRM().conn, table, currentKey(), &error)) {
        MessageBox::error(window(), error);
        return false;
    }
    // No key, so the same row number becomes current: the row after the deleted one, or the new
    // last row.
    reload({}, currentRow());
    return true;
}

} // namespace hrm
