#include "gui/admin/TfrmSjzd.h"

#include "core/db/Schema.h"
#include "core/shell/LoginInfo.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/ShortList.h"
#include "gui/framework/TfrmExport.h"
#include "gui/reminders/GridPrinter.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

QString rowKeyOf(const QString& table)
{
    const TableDef* def = schema::findTable(table);
    return def ? def->key : QString();
}

} // namespace

EditorConfig TfrmSjzdInfo::config(const QString& table)
{
    EditorConfig c;
    c.objectName = u"TfrmSjzdInfo"_s;
    c.caption = u"输入数据"_s;
    c.table = table;
    c.editRight = TfrmSjzd::editRight();
    c.employeeBlock = false;
    c.fields = {EditorField::edit(u"edtData"_s, u"输入数据"_s, u"ID"_s)
                    .required(u"请正确输入数据！"_s)
                    .trim()};
    return c;
}

TfrmSjzdInfo::TfrmSjzdInfo(const QString& table, QWidget* parent)
    : RecordEditor(config(table), parent)
{
    if (auto* help = findChild<QPushButton*>(u"RzbtnHelp"_s))
        help->hide(); // this dialog has none
}

const QList<TfrmSjzd::Dictionary>& TfrmSjzd::dictionaries()
{
    static const QList<Dictionary> all = [] {
        // Label in the list and title over the grid; the first differ.
        static const std::pair<QString, QString> texts[] = {
            {u"在岗状态"_s, u"在职状态"_s},
            {u"用工形式"_s, {}},
            {u"岗位工种"_s, {}},
            {u"职务"_s, {}},
            {u"职称"_s, {}},
            {u"行政级别"_s, {}},
            {u"从业资格"_s, {}},
            {u"政治面貌"_s, {}},
            {u"学历"_s, {}},
            {u"专业名称"_s, {}},
            {u"电脑水平"_s, {}},
            {u"外语语种"_s, {}},
            {u"外语水平"_s, {}},
            {u"籍贯"_s, {}},
            {u"户口"_s, {}},
            {u"民族"_s, {}},
            {u"婚姻状况"_s, {}},
            {u"亲属关系"_s, {}},
            {u"考核项目"_s, {}},
            {u"考核期间"_s, {}},
            {u"考核等级"_s, {}},
            {u"职称取得方式"_s, {}},
            {u"调动类型"_s, {}},
            {u"离职类型"_s, {}},
            {u"复职类型"_s, {}},
            {u"培训课程"_s, {}},
            {u"培训类型"_s, {}},
            {u"培训形式"_s, {}},
            {u"培训结果"_s, {}},
        };
        const QStringList& tables = schema::dictionaryTables();
        Q_ASSERT(tables.size() == int(std::size(texts)));
        QList<Dictionary> out;
        for (qsizetype i = 0; i < tables.size() && i < qsizetype(std::size(texts)); ++i) {
            const auto& [label, title] = texts[i];
            out << Dictionary{label, title.isEmpty() ? label : title, tables.at(i)};
        }
        return out;
    }();
    return all;
}

