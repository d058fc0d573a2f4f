/*
 * Shows wage account sets (gz_Zt) and their items (gz_Ztxm) in two read-only grids side by side,
 * under a toolbar of menu buttons and a status-bar hint. Changing the current row of the set grid
 * reloads the item grid for that set's ID, which openItems also keeps in m_ztID. The item grid
 * shows every stored column except the table's key column from the schema, titled by field name.
 */
#include "gui/wages/TfrmZtgl.h"

#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"
#include "gui/framework/MessageBox.h"

#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace hrm {

namespace {

// Builds a text-under-icon toolbar button. With entries, it gets a menu that opens on any click,
// and an empty entry becomes a separator, as between 删除工资项目 and 工资项目扩展.
QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& caption,
                        QStyle::StandardPixmap icon, const QStringList& entries = {})
{
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(bar->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    if (!entries.isEmpty()) {
        auto* menu = new QMenu(button);
        for (const QString& entry : entries) {
            if (entry.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(entry);
        }
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
    }
    bar->addWidget(button);
    return button;
}

// The grid only displays: no editing, single whole-row selection and rows 22 pixels high.
QTableView* grid(QWidget* parent, const QString& name, QStandardItemModel* model)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(22);
    return view;
}

// Returns the key column the schema names for the table, or an empty string when the schema has no
// such table.
QString keyOf(const QString& table)
{
    const TableDef* def = schema::findTable(table);
    return def ? def->key : QString();
}

} // namespace

// m_ztID starts as "01", the set whose items load before any row is selected.
TfrmZtgl::TfrmZtgl(Database& db, QWidget* parent)
    : QDialog(parent, Qt::Window), m_db(db), m_ztID(QStringLiteral("01")),
      m_sets(new QStandardItemModel(this)), m_items(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("frmZtgl"));
    setWindowTitle(QStringLiteral("工资帐套管理"));
    resize(760, 480);

    tlbMain = new QToolBar(this);
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    btnZtwh = toolButton(tlbMain, QStringLiteral("btnZtwh"), QStringLiteral("工资帐套维护"),
                         QStyle::SP_FileDialogListView,
                         {QStringLiteral("新建工资帐套"), QStringLiteral("修改工资帐套"),
                          QStringLiteral("复制工资帐套"), QStringLiteral("删除工资帐套")});
    btnXmwh =
        toolButton(tlbMain, QStringLiteral("btnXmwh"), QStringLiteral("工资项目维护"),
                   QStyle::SP_FileDialogDetailedView,
                   {QStringLiteral("新增工资项目"), QStringLiteral("修改工资项目"),
                    QStringLiteral("删除工资项目"), QString(), QStringLiteral("工资项目扩展")});
    btnGzbjk = toolButton(tlbMain, QStringLiteral("btnGzbjk"), QStringLiteral("工资表接口"),
                          QStyle::SP_DriveNetIcon);
    tlbMain->addSeparator();
    // Leaving is by the close box; the button has no action yet, like the others.
    btnExit = toolButton(tlbMain, QStringLiteral("btnExit"), QStringLiteral("退出"),
                         QStyle::SP_DialogCloseButton);

    grdGzzt = grid(this, QStringLiteral("grdGzzt"), m_sets);
    grdGzxm = grid(this, QStringLiteral("grdGzxm"), m_items);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(grdGzzt);
    splitter->addWidget(grdGzxm);
    // The item grid takes any extra width; the initial split of 230 and 530 pixels adds up to the
    // 760-pixel window width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 530});

    stbHint = new QStatusBar(this);
    stbHint->setObjectName(QStringLiteral("stbHint"));
    stbHint->setSizeGripEnabled(false);
    stbHint->showMessage(hintText());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tlbMain);
    layout->addWidget(splitter, 1);
    layout->addWidget(stbHint);

    // The sets load first and the items then load for "01". Selecting row 0 afterwards fires the
    // row-change handler, which reloads the items for the first set's own ID.
    openAccountSets();
    openItems(m_ztID);
    connect(grdGzzt->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Column 0 holds the set's ztID, which becomes the item query's parameter.
                if (current.isValid())
                    openItems(m_sets->item(current.row(), 0)->text());
            });
    // When there are no sets, no row is selected and the items for "01" stay on show.
    if (m_sets->rowCount() > 0)
        grdGzzt->setCurrentIndex(m_sets->index(0, 0));
}

void TfrmZtgl::run(QWidget* parent)
{
    // Runs modally on the dmHRM connection; the window is destroyed when the dialog closes.
    TfrmZtgl window(dmHRM().conn, parent);
    window.exec();
}

void TfrmZtgl::openAccountSets()
{
    // clear() also drops the header labels, so they are set again on each load; the widths apply
    // to the two columns those labels create.
    m_sets->clear();
    m_sets->setHorizontalHeaderLabels({QStringLiteral("帐套编号"), QStringLiteral("帐套名称")});
    grdGzzt->setColumnWidth(0, 60);
    grdGzzt->setColumnWidth(1, 130);

    Dataset ds(m_db, QStringLiteral("qryGzzt"));
    ds.setSql(QStringLiteral("select * from gz_Zt"));
    if (!ds.open()) {
        MessageBox::error(this, ds.lastError());
        return;
    }
    // Each set becomes one row: its ztID and ztmc as text.
    while (ds.next()) {
        auto* id = new QStandardItem(ds.value(QStringLiteral("ztID")).toString());
        auto* name = new QStandardItem(ds.value(QStringLiteral("ztmc")).toString());
        m_sets->appendRow({id, name});
    }
}

void TfrmZtgl::openItems(const QString& ztID)
{
    // m_ztID changes even when the query below fails, and the old items are cleared first, so an
    // error leaves the grid empty.
    m_ztID = ztID;
    m_items->clear();

    Dataset ds(m_db, QStringLiteral("qryGzxm"));
    ds.setSql(QStringLiteral("select * from gz_Ztxm where ztID=:ztID"));
    ds.bind(QStringLiteral("ztID"), ztID);
    if (!ds.open()) {
        MessageBox::error(this, ds.lastError());
        return;
    }
    // Every column as stored, titled with its name; the row key is the program's own.
    const QSqlRecord record = ds.record();
    const QString key = keyOf(QStringLiteral("gz_Ztxm"));
    // shown maps each model column to its record column. For example, with four columns of which
    // the second is the key, shown is 0, 2, 3 and each row gets three cells.
    QList<int> shown;
    QStringList titles;
    for (int i = 0; i < record.count(); ++i) {
        if (record.fieldName(i).compare(key, Qt::CaseInsensitive) == 0)
            continue;
        shown.append(i);
        titles.append(record.fieldName(i));
    }
    m_items->setHorizontalHeaderLabels(titles);
    while (ds.next()) {
        QList<QStandardItem*> row;
        for (int i : std::as_const(shown))
            row.append(new QStandardItem(ds.value(i).toString()));
        m_items->appendRow(row);
    }
}

} // namespace hrm
