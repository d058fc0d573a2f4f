#include "gui/framework/RecordBrowser.h"

#include "core/data/RecordWriter.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/SqlPageModel.h"
#include "gui/framework/TTreeUtils.h"
#include "gui/framework/TfrmExport.h"
#include "gui/framework/TfrmGridSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hrm {

namespace {

// The find text is searched a moment after the last keystroke, so typing stays fluent on a
// large table.
constexpr int FindPauseMs = 150;

} // namespace

RecordBrowser::RecordBrowser(const BrowserConfig& config, QWidget* parent)
    : QDialog(parent), m_config(config),
      m_statement(config.selectPart, config.orderPart, !config.hasLeftCaption.isEmpty(),
                  config.hasLeftInverted)
{
    m_statement.setCondition(m_config.condition, m_config.conditionParams);
    if (m_config.findTable.isEmpty())
        m_config.findTable = m_config.table;
    setObjectName(m_config.objectName);
    setWindowTitle(m_config.caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 600);
    buildUi();
}

void RecordBrowser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    openList();
}

void RecordBrowser::openList()
{
    if (m_opened)
        return;
    m_opened = true;
    // Columns first, then the list, then the tree, which fills while the list is in use.
    QString error;
    if (m_config.columns)
        m_gridView->setColumns(m_config.columns());
    else if (!m_gridView->load(dmHRM().conn, m_config.gridKey, &error))
        MessageBox::error(this, error);
    fillFilterBox();
    reload();
    startTree();
}

void RecordBrowser::fillFilterBox()
{
    if (!m_filterBox || m_config.filterBox.itemsSql.isEmpty())
        return;
    Dataset ds(dmHRM().conn);
    ds.setSql(m_config.filterBox.itemsSql);
    if (!ds.open()) {
        MessageBox::error(this, ds.lastError());
        return;
    }
    QStringList items;
    while (ds.next())
        items << ds.value(0).toString();
    const QSignalBlocker quiet(m_filterBox);
    m_filterBox->clear();
    m_filterBox->addItems(items);
    m_filterBox->setCurrentIndex(-1);
}

void RecordBrowser::filterBoxChanged(const QString& text)
{
    // The box's condition replaces the department chosen before.
    m_statement.resetFilter();
    m_statement.setEquals(m_config.filterBox.column, text.trimmed());
    if (m_leftBox)
        m_statement.setLeftTicked(m_leftBox->isChecked());
    reload();
}

RecordBrowser::~RecordBrowser() = default;

QToolButton* RecordBrowser::addTool(const QString& objectName, const QString& text)
{
    auto* b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_tools << b;
    return b;
}