TfrmSjzd::TfrmSjzd(int firstIndex, QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TfrmSjzd"_s);
    setWindowTitle(u"系统基本数据设置"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(560, 440);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* toolBar = new QToolBar(this);
    outer->addWidget(toolBar);
    const auto tool = [&](const QString& objectName, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(objectName);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        toolBar->addWidget(b);
        return b;
    };
    tool(u"btnHelp"_s, u"帮助"_s);
    connect(tool(u"btnNew"_s, u"新增"_s), &QToolButton::clicked, this, &TfrmSjzd::addEntry);
    connect(tool(u"btnModif"_s, u"修改"_s), &QToolButton::clicked, this, &TfrmSjzd::modifyEntry);
    connect(tool(u"btnDel"_s, u"删除"_s), &QToolButton::clicked, this, &TfrmSjzd::deleteEntry);
    connect(tool(u"btnExport"_s, u"导出"_s), &QToolButton::clicked, this, &TfrmSjzd::exportList);
    connect(tool(u"btnPrint"_s, u"打印"_s), &QToolButton::clicked, this, &TfrmSjzd::printList);
    connect(tool(u"btnExit"_s, u"退出"_s), &QToolButton::clicked, this, &QDialog::reject);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(splitter, 1);
    m_list = new QListWidget(splitter);
    m_list->setObjectName(u"lst1"_s);
    for (const Dictionary& d : dictionaries())
        m_list->addItem(d.label);
    m_entries = new ShortList(splitter, u"grdDM"_s);
    m_entries->view()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    splitter->addWidget(m_list);
    splitter->addWidget(m_entries->view());
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({140, 400});
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    outer->addWidget(status);

    connect(m_list, &QListWidget::currentRowChanged, this, &TfrmSjzd::showDictionary);
    connect(m_entries->view(), &QTableView::doubleClicked, this, &TfrmSjzd::modifyEntry);
    showDictionary(firstIndex >= 0 && firstIndex < dictionaries().size() ? firstIndex : 0);
}

int TfrmSjzd::run(QWidget* parent, int firstIndex)
{
    TfrmSjzd w(firstIndex, parent);
    return w.exec();
}

void TfrmSjzd::showDictionary(int index)
{
    if (index < 0 || index >= dictionaries().size() || index == m_index)
        return;
    m_index = index;
    m_list->setCurrentRow(index);
    GridColumnSetting column;
    column.field = u"ID"_s;
    column.caption = dictionaries().at(index).title;
    column.width = 300;
    m_entries->gridView()->setColumns({column});
    // The table name comes from the schema's list of dictionaries, never from the user.
    const QString table = dictionaries().at(index).table;
    m_entries->setKeyColumn(rowKeyOf(table));
    m_entries->setStatement(u"select "_s + rowKeyOf(table) + u", ID from "_s + table);
    m_entries->reload({}, 0);
}

QTableView* TfrmSjzd::grid() const
{
    return m_entries->view();
}

QSqlQueryModel* TfrmSjzd::model() const
{
    return m_entries->model();
}

QVariant TfrmSjzd::currentKey() const
{
    return m_entries->currentKey();
}

QString TfrmSjzd::currentEntry() const
{
    return m_entries->currentValue(1).toString();
}

bool TfrmSjzd::mayEdit()
{
    if (loginInfo().hasRight(editRight()))
        return true;
    showNoRights(this);
    return false;
}

TfrmSjzdInfo* TfrmSjzd::createEditor(EditorMode mode)
{
    if (!mayEdit())
        return nullptr;
    if (mode == EditorMode::Edit && m_entries->rowCount() == 0)
        return nullptr;
    auto* editor = new TfrmSjzdInfo(dictionaries().at(m_index).table, this);
    editor->setMode(mode, mode == EditorMode::Edit ? currentKey() : QVariant());
    m_entries->follow(editor);
    return editor;
}

void TfrmSjzd::openEditor(EditorMode mode)
{
    std::unique_ptr<TfrmSjzdInfo> editor(createEditor(mode));
    if (editor)
        editor->exec();
}

void TfrmSjzd::addEntry()
{
    openEditor(EditorMode::New);
}

void TfrmSjzd::modifyEntry()
{
    openEditor(EditorMode::Edit);
}

void TfrmSjzd::deleteEntry()
{
    if (!mayEdit() || m_entries->rowCount() == 0)
        return;
    if (MessageBox::question(this, u"您确定要删除“"_s + currentEntry() + u"”项吗？"_s,
                             MessageBox::captionInformation(), QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
        return;
    m_entries->removeCurrent(dictionaries().at(m_index).table);
}

void TfrmSjzd::exportList()
{
    if (m_entries->rowCount() == 0)
        return;
    TfrmExport::run(this, m_entries->view(), dictionaries().at(m_index).title);
}

void TfrmSjzd::printList()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    GridPrinter pages(m_entries->view());
    pages.setTitle(dictionaries().at(m_index).title);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&pages](QPrinter* p) { pages.print(p); });
    preview.exec();
}

void TfrmSjzd::done(int result)
{
    m_entries->clear(); // closes the list's result
    QDialog::done(result);
}

} // namespace hrm
