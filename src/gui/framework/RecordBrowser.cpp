/*
 * Builds and runs a record browser dialog. The constructor copies the configuration, sets the
 * statement's fixed condition and lays out the tool bar, the optional tree and filter box, the
 * find panel, the grid group and the status bar. On its first showing the dialog opens the list:
 * it loads the columns, fills the filter box, reloads and starts the tree. Add and change go
 * through openEditor, and delete goes through confirmDelete and deleteRow; a subclass may replace
 * any of the three. A save or a delete ends in a reload, and done tears down the list state before
 * the dialog closes.
 */
#include "gui/framework/RecordBrowser.h"

#include "core/data/RecordWriter.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/SqlPageModel.h"
#include "gui/framework/TTreeUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hrm {

RecordBrowser::RecordBrowser(const BrowserConfig& config, QWidget* parent)
    : QDialog(parent), m_config(config),
      m_statement(config.selectPart, config.orderPart, !config.hasLeftCaption.isEmpty(),
                  config.hasLeftInverted)
{
    // Set before openList's first reload, so even the first list is narrowed by it.
    m_statement.setCondition(m_config.condition, m_config.conditionParams);
    // runFind reads findTable, so an empty value falls back to the listed table.
    if (m_config.findTable.isEmpty())
        m_config.findTable = m_config.table;
    setObjectName(m_config.objectName);
    setWindowTitle(m_config.caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 600);
    // buildUi reads picker, tree, filterBox and other config fields, so it runs only after the
    // config is final.
    buildUi();
}

RecordBrowser::~RecordBrowser() = default;

void RecordBrowser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent fires on every showing; the m_opened guard in openList makes only the first one
    // open the list.
    openList();
}

void RecordBrowser::openList()
{
    // The guard lets a module call openList in its constructor without the later show opening the
    // list a second time.
    if (m_opened)
        return;
    m_opened = true;
    // Columns first, then the list, then the tree, which fills while the list is in use.
    QString error;
    // Columns made in code win over the grid key. A failed load is reported, but the list still
    // opens.
    if (m_config.columns)
        m_gridView->setColumns(m_config.columns());
    else if (!m_gridView->load(dmHRM().conn, m_config.gridKey, &error))
        MessageBox::error(this, error);
    fillFilterBox();
    // Default arguments: no key, row 0 becomes current.
    reload();
    startTree();
}

void RecordBrowser::buildUi()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QToolButton* find = buildToolBar(outer);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(splitter, 1);

    // Shared by both layouts, so the box goes above the tree or, without one, into its own row.
    // With an empty objectName it creates nothing and m_filterBox stays null, which runFind tests.
    const auto makeFilterBox = [this](QWidget* parent, QBoxLayout* layout) {
        const BrowserConfig::FilterBox& f = m_config.filterBox;
        if (f.objectName.isEmpty())
            return;
        layout->addWidget(new QLabel(f.label, parent));
        m_filterBox = new QComboBox(parent);
        m_filterBox->setObjectName(f.objectName);
        m_filterBox->setEditable(true);
        m_filterBox->setInsertPolicy(QComboBox::NoInsert);
        layout->addWidget(m_filterBox);
        connect(m_filterBox, &QComboBox::currentTextChanged, this,
                &RecordBrowser::filterBoxChanged);
    };

    if (m_config.tree != BrowserTree::None) {
        auto* left = new QWidget(splitter);
        auto* leftLayout = new QVBoxLayout(left);
        leftLayout->setContentsMargins(2, 2, 2, 2);
        makeFilterBox(left, leftLayout);
        auto* treeLabel = new QLabel(m_config.treeCaption, left);
        treeLabel->setObjectName(QStringLiteral("lblTree"));
        leftLayout->addWidget(treeLabel);
        m_tree = new QTreeWidget(left);
        m_tree->setObjectName(QStringLiteral("tvBM"));
        m_tree->setHeaderHidden(true);
        m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        leftLayout->addWidget(m_tree);
        splitter->addWidget(left);
        connect(m_tree, &QTreeWidget::currentItemChanged, this,
                &RecordBrowser::treeSelectionChanged);
    }

    auto* right = new QWidget(splitter);
    m_listArea = right;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(2, 2, 2, 2);
    // No tree, so the filter box gets a row of its own, pushed left by a stretch.
    if (!m_tree) {
        auto* filterRow = new QHBoxLayout;
        makeFilterBox(right, filterRow);
        filterRow->addStretch();
        rightLayout->addLayout(filterRow);
    }

    buildFindPanel(right, rightLayout, find);

    m_gridGroup = new QGroupBox(m_config.gridCaption, right);
    auto* gridLayout = new QVBoxLayout(m_gridGroup);
    gridLayout->setContentsMargins(2, 2, 2, 2);
    m_grid = GridView::makeListView(m_gridGroup, m_config.gridName);
    m_model = new SqlPageModel(this);
    m_grid->setModel(m_model);
    m_gridView = new GridView(m_grid);
    m_gridView->setTable(m_config.table);
    gridLayout->addWidget(m_grid);
    // The vertical splitter lets addBelowList add widgets that share the height with the grid.
    // Non-collapsible children keep either side from being dragged to nothing.
    m_listSplitter = new QSplitter(Qt::Vertical, right);
    m_listSplitter->setChildrenCollapsible(false);
    m_listSplitter->addWidget(m_gridGroup);
    rightLayout->addWidget(m_listSplitter, 1);
    splitter->addWidget(right);
    // The last widget, the right pane, takes any extra width. With a tree, 180 plus 720 matches
    // the 900 width set in the constructor.
    splitter->setStretchFactor(splitter->count() - 1, 1);
    if (m_tree)
        splitter->setSizes({180, 720});
    connect(m_gridView, &GridView::sortRequested, this, &RecordBrowser::sortRequested);
    // In a picker a double-click chooses and closes; otherwise it opens the editor on the current
    // row.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_config.picker)
            choose();
        else
            modifyRecord();
    });

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    // Same test as the statement's third constructor argument, so the box exists exactly when the
    // statement knows a has-left filter.
    if (!m_config.hasLeftCaption.isEmpty()) {
        m_leftBox = new QCheckBox(m_config.hasLeftCaption, status);
        m_leftBox->setObjectName(QStringLiteral("chkLzFlag"));
        status->addWidget(m_leftBox);
        connect(m_leftBox, &QCheckBox::clicked, this, &RecordBrowser::leftBoxClicked);
    }
    m_hint = new QLabel(m_config.hint, status);
    m_hint->setObjectName(QStringLiteral("stspn1"));
    status->addWidget(m_hint, 1);
    outer->addWidget(status);
}