QToolButton* RecordBrowser::addModuleTool(const BrowserTool& tool)
{
    QToolButton* b = addTool(tool.objectName, tool.text);
    if (!tool.menu.isEmpty()) {
        auto* menu = new QMenu(b);
        for (const BrowserMenuEntry& entry : tool.menu) {
            QAction* a = menu->addAction(entry.text);
            a->setObjectName(entry.objectName);
            const auto onClick = entry.onClick;
            if (onClick)
                connect(a, &QAction::triggered, this, [this, onClick] { onClick(*this); });
        }
        b->setMenu(menu);
        // A button with an action of its own shows its menu beside it.
        b->setPopupMode(tool.onClick ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    }
    const auto onClick = tool.onClick;
    if (onClick)
        connect(b, &QToolButton::clicked, this, [this, onClick] { onClick(*this); });
    return b;
}

void RecordBrowser::placeTools()
{
    // Module tools before a named button go in now that every standard button exists.
    for (const BrowserTool& t : std::as_const(m_config.tools)) {
        if (t.place != BrowserTool::Place::Before)
            continue;
        QToolButton* b = addModuleTool(t);
        m_tools.removeOne(b);
        qsizetype at = m_tools.size();
        for (qsizetype i = 0; i < m_tools.size(); ++i) {
            if (m_tools.at(i)->objectName().compare(t.anchor, Qt::CaseInsensitive) == 0)
                at = i;
        }
        m_tools.insert(at, b);
    }
    if (!m_config.toolOrder.isEmpty()) {
        QList<QToolButton*> ordered;
        for (const QString& name : std::as_const(m_config.toolOrder)) {
            for (QToolButton* b : std::as_const(m_tools)) {
                if (b->objectName().compare(name, Qt::CaseInsensitive) == 0 && !ordered.contains(b))
                    ordered << b;
            }
        }
        for (QToolButton* b : std::as_const(m_tools)) {
            if (!ordered.contains(b))
                ordered << b;
        }
        m_tools = ordered;
    }
    for (QToolButton* b : std::as_const(m_tools)) {
        QAction* a = m_toolBar->addWidget(b);
        for (const QString& hidden : std::as_const(m_config.hiddenTools)) {
            if (b->objectName().compare(hidden, Qt::CaseInsensitive) == 0)
                a->setVisible(false);
        }
    }
}

BrowserMenuEntry BrowserMenuEntry::gridSettings(const QString& text)
{
    return {text, [](RecordBrowser& b) { b.gridSettings(); }, QStringLiteral("actGridSettings")};
}

bool DeleteQuestion::ask(QWidget* parent, const QVariantMap& row) const
{
    const QString question = textOf ? textOf(row) : text;
    const int answer = MessageBox::show(parent, icon, question,
                                        caption.isEmpty() ? MessageBox::captionWarning() : caption,
                                        buttons, defaultButton);
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

void RecordBrowser::addBelowList(QWidget* widget)
{
    m_listSplitter->addWidget(widget);
}

QToolButton* RecordBrowser::toolButton(const QString& objectName) const
{
    return findChild<QToolButton*>(objectName);
}

void RecordBrowser::buildUi()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tlbMain"));
    outer->addWidget(m_toolBar);
    const auto addModuleTools = [this](BrowserTool::Place place) {
        for (const BrowserTool& t : std::as_const(m_config.tools)) {
            if (t.place == place)
                addModuleTool(t);
        }
    };

    connect(addTool(QStringLiteral("btnHelp"), QStringLiteral("帮助")), &QToolButton::clicked, this,
            [] {});
    QToolButton* find = nullptr;
    if (m_config.picker) {
        connect(addTool(QStringLiteral("btnSet"), QStringLiteral("表格设置")),
                &QToolButton::clicked, this, &RecordBrowser::gridSettings);
        find = addTool(QStringLiteral("btnFind"), QStringLiteral("查找"));
        connect(addTool(QStringLiteral("btnAllRecord"), QStringLiteral("全部")),
                &QToolButton::clicked, this, &RecordBrowser::showAll);
        addModuleTools(BrowserTool::Place::BeforeNew);
        connect(addTool(QStringLiteral("btnSelect"), QStringLiteral("选中跳转")),
                &QToolButton::clicked, this, &RecordBrowser::choose);
    } else {
        addModuleTools(BrowserTool::Place::BeforeNew);
        connect(addTool(QStringLiteral("btnNew"), QStringLiteral("新增")), &QToolButton::clicked,
                this, &RecordBrowser::addRecord);
        connect(addTool(QStringLiteral("btnModif"), QStringLiteral("修改")), &QToolButton::clicked,
                this, &RecordBrowser::modifyRecord);
        connect(addTool(QStringLiteral("btnDel"), QStringLiteral("删除")), &QToolButton::clicked,
                this, &RecordBrowser::deleteRecord);
        find = addTool(QStringLiteral("btnFind"), QStringLiteral("查找"));
        connect(addTool(QStringLiteral("btnAllRecord"), QStringLiteral("全部")),
                &QToolButton::clicked, this, &RecordBrowser::showAll);
        connect(addTool(QStringLiteral("btnExport"), QStringLiteral("导出")), &QToolButton::clicked,
                this, &RecordBrowser::exportList);
        addTool(QStringLiteral("btnPrint"), QStringLiteral("打印"));
        m_config.hiddenTools << QStringLiteral("btnPrint"); // never shown
        connect(addTool(QStringLiteral("btnSet"), QStringLiteral("表格设置")),
                &QToolButton::clicked, this, &RecordBrowser::gridSettings);
    }
    addModuleTools(BrowserTool::Place::BeforeExit);
    connect(addTool(QStringLiteral("btnExit"), QStringLiteral("退出")), &QToolButton::clicked, this,
            &QDialog::reject);
    find->setCheckable(true);
    placeTools();

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(splitter, 1);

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
        leftLayout->addWidget(new QLabel(QStringLiteral("部门导航"), left));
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
    if (!m_tree) {
        auto* filterRow = new QHBoxLayout;
        makeFilterBox(right, filterRow);
        filterRow->addStretch();
        rightLayout->addLayout(filterRow);
    }

    // The find panel: hidden until "查找" is down.
    QWidget* findPanel;
    if (m_config.picker)
        findPanel = new QGroupBox(QStringLiteral("快速查找栏"), right);
    else
        findPanel = new QWidget(right);
    m_findPanel = findPanel;
    m_findPanel->setObjectName(QStringLiteral("pnlFind"));
    auto* findLayout = new QHBoxLayout(m_findPanel);
    findLayout->setContentsMargins(2, 2, 2, 2);
    findLayout->addWidget(new QLabel(QStringLiteral("查找项目"), m_findPanel));
    m_findField = new QComboBox(m_findPanel);
    m_findField->setObjectName(QStringLiteral("cbbField"));
    m_findField->setEditable(false);
    for (const FindField& f : std::as_const(m_config.findFields))
        m_findField->addItem(f.caption);
    m_findField->setCurrentIndex(m_config.findFields.isEmpty() ? -1 : m_config.firstFindField);
    findLayout->addWidget(m_findField);
    findLayout->addWidget(new QLabel(QStringLiteral("查找数据"), m_findPanel));
    m_findText = new QLineEdit(m_findPanel);
    m_findText->setObjectName(QStringLiteral("edtFindData"));
    findLayout->addWidget(m_findText, 1);
    auto* findButton = new QPushButton(QStringLiteral("查找"), m_findPanel);
    findButton->setObjectName(QStringLiteral("RzbtnFind"));
    findButton->setAutoDefault(false);
    findLayout->addWidget(findButton);
    auto* exFind = new QPushButton(QStringLiteral("高级查询..."), m_findPanel);
    exFind->setObjectName(QStringLiteral("RzbtnExFind"));
    exFind->setVisible(false); // never shown
    findLayout->addWidget(exFind);
    m_findPanel->setVisible(false);
    rightLayout->addWidget(m_findPanel);
    connect(find, &QToolButton::toggled, m_findPanel, &QWidget::setVisible);

    m_findTimer = new QTimer(this);
    m_findTimer->setSingleShot(true);
    m_findTimer->setInterval(FindPauseMs);
    connect(m_findTimer, &QTimer::timeout, this, &RecordBrowser::findContains);
    connect(m_findText, &QLineEdit::textChanged, this, &RecordBrowser::findTextEdited);
    connect(findButton, &QPushButton::clicked, this, &RecordBrowser::findExact);

    m_gridGroup = new QGroupBox(m_config.gridCaption, right);
    auto* gridLayout = new QVBoxLayout(m_gridGroup);
    gridLayout->setContentsMargins(2, 2, 2, 2);
    m_grid = GridView::makeListView(m_gridGroup, m_config.gridName);
    m_model = new SqlPageModel(this);
    m_grid->setModel(m_model);
    m_gridView = new GridView(m_grid);
    gridLayout->addWidget(m_grid);
    m_listSplitter = new QSplitter(Qt::Vertical, right);
    m_listSplitter->setChildrenCollapsible(false);
    m_listSplitter->addWidget(m_gridGroup);
    rightLayout->addWidget(m_listSplitter, 1);
    splitter->addWidget(right);
    splitter->setStretchFactor(splitter->count() - 1, 1);
    if (m_tree)
        splitter->setSizes({180, 720});
    connect(m_gridView, &GridView::sortRequested, this, &RecordBrowser::sortRequested);
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_config.picker)
            choose();
        else
            modifyRecord();
    });

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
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

