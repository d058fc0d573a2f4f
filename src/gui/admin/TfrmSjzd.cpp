#include "admin/TfrmSjzd.h"

#include "data/RecordWriter.h"
#include "db/Dataset.h"
#include "db/Schema.h"
#include "db/TdmHRM.h"
#include "framework/GridView.h"
#include "framework/MessageBox.h"
#include "framework/NoRights.h"
#include "framework/TfrmExport.h"
#include "reminders/GridPrinter.h"
#include "shell/LoginInfo.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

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
    m_grid = new QTableView(splitter);
    m_grid->setObjectName(u"grdDM"_s);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_model = new QSqlQueryModel(this);
    m_grid->setModel(m_model);
    m_gridView = new GridView(m_grid);
    splitter->addWidget(m_list);
    splitter->addWidget(m_grid);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({140, 400});
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    outer->addWidget(status);

    connect(m_list, &QListWidget::currentRowChanged, this, &TfrmSjzd::showDictionary);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmSjzd::modifyEntry);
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
    m_gridView->setColumns({column});
    reload();
}

bool TfrmSjzd::reload(const QVariant& key, int row)
{
    const QString table = dictionaries().at(m_index).table;
    // The table name comes from the schema's list of dictionaries, never from the user.
    Dataset ds(dmHRM().conn, u"qrySjzd"_s);
    ds.setSql(u"select "_s + rowKeyOf(table) + u", ID from "_s + table);
    if (!ds.open()) {
        m_model->clear();
        MessageBox::error(this, ds.lastError());
        return false;
    }
    m_model->setQuery(ds.takeQuery());
    while (m_model->canFetchMore())
        m_model->fetchMore(); // a short list
    if (m_model->rowCount() == 0)
        return true;
    int current = qBound(0, row, m_model->rowCount() - 1);
    for (int r = 0; key.isValid() && r < m_model->rowCount(); ++r) {
        if (m_model->data(m_model->index(r, 0)) == key) {
            current = r;
            break;
        }
    }
    m_grid->setCurrentIndex(m_model->index(current, 1));
    return true;
}

QVariant TfrmSjzd::currentKey() const
{
    if (m_model->rowCount() == 0)
        return {};
    return m_model->record(qMax(0, m_grid->currentIndex().row())).value(0);
}

QString TfrmSjzd::currentEntry() const
{
    if (m_model->rowCount() == 0)
        return {};
    return m_model->record(qMax(0, m_grid->currentIndex().row())).value(1).toString();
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
    if (mode == EditorMode::Edit && m_model->rowCount() == 0)
        return nullptr;
    auto* editor = new TfrmSjzdInfo(dictionaries().at(m_index).table, this);
    editor->setMode(mode, mode == EditorMode::Edit ? currentKey() : QVariant());
    connect(editor, &RecordEditor::saved, this,
            [this](const QVariant& key) { reload(key, qMax(0, m_grid->currentIndex().row())); });
    return editor;
}

void TfrmSjzd::addEntry()
{
    if (TfrmSjzdInfo* editor = createEditor(EditorMode::New)) {
        editor->exec();
        delete editor;
    }
}

void TfrmSjzd::modifyEntry()
{
    if (TfrmSjzdInfo* editor = createEditor(EditorMode::Edit)) {
        editor->exec();
        delete editor;
    }
}

void TfrmSjzd::deleteEntry()
{
    if (!mayEdit() || m_model->rowCount() == 0)
        return;
    const int row = qMax(0, m_grid->currentIndex().row());
    const QVariant key = currentKey();
    if (MessageBox::question(this, u"您确定要删除“"_s + currentEntry() + u"”项吗？"_s,
                             MessageBox::captionInformation(), QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
        return;
    QString error;
    if (!RecordWriter::remove(dmHRM().conn, dictionaries().at(m_index).table, key, &error)) {
        MessageBox::error(this, error);
        return;
    }
    reload({}, row);
}

void TfrmSjzd::exportList()
{
    if (m_model->rowCount() == 0)
        return;
    TfrmExport::run(this, m_grid, dictionaries().at(m_index).title);
}

void TfrmSjzd::printList()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    GridPrinter pages(m_grid);
    pages.setTitle(dictionaries().at(m_index).title);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&pages](QPrinter* p) { pages.print(p); });
    preview.exec();
}

void TfrmSjzd::done(int result)
{
    m_model->clear(); // closes the list's result
    QDialog::done(result);
}

} // namespace hrm
