#include "gui/admin/TfrmSjzd.h"

#include "core/db/Schema.h"
#include "gui/framework/MessageBox.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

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

ShortListConfig TfrmSjzd::config()
{
    ShortListConfig c;
    c.objectName = u"TfrmSjzd"_s;
    c.caption = u"系统基本数据设置"_s;
    c.gridName = u"grdDM"_s;
    c.size = {560, 440};
    c.editRight = editRight();
    c.deleteQuestion.caption = MessageBox::captionInformation();
    c.deleteQuestion.buttons = QMessageBox::Yes | QMessageBox::No;
    c.deleteQuestion.defaultButton = QMessageBox::No;
    c.deleteQuestion.textOf = [](const QVariantMap& row) {
        return u"您确定要删除“"_s + row.value(u"ID"_s).toString() + u"”项吗？"_s;
    };
    c.buttons = {u"btnHelp"_s,   u"btnNew"_s,   u"btnModif"_s, u"btnDel"_s,
                 u"btnExport"_s, u"btnPrint"_s, u"btnExit"_s};
    c.toolBar = true;
    return c;
}

TfrmSjzd::TfrmSjzd(int firstIndex, QWidget* parent) : ShortListWindow(config(), parent)
{
    m_list = new QListWidget(this);
    m_list->setObjectName(u"lst1"_s);
    for (const Dictionary& d : dictionaries())
        m_list->addItem(d.label);
    addBesideList(m_list);
    grid()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(m_list, &QListWidget::currentRowChanged, this, &TfrmSjzd::showDictionary);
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
    // The table name comes from the schema's list of dictionaries, never from the user.
    const QString table = dictionaries().at(index).table;
    showTable(table, u"select "_s + rowKeyOf(table) + u", ID from "_s + table, {column});
}

QString TfrmSjzd::currentEntry() const
{
    return currentValues().value(u"ID"_s).toString();
}

RecordEditor* TfrmSjzd::makeEditor()
{
    return new TfrmSjzdInfo(dictionaries().at(m_index).table, this);
}

} // namespace hrm