void RecordBrowser::startTree()
{
    if (m_config.tree == BrowserTree::None)
        return;
    bool ok = false;
    if (m_config.tree == BrowserTree::Custom) {
        ok = createTree();
    } else {
        m_treeUtils = new TTreeUtils(m_tree, QStringLiteral("所有部门"), QStringLiteral("Bmmc"),
                                     QStringLiteral("PID"), QStringLiteral("ID"),
                                     QStringLiteral("dm_bmxx"), dmHRM().conn, this);
        // A selection made by the fill itself is not the user's choice.
        connect(m_treeUtils, &TTreeUtils::fillFinished, this, [this] { m_treeFilling = false; });
        m_treeFilling = true;
        ok = m_treeUtils->isValid() && m_treeUtils->fill();
        if (!ok)
            m_treeFilling = false;
    }
    if (!ok)
        MessageBox::error(this, QStringLiteral("部门导航树创建失败！"));
}

QString RecordBrowser::treeFilter(QTreeWidgetItem* node, QString* error)
{
    if (!m_treeUtils)
        return QStringLiteral("All");
    return m_treeUtils->departmentFilter(node, error);
}

void RecordBrowser::treeSelectionChanged()
{
    if (m_treeFilling || !m_tree)
        return;
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node)
        return;
    QString error;
    const QString filter = treeFilter(node, &error);
    if (filter.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    setDepartmentFilter(filter);
}