void RecordBrowser::addBelowList(QWidget* widget)
{
    // m_listSplitter is built in the constructor, so a module's constructor can already call this.
    m_listSplitter->addWidget(widget);
}

QTabWidget* RecordBrowser::makePages(const QString& objectName, const QString& firstCaption)
{
    // On a second call the list area sits inside a tab page, not the splitter, so the cast fails
    // and null is returned.
    auto* splitter = qobject_cast<QSplitter*>(m_listArea->parentWidget());
    if (!splitter)
        return nullptr;
    // Sizes are saved before the tab widget takes the list area's place and restored after, so the
    // tree keeps its width.
    const QList<int> sizes = splitter->sizes();
    auto* pages = new QTabWidget;
    pages->setObjectName(objectName);
    splitter->insertWidget(splitter->indexOf(m_listArea), pages);
    pages->addTab(m_listArea, firstCaption);
    splitter->setStretchFactor(splitter->indexOf(pages), 1);
    splitter->setSizes(sizes);
    return pages;
}

void RecordBrowser::addRecord()
{
    openEditor(EditorMode::New, {});
}

void RecordBrowser::modifyRecord()
{
    if (m_model->rowCount() == 0)
        return;
    openEditor(EditorMode::Edit, currentKey());
}

void RecordBrowser::openEditor(EditorMode mode, const QVariant& key)
{
    if (!m_config.editor)
        return;
    RecordEditor* editor = m_config.editor(this);
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    editor->setMode(mode, key);
    // The reload passes currentRow() as the fallback when the saved key can't be selected.
    editor->setContext(EditorContext::ModuleBrowser);
    // A saved row shows in the list at once and becomes its current row.
    connect(editor, &RecordEditor::saved, this,
            [this](const QVariant& savedKey) { reload(savedKey, currentRow()); });
    editor->exec();
    delete editor;
}

void RecordBrowser::deleteRecord()
{
    // Rights come first, before emptiness or the question. An empty editRight means no check.
    if (!m_config.editRight.isEmpty() && !loginInfo().hasRight(m_config.editRight)) {
        showNoRights(this);
        return;
    }
    if (m_model->rowCount() == 0)
        return;
    // Row and key are taken before the question. The reload after the delete makes the same
    // position current: deleting row 9 of 10 reloads with 9, which run clamps to 8.
    const int row = currentRow();
    const QVariant key = currentKey();
    if (!confirmDelete())
        return;
    QString error;
    // An invalid key, with the table not in the schema, gets its own message, since deleteRow
    // never ran and left no error.
    if (!key.isValid() || !deleteRow(key, &error)) {
        MessageBox::error(this, error.isEmpty() ? QStringLiteral("无法确定要删除的记录") : error);
        return;
    }
    reload({}, row);
}

bool RecordBrowser::confirmDelete()
{
    return m_config.deleteQuestion.ask(this, currentValues());
}

bool RecordBrowser::deleteRow(const QVariant& key, QString* error)
{
    return RecordWriter::remove(dmHRM().conn, m_config.table, key, error);
}

bool DeleteQuestion::ask(QWidget* parent, const QVariantMap& row) const
{
    // textOf, when set, replaces the fixed text.
    const QString question = textOf ? textOf(row) : text;
    const int answer = MessageBox::show(parent, icon, question,
                                        caption.isEmpty() ? MessageBox::captionWarning() : caption,
                                        buttons, defaultButton);
    // Ok and Yes both count, so both the default Ok/Cancel buttons and yesNo's buttons work.
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

void RecordBrowser::choose()
{
    if (m_model->rowCount() == 0)
        return;
    // The row is copied before accept, because done then clears the model.
    m_chosen = currentValues();
    accept();
}

void RecordBrowser::done(int result)
{
    // Closing ends the list's result and any fill still running.
    m_findTimer->stop();
    m_model->clear();
    // Nulled, so treeUtils() returns null after closing.
    delete m_treeUtils;
    m_treeUtils = nullptr;
    QDialog::done(result);
}

} // namespace hrm
