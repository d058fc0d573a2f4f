#include "gui/framework/TfrmGridSet.h"

#include "core/db/Database.h"
#include "core/db/TdmHRM.h"
#include "gui/framework/MessageBox.h"

#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// Widths in pixels: a spin box instead of free text.
class WidthDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* spin = new QSpinBox(parent);
        spin->setRange(0, 2000);
        spin->setFrame(false);
        return spin;
    }
};

QTableWidgetItem* readOnlyItem(const QVariant& value)
{
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, value);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem* checkItem(bool checked)
{
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& text)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

} // namespace

TfrmGridSet::TfrmGridSet(Database& db, const QString& gridKey, QWidget* parent)
    : QDialog(parent), m_db(db), m_gridKey(gridKey)
{
    setObjectName(u"frmGridSet"_s);
    setWindowTitle(u"表格项目设置"_s);
    resize(460, 480);

    auto* bar = new QToolBar(this);
    bar->setObjectName(u"tlbGridSet"_s);
    toolButton(bar, u"btnHelp"_s, u"帮 助"_s);
    QToolButton* saveButton = toolButton(bar, u"btnSave"_s, u"保 存"_s);
    QToolButton* closeButton = toolButton(bar, u"btnClose"_s, u"关 闭"_s);

    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(u"grdGridSet"_s);
    m_grid->setHorizontalHeaderLabels(
        {u"序号"_s, u"表格项目"_s, u"可见否"_s, u"显示宽度"_s, u"排序项"_s});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->setItemDelegateForColumn(ColWidth, new WidthDelegate(m_grid));
    m_grid->horizontalHeader()->setSectionResizeMode(ColShowName, QHeaderView::Stretch);
    m_grid->setColumnWidth(ColOrder, 50);
    m_grid->setColumnWidth(ColShowFlag, 60);
    m_grid->setColumnWidth(ColWidth, 80);
    m_grid->setColumnWidth(ColTitleButton, 60);

    m_empty = new QLabel(this);
    m_empty->setObjectName(u"lblEmpty"_s);
    m_empty->setWordWrap(true);
    m_empty->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(m_empty);
    layout->addWidget(m_grid, 1);

    // A row the user leaves is written at once; a change made while another row is current
    // (a check box ticked in passing) likewise.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                if (previousRow >= 0 && previousRow != row && !m_saving && !m_closed)
                    writeRow(previousRow);
            });
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_loading || m_saving || m_closed)
            return;
        if (item->row() != m_grid->currentRow())
            writeRow(item->row());
    });
    connect(saveButton, &QToolButton::clicked, this, &TfrmGridSet::save);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);

    load();
}

void TfrmGridSet::load()
{
    QString error;
    if (!GridColumns::loadAll(m_db, m_gridKey, &m_stored, &error)) {
        m_stored.clear();
        MessageBox::error(this, error);
    }
    m_loading = true;
    m_grid->setRowCount(int(m_stored.size()));
    for (int r = 0; r < m_stored.size(); ++r)
        fillRow(r, m_stored.at(r));
    m_loading = false;
    if (m_stored.isEmpty()) {
        m_empty->setText(u"表格“%1”没有可设置的项目，表格将显示数据的全部字段。"_s.arg(m_gridKey));
        m_empty->show();
    } else {
        m_grid->setCurrentCell(0, ColShowFlag);
    }
}

void TfrmGridSet::fillRow(int row, const GridColumnSetting& s)
{
    m_grid->setItem(row, ColOrder, readOnlyItem(s.order));
    m_grid->setItem(row, ColShowName, readOnlyItem(s.caption));
    m_grid->setItem(row, ColShowFlag, checkItem(s.visible));
    auto* width = new QTableWidgetItem;
    width->setData(Qt::EditRole, s.width);
    width->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    m_grid->setItem(row, ColWidth, width);
    m_grid->setItem(row, ColTitleButton, checkItem(s.titleButton));
}

GridColumnSetting TfrmGridSet::edited(int row) const
{
    GridColumnSetting s = m_stored.at(row);
    s.visible = m_grid->item(row, ColShowFlag)->checkState() == Qt::Checked;
    s.width = m_grid->item(row, ColWidth)->data(Qt::EditRole).toInt();
    s.titleButton = m_grid->item(row, ColTitleButton)->checkState() == Qt::Checked;
    return s;
}

bool TfrmGridSet::isDirty(int row) const
{
    const GridColumnSetting now = edited(row);
    const GridColumnSetting& was = m_stored.at(row);
    return now.visible != was.visible || now.width != was.width ||
           now.titleButton != was.titleButton;
}

bool TfrmGridSet::writeRow(int row)
{
    if (row < 0 || row >= m_stored.size() || !isDirty(row))
        return true;
    const GridColumnSetting s = edited(row);
    QString error;
    if (!GridColumns::saveEditable(m_db, s, &error)) {
        MessageBox::error(this, error); // the change stays, "保 存" tries it again
        return false;
    }
    m_stored[row] = s;
    m_changed = true;
    return true;
}

void TfrmGridSet::save()
{
    // Moving off the current cell commits an open editor; nothing is written on the way.
    m_saving = true;
    m_grid->setCurrentIndex(QModelIndex());
    m_saving = false;

    QList<int> dirty;
    for (int r = 0; r < m_stored.size(); ++r) {
        if (isDirty(r))
            dirty << r;
    }
    if (!dirty.isEmpty()) {
        QString error;
        Transaction t(m_db);
        bool ok = t.started();
        error = t.error();
        for (int r : std::as_const(dirty)) {
            if (!ok)
                break;
            ok = GridColumns::saveEditable(m_db, edited(r), &error);
        }
        if (ok)
            ok = t.commit(&error);
        if (!ok) {
            MessageBox::error(this, error);
            return;
        }
        for (int r : std::as_const(dirty))
            m_stored[r] = edited(r);
        m_changed = true;
    }
    accept();
}

void TfrmGridSet::done(int result)
{
    // From here on nothing is written: an open editor that commits as the window hides
    // belongs to the change being dropped.
    m_closed = true;
    QDialog::done(result);
}

bool TfrmGridSet::run(QWidget* parent, Database& db, const QString& gridKey)
{
    TfrmGridSet dlg(db, gridKey, parent);
    dlg.exec();
    return dlg.changed();
}

bool TfrmGridSet::run(QWidget* parent, const QString& gridKey)
{
    return run(parent, dmHRM().conn, gridKey);
}

} // namespace hrm