bool RecordBrowser::setDepartmentFilter(const QString& filter)
{
    if (!m_statement.setFilter(filter))
        return false;
    if (m_leftBox)
        m_statement.setLeftTicked(m_leftBox->isChecked());
    reload();
    return true;
}

QTabWidget* RecordBrowser::makePages(const QString& objectName, const QString& firstCaption)
{
    auto* splitter = qobject_cast<QSplitter*>(m_listArea->parentWidget());
    if (!splitter)
        return nullptr;
    const QList<int> sizes = splitter->sizes();
    auto* pages = new QTabWidget;
    pages->setObjectName(objectName);
    splitter->insertWidget(splitter->indexOf(m_listArea), pages);
    pages->addTab(m_listArea, firstCaption);
    splitter->setStretchFactor(splitter->indexOf(pages), 1);
    splitter->setSizes(sizes);
    return pages;
}

void RecordBrowser::showAll()
{
    m_statement.resetFilter();
    m_statement.setEquals(m_config.filterBox.column, {});
    if (m_leftBox)
        m_statement.setLeftTicked(m_leftBox->isChecked());
    reload();
}

void RecordBrowser::leftBoxClicked()
{
    showAll();
}

void RecordBrowser::findTextEdited()
{
    if (m_config.findEnabled)
        m_findTimer->start();
}

void RecordBrowser::findContains()
{
    m_findTimer->stop();
    runFind(BrowserStatement::FindMode::Contains);
}

void RecordBrowser::findExact()
{
    m_findTimer->stop();
    runFind(BrowserStatement::FindMode::Exact);
}

void RecordBrowser::runFind(BrowserStatement::FindMode mode)
{
    if (!m_config.findEnabled || m_config.findFields.isEmpty())
        return;
    QString error;
    if (!m_statement.setFind(m_config.findTable, m_config.findFields, m_findField->currentIndex(),
                             m_findText->text(), mode, &error)) {
        MessageBox::error(this, error);
        return;
    }
    reload();
}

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
    editor->setContext(EditorContext::ModuleBrowser);
    // A saved row shows in the list at once and becomes its current row.
    connect(editor, &RecordEditor::saved, this,
            [this](const QVariant& savedKey) { reload(savedKey, currentRow()); });
    editor->exec();
    delete editor;
}

void RecordBrowser::deleteRecord()
{
    if (!m_config.editRight.isEmpty() && !loginInfo().hasRight(m_config.editRight)) {
        showNoRights(this);
        return;
    }
    if (m_model->rowCount() == 0)
        return;
    const int row = currentRow();
    const QVariant key = currentKey();
    if (!confirmDelete())
        return;
    QString error;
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

void RecordBrowser::exportList()
{
    if (m_model->rowCount() == 0)
        return;
    // The dialog fetches the rest of the list itself, with progress.
    TfrmExport::run(this, m_grid, m_config.caption);
}

void RecordBrowser::gridSettings()
{
    if (!m_config.settingsEnabled)
        return;
    TfrmGridSet::run(this, m_config.gridKey);
    // Reloaded however the dialog closed.
    QString error;
    if (!m_gridView->load(dmHRM().conn, m_config.gridKey, &error))
        MessageBox::error(this, error);
}

void RecordBrowser::choose()
{
    if (m_model->rowCount() == 0)
        return;
    m_chosen = currentValues();
    accept();
}

void RecordBrowser::done(int result)
{
    // Closing ends the list's result and any fill still running.
    m_findTimer->stop();
    m_model->clear();
    delete m_treeUtils;
    m_treeUtils = nullptr;
    QDialog::done(result);
}

} // namespace hrm
