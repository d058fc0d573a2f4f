#include "gui/framework/GridView.h"

#include "core/db/Schema.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>

namespace hrm {

QTableView* GridView::makeListView(QWidget* parent, const QString& objectName)
{
    auto* view = new QTableView(parent);
    view->setObjectName(objectName);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    return view;
}

namespace {

// A yes/no column as the clerk reads it.
class YesNoDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        if (!value.isValid() || value.isNull())
            return {};
        const QString text = value.toString().trimmed();
        if (text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0 || text == u"-1")
            return QStringLiteral("是");
        if (text == u"0" || text.compare(u"false", Qt::CaseInsensitive) == 0)
            return QStringLiteral("否");
        return QStyledItemDelegate::displayText(value, locale);
    }
};

} // namespace

GridView::GridView(QTableView* view) : QObject(view), m_view(view)
{
    QHeaderView* header = m_view->horizontalHeader();
    m_view->setSortingEnabled(false); // the owner sorts, in the database
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::DescendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, &GridView::titleClicked);
    attachModel();
}

bool GridView::load(Database& db, const QString& gridKey, QString* error)
{
    m_gridKey = gridKey;
    QList<GridColumnSetting> columns;
    const bool ok = GridColumns::loadVisible(db, gridKey, &columns, error);
    setColumns(columns);
    return ok;
}

void GridView::setColumns(const QList<GridColumnSetting>& columns)
{
    m_columns = columns;
    apply();
}

void GridView::attachModel()
{
    if (m_model == m_view->model())
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = m_view->model();
    if (m_model) {
        // Connected after the header's own, so this runs once the header has rebuilt its
        // sections.
        connect(m_model, &QAbstractItemModel::modelReset, this, &GridView::apply);
        connect(m_model, &QAbstractItemModel::layoutChanged, this, &GridView::apply);
    }
}

int GridView::modelColumn(const QString& field) const
{
    QAbstractItemModel* model = m_view->model();
    if (!model)
        return -1;
    if (const auto* sql = qobject_cast<const QSqlQueryModel*>(model)) {
        const QSqlRecord rec = sql->record();
        for (int i = 0; i < rec.count(); ++i) {
            if (rec.fieldName(i).compare(field, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    // Other models name their columns in the header's user role.
    for (int i = 0; i < model->columnCount(); ++i) {
        if (model->headerData(i, Qt::Horizontal, Qt::UserRole)
                .toString()
                .compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QList<int> GridView::visibleColumnsInOrder() const
{
    QList<int> out;
    const QHeaderView* header = m_view->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            out << logical;
    }
    return out;
}

void GridView::apply()
{
    attachModel();
    QAbstractItemModel* model = m_view->model();
    if (!model)
        return;
    QHeaderView* header = m_view->horizontalHeader();
    const int count = model->columnCount();

    QList<int> shown;
    for (const GridColumnSetting& c : std::as_const(m_columns)) {
        const int i = modelColumn(c.field);
        if (i >= 0 && !shown.contains(i))
            shown << i;
    }
    if (m_columns.isEmpty() || shown.isEmpty()) {
        // Nothing configured: every column under its own name.
        for (int i = 0; i < count; ++i)
            header->setSectionHidden(i, false);
    } else {
        for (int i = 0; i < count; ++i)
            header->setSectionHidden(i, !shown.contains(i));
        for (int v = 0; v < shown.size(); ++v)
            header->moveSection(header->visualIndex(shown.at(v)), v);
        for (const GridColumnSetting& c : std::as_const(m_columns)) {
            const int i = modelColumn(c.field);
            if (i < 0)
                continue;
            if (model->headerData(i, Qt::Horizontal).toString() != c.caption)
                model->setHeaderData(i, Qt::Horizontal, c.caption);
            if (c.width > 0)
                header->resizeSection(i, c.width);
        }
    }
    // Yes/no columns of the table, wherever they stand.
    const TableDef* table = m_table.isEmpty() ? nullptr : schema::findTable(m_table);
    const auto* sql = qobject_cast<const QSqlQueryModel*>(model);
    const QSqlRecord record = sql ? sql->record() : QSqlRecord();
    for (int i = 0; i < count; ++i) {
        const QString field = sql ? record.fieldName(i)
                                  : model->headerData(i, Qt::Horizontal, Qt::UserRole).toString();
        const ColumnDef* column = table ? table->column(field) : nullptr;
        const bool yesNo = column && column->type == ColumnType::Boolean;
        if (yesNo && !m_yesNo)
            m_yesNo = new YesNoDelegate(this);
        if (yesNo || m_view->itemDelegateForColumn(i) == m_yesNo)
            m_view->setItemDelegateForColumn(i, yesNo ? m_yesNo : nullptr);
    }
    showArrow();
}

void GridView::setTable(const QString& table)
{
    m_table = table;
    apply();
}

void GridView::clearSortArrow()
{
    m_sort.clear();
    showArrow();
}

void GridView::showArrow()
{
    QHeaderView* header = m_view->horizontalHeader();
    const int i = m_sort.field().isEmpty() ? -1 : modelColumn(m_sort.field());
    if (i < 0 || m_sort.arrow() == SortCycle::Arrow::None) {
        header->setSortIndicator(-1, Qt::DescendingOrder);
        return;
    }
    // The header draws an ascending indicator as a downward arrow (and descending as an upward
    // one), so the down arrow of a descending sort is asked for as ascending.
    header->setSortIndicator(i, m_sort.arrow() == SortCycle::Arrow::Down ? Qt::AscendingOrder
                                                                         : Qt::DescendingOrder);
}

void GridView::titleClicked(int logicalIndex)
{
    QAbstractItemModel* model = m_view->model();
    QString field;
    if (const auto* sql = qobject_cast<const QSqlQueryModel*>(model))
        field = sql->record().fieldName(logicalIndex);
    else if (model)
        field = model->headerData(logicalIndex, Qt::Horizontal, Qt::UserRole).toString();
    const GridColumnSetting* c = field.isEmpty() ? nullptr : GridColumns::find(m_columns, field);
    if (!c || !c->titleButton) {
        showArrow(); // the header moved its own arrow on the click: put ours back
        return;
    }
    const SortCycle::Arrow arrow = m_sort.click(c->field);
    showArrow();
    emit sortRequested(c->field,
                       arrow == SortCycle::Arrow::Down ? Qt::DescendingOrder : Qt::AscendingOrder);
}

} // namespace hrm
