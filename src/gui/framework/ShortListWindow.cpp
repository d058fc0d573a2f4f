/*
 * Builds a short-list dialog from a ShortListConfig: an optional tool bar with a status bar, then
 * a splitter holding the list's grid, inside a group box when one is named. The buttons are
 * created from the config's names and wired to slots by lower-cased name. Adding and changing go
 * through createEditor, which checks the right, gets an editor from makeEditor, sets its mode and
 * makes the list follow its saves; openEditor then shows it and deletes it. Deleting asks the
 * config's question with the current row's values first.
 */
#include "gui/framework/ShortListWindow.h"

#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/GridView.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/PrintPreview.h"
#include "gui/framework/ShortList.h"
#include "gui/framework/TfrmExport.h"
#include "print/ListDocument.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace hrm {

namespace {

// An unknown table gives an empty key column, so reloads never find rows by key.
QString keyOf(const QString& table)
{
    const TableDef* def = schema::findTable(table);
    return def ? def->key : QString();
}

QString textOf(const QString& button)
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("btnhelp"), QStringLiteral("帮助")},
        {QStringLiteral("btnnew"), QStringLiteral("新增")},
        {QStringLiteral("btnmodif"), QStringLiteral("修改")},
        {QStringLiteral("btndel"), QStringLiteral("删除")},
        {QStringLiteral("btnexport"), QStringLiteral("导出")},
        {QStringLiteral("btnprint"), QStringLiteral("打印")},
        {QStringLiteral("btnsx"), QStringLiteral("刷新")},
        {QStringLiteral("btnexit"), QStringLiteral("退出")}};
    // Lookup ignores case; an unknown button name gets empty text.
    return texts.value(button.toLower());
}

} // namespace

ShortListWindow::ShortListWindow(const ShortListConfig& config, QWidget* parent)
    : QDialog(parent), m_config(config)
{
    setObjectName(config.objectName);
    setWindowTitle(config.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(config.size);

    auto* outer = new QVBoxLayout(this);
    QToolBar* toolBar = nullptr;
    if (config.toolBar) {
        // With a tool bar, the layout has no margins or spacing.
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        toolBar = new QToolBar(this);
        outer->addWidget(toolBar);
    }

    m_splitter = new QSplitter(Qt::Horizontal, this);
    QWidget* listParent = m_splitter;
    if (!config.groupCaption.isEmpty()) {
        auto* group = new QGroupBox(config.groupCaption, m_splitter);
        new QVBoxLayout(group);
        listParent = group;
    }
    m_list = new ShortList(listParent, config.gridName);
    if (listParent != m_splitter) {
        listParent->layout()->addWidget(m_list->view());
        m_splitter->addWidget(listParent);
    } else {
        m_splitter->addWidget(m_list->view());
    }
    m_splitter->setStretchFactor(0, 1);
    outer->addWidget(m_splitter, 1);

    // Keys are lower-cased to match name.toLower(); "btnhelp" has no entry, so it is shown but
    // wired to nothing.
    const QHash<QString, void (ShortListWindow::*)()> actions{
        {QStringLiteral("btnnew"), &ShortListWindow::addEntry},
        {QStringLiteral("btnmodif"), &ShortListWindow::modifyEntry},
        {QStringLiteral("btndel"), &ShortListWindow::deleteEntry},
        {QStringLiteral("btnexport"), &ShortListWindow::exportList},
        {QStringLiteral("btnprint"), &ShortListWindow::printList},
        {QStringLiteral("btnsx"), &ShortListWindow::refreshList},
        {QStringLiteral("btnexit"), &ShortListWindow::reject}};
    auto* row = new QHBoxLayout;
    for (const QString& name : config.buttons) {
        QAbstractButton* b = nullptr;
        if (toolBar) {
            auto* t = new QToolButton(this);
            t->setObjectName(name);
            t->setText(textOf(name));
            t->setToolButtonStyle(Qt::ToolButtonTextOnly);
            toolBar->addWidget(t);
            b = t;
        } else {
            b = plainButton(this, name, textOf(name));
            row->addWidget(b);
        }
        // An unknown name yields a null member pointer, and that button stays unconnected.
        if (const auto action = actions.value(name.toLower()))
            connect(b, &QAbstractButton::clicked, this, action);
    }
    // With a tool bar a status bar closes the window, and the unused button row is never added.
    if (toolBar) {
        auto* status = new QStatusBar(this);
        status->setSizeGripEnabled(false);
        outer->addWidget(status);
    } else {
        outer->addLayout(row);
    }
    connect(m_list->view(), &QTableView::doubleClicked, this, &ShortListWindow::modifyEntry);

    // With no table configured nothing is listed until a subclass calls showTable.
    if (!config.table.isEmpty())
        showTable(config.table, config.statement, config.columns);
}

void ShortListWindow::showTable(const QString& table, const QString& statement,
                                const QList<GridColumnSetting>& columns)
{
    m_config.table = table;
    m_list->gridView()->setColumns(columns);
    // The table comes from code, never from the user.
    m_list->setKeyColumn(keyOf(table));
    m_list->setStatement(statement.isEmpty() ? QStringLiteral("select * from ") + table
                                             : statement);
    // Loads with the first row current and no key to look for.
    m_list->reload({}, 0);
}

void ShortListWindow::addBesideList(QWidget* widget)
{
    // The widget takes index 0 with no stretch; the list, now at index 1, takes all extra width.
    m_splitter->insertWidget(0, widget);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
}

QSqlQueryModel* ShortListWindow::model() const
{
    return m_list->model();
}

QTableView* ShortListWindow::grid() const
{
    return m_list->view();
}

QVariant ShortListWindow::currentKey() const
{
    return m_list->currentKey();
}

QVariantMap ShortListWindow::currentValues() const
{
    QVariantMap out;
    const int row = m_list->currentRow();
    if (row < 0)
        return out;
    // Every field of the current record, by its column name.
    const QSqlRecord rec = m_list->model()->record(row);
    for (int i = 0; i < rec.count(); ++i)
        out.insert(rec.fieldName(i), rec.value(i));
    return out;
}

bool ShortListWindow::mayEdit()
{
    // An empty editRight needs no check; a missing right shows the no-rights message.
    if (m_config.editRight.isEmpty() || loginInfo().hasRight(m_config.editRight))
        return true;
    showNoRights(this);
    return false;
}

RecordEditor* ShortListWindow::makeEditor()
{
    return m_config.editor ? m_config.editor(this) : nullptr;
}

RecordEditor* ShortListWindow::createEditor(EditorMode mode)
{
    if (!mayEdit())
        return nullptr;
    // Changing on an empty list gives nullptr without any message.
    if (mode == EditorMode::Edit && m_list->rowCount() == 0)
        return nullptr;
    RecordEditor* editor = makeEditor();
    if (!editor)
        return nullptr;
    // A new row gets an invalid key; an edit gets the current row's key.
    editor->setMode(mode, mode == EditorMode::Edit ? currentKey() : QVariant());
    m_list->follow(editor);
    return editor;
}

void ShortListWindow::openEditor(EditorMode mode)
{
    // The editor is deleted after its modal run; nullptr shows nothing.
    std::unique_ptr<RecordEditor> editor(createEditor(mode));
    if (editor)
        editor->exec();
}

void ShortListWindow::addEntry()
{
    openEditor(EditorMode::New);
}

void ShortListWindow::modifyEntry()
{
    openEditor(EditorMode::Edit);
}

void ShortListWindow::deleteEntry()
{
    // The right is checked first, then an empty list leaves nothing to delete.
    if (!mayEdit() || m_list->rowCount() == 0)
        return;
    // A no, or a declined question, leaves the row in place.
    if (!m_config.deleteQuestion.ask(this, currentValues()))
        return;
    m_list->removeCurrent(m_config.table);
}

void ShortListWindow::exportList()
{
    if (m_list->rowCount() == 0)
        return;
    TfrmExport::run(this, m_list->view(), listTitle());
}

void ShortListWindow::refreshList()
{
    // Runs the statement again with the current row's key kept current.
    m_list->reload(currentKey());
}

void ShortListWindow::printList()
{
    PrintPreview::run(PrintPreview::gridDocument(m_list->view(), listTitle(),
                                                 print::organisationLine(dmHRM().conn)),
                      this);
}

QString ShortListWindow::listTitle() const
{
    // A list of one column (a dictionary) goes by that column's title.
    const QList<GridColumnSetting>& columns = m_list->gridView()->columns();
    // With exactly one column its caption titles the export and print; otherwise the window title
    // does.
    return columns.size() == 1 ? columns.first().caption : windowTitle();
}

void ShortListWindow::done(int result)
{
    // The list's result is released before the dialog closes.
    m_list->clear(); // closes the list's result
    QDialog::done(result);
}

} // namespace hrm
