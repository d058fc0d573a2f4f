#include "gui/personnel/TfrmYglz.h"

#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"
#include "core/personnel/Resignation.h"
#include "gui/admin/TfrmSjzd.h"
#include "gui/archive/SubRecordList.h"
#include "gui/framework/EmployeePickers.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/PrintPreview.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

int dictionaryIndex(const QString& table)
{
    const QList<TfrmSjzd::Dictionary>& all = TfrmSjzd::dictionaries();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).table.compare(table, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

// The employees who have left, as the second page lists them: the window's own tool bar, tree
// and status bar serve it, so it shows only its find panel and its list.
class LeftEmployeeList : public RecordBrowser
{
public:
    explicit LeftEmployeeList(QWidget* parent) : RecordBrowser(config(), parent)
    {
        setWindowFlags(Qt::Widget);
        toolBar()->hide();
        if (auto* status = findChild<QStatusBar*>())
            status->hide();
        findChild<QWidget*>(u"pnlFind"_s)->show(); // always shown on this page
    }

    static BrowserConfig config()
    {
        BrowserConfig c;
        c.objectName = u"pnlLzyg"_s;
        c.caption = u"已离职员工信息"_s;
        c.selectPart = schema::findTable(u"rs_Lzyg")->listSelect();
        c.orderPart = u"order by Yggh"_s;
        c.table = u"rs_Lzyg"_s;
        c.gridKey = u"frmYgxx_grdYgxx"_s;
        c.gridName = u"grdLzyg"_s;
        c.gridCaption = u"员工信息列表"_s;
        c.editRight = u"N16"_s;
        c.deleteQuestion = DeleteQuestion::yesNo(u"您确定要删除选中的离职员工信息吗？\r\n"_s
                                                 u"删除后此员工信息将不能再恢复！"_s,
                                                 MessageBox::captionInformation());
        c.findFields = employeeFindFields();
        c.firstFindField = 1; // the employee number
        c.findTable = u"rs_Lzyg"_s;
        c.tree = BrowserTree::None;
        return c;
    }

protected:
    bool deleteRow(const QVariant& key, QString* error) override
    {
        return deleteLeftEmployee(dmHRM().conn, key, error);
    }
    // A key that closes a dialog closes the window this list is part of.
    void done(int result) override
    {
        if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && dialog != this)
            dialog->done(result);
    }
};

QList<GridColumnSetting> resignationColumns()
{
    const std::pair<QString, QString> fields[] = {
        {u"Yggh"_s, u"工号"_s},     {u"Ygxm"_s, u"姓名"_s},     {u"Ygxb"_s, u"性别"_s},
        {u"Bmmc"_s, u"所属部门"_s}, {u"Ygzw"_s, u"职务"_s},     {u"Lzlx"_s, u"离职类型"_s},
        {u"Lzrq"_s, u"离职日期"_s}, {u"Lzyy"_s, u"离职原因"_s}, {u"Pzr"_s, u"批准人"_s},
        {u"Pzbm"_s, u"批准部门"_s}, {u"eNote"_s, u"备注信息"_s}};
    const int widths[] = {60, 80, 40, 120, 100, 80, 80, 250, 80, 120, 250};
    QList<GridColumnSetting> columns;
    for (int i = 0; i < int(std::size(fields)); ++i) {
        GridColumnSetting s;
        s.order = i + 1;
        s.field = fields[i].first;
        s.caption = fields[i].second;
        s.width = widths[i];
        columns << s;
    }
    return columns;
}

} // namespace

void markOptionBoxes(RecordEditor& editor)
{
    for (const QString& name : {u"chkHT"_s, u"chkBX"_s}) {
        if (auto* box = editor.control<QCheckBox>(name))
            box->setStyleSheet(u"QCheckBox { color: red; font-weight: bold; }"_s);
    }
}

void showEmployeePicker(RecordEditor& editor, bool visible)
{
    if (QWidget* number = editor.control(u"btnEdtYggh"_s)) {
        for (QAction* a : number->actions())
            a->setVisible(visible);
    }
}

BrowserConfig TfrmYglz::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmYglz"_s;
    c.caption = u"员工离职管理"_s;
    c.selectPart = u"select * from Rs_Lzxx "_s;
    c.orderPart = u"order by LzID Desc"_s;
    // Unticked, the records of those still away; ticked, those of people since reinstated.
    c.hasLeftCaption = u"查看已复职人员信息"_s;
    c.hasLeftInverted = true;
    c.hint = u"系统默认为不显示已复职人员的离职信息记录。"_s;
    c.table = u"rs_Lzxx"_s;
    c.gridName = u"grdLzxx"_s;
    c.gridCaption = u"离职信息列表"_s;
    c.columns = resignationColumns;
    c.editRight = u"N16"_s;
    c.deleteQuestion = DeleteQuestion::yesNo(u"您确定要删除选中的员工离职信息吗？"_s,
                                             MessageBox::captionInformation());
    c.findFields = {{u"员工工号"_s, u"Yggh"_s}, {u"员工姓名"_s, u"Ygxm"_s},
                    {u"员工性别"_s, u"Ygxb"_s}, {u"所属部门"_s, u"Bmmc"_s},
                    {u"员工职务"_s, u"Ygzw"_s}, {u"离职类型"_s, u"Lzlx"_s},
                    {u"离职原因"_s, u"Lzyy"_s}, {u"批准人"_s, u"Pzr"_s},
                    {u"批准部门"_s, u"Pzbm"_s}, {u"备注信息"_s, u"eNote"_s}};
    c.findTable = u"rs_Lzxx"_s;
    c.editor = [](QWidget* parent) { return new TfrmYglzInfo(parent); };
    // The leaving types open for anyone who sees the window; their changes check the right.
    c.tools = {{u"btnLzlx"_s, u"离职类型"_s, BrowserTool::Place::BeforeNew,
                [](RecordBrowser& b) { TfrmSjzd::run(&b, dictionaryIndex(u"dm_Lzlx"_s)); }}};
    c.hiddenTools = {u"btnFind"_s, u"btnSet"_s};
    return c;
}

TfrmYglz::TfrmYglz(QWidget* parent) : RecordBrowser(config(), parent)
{
    resize(1000, 700);
    // The first page's find controls and box have names of their own; the second page's list
    // has the standard ones.
    findChild<QComboBox*>(u"cbbField"_s)->setObjectName(u"cbbLzxx"_s);
    findChild<QLineEdit*>(u"edtFindData"_s)->setObjectName(u"edtLzxx"_s);
    findChild<QCheckBox*>(u"chkLzFlag"_s)->setObjectName(u"chkFzFlag"_s);
    QWidget* find = findChild<QWidget*>(u"pnlFind"_s);
    find->setObjectName(u"pnlLzxxFind"_s);
    find->show(); // always shown

    m_pages = makePages(u"pgcntrlMain"_s, u"离职信息"_s);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_left = new LeftEmployeeList(page);
    layout->addWidget(m_left);
    m_pages->addTab(page, u"已离职员工信息 "_s);

    auto* tabs = new QTabWidget(m_left);
    tabs->setObjectName(u"pgcntrlDetail"_s);
    for (const SubRecordKind& kind : employeeSubRecordKinds()) {
        auto* list = new SubRecordList(kind, false, tabs);
        tabs->addTab(list, kind.tab);
        m_lists << list;
        QString error;
        if (!list->loadColumns(&error))
            MessageBox::error(this, error);
    }
    m_left->addBelowList(tabs);

    // The detail grids follow the current resignation record, whichever page shows.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmYglz::refreshSubRecords);
    // "全部" and the box list both pages afresh.
    const auto listAllLeft = [this] { m_left->showAll(); };
    connect(toolButton(u"btnAllRecord"_s), &QToolButton::clicked, this, listAllLeft);
    connect(findChild<QCheckBox*>(u"chkFzFlag"_s), &QCheckBox::clicked, this, listAllLeft);
}

bool TfrmYglz::secondPageShowing() const
{
    return m_pages->currentIndex() == 1;
}

void TfrmYglz::showEvent(QShowEvent* event)
{
    RecordBrowser::showEvent(event);
    m_left->openList();
}

void TfrmYglz::refreshSubRecords()
{
    const QString yggh = currentValues().value(u"Yggh"_s).toString();
    for (SubRecordList* list : std::as_const(m_lists))
        list->show(yggh);
}

void TfrmYglz::reloaded()
{
    // A list with rows has made one current, which the lists follow already.
    if (!m_lists.isEmpty() && rowCount() == 0)
        refreshSubRecords();
}

bool TfrmYglz::setDepartmentFilter(const QString& filter)
{
    if (secondPageShowing())
        return m_left->setDepartmentFilter(filter);
    return RecordBrowser::setDepartmentFilter(filter);
}

void TfrmYglz::openEditor(EditorMode mode, const QVariant& key)
{
    RecordBrowser::openEditor(mode, key);
    // A resignation moved someone to the second page.
    m_left->reload(m_left->currentKey(), m_left->currentRow());
    refreshSubRecords();
}

void TfrmYglz::deleteRecord()
{
    if (!secondPageShowing()) {
        RecordBrowser::deleteRecord();
        return;
    }
    m_left->deleteRecord();
    // A purge takes the employee's resignation records along.
    reload(currentKey(), currentRow());
}

void TfrmYglz::exportList()
{
    if (secondPageShowing())
        m_left->exportList();
    else
        RecordBrowser::exportList();
}

void TfrmYglz::printList()
{
    if (secondPageShowing())
        PrintPreview::employeeFiles(this, u"rs_Lzyg"_s, m_left->selectedKeys());
    else
        RecordBrowser::printList();
}

void TfrmYglz::done(int result)
{
    for (SubRecordList* list : std::as_const(m_lists))
        list->switchOff();
    RecordBrowser::done(result);
}

EditorConfig TfrmYglzInfo::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmYglzInfo"_s;
    c.caption = u"员工离职信息编辑"_s;
    c.table = u"rs_Lzxx"_s;
    c.editRight = u"N16"_s;
    c.noEmployeeMessage = u"请正确选择要离职的员工信息！"_s;
    c.firstField = u"cbbLzlx"_s;
    c.employeeFrame = u"离职员工信息"_s;
    c.fields = {
        // Kept as typed: the record stores it trimmed, the employee's status as typed.
        F::combo(u"cbbLzlx"_s, u"离职类型:"_s, u"Lzlx"_s, u"dm_Lzlx"_s)
            .required(u"请正确选择“离职类型”！"_s),
        F::date(u"edtLzrq"_s, u"离职时间:"_s, u"Lzrq"_s),
        F::memo(u"mmoLzyy"_s, u"离职原因:"_s, u"Lzyy"_s),
        F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s),
        F::check(u"chkHT"_s, u"同时解除相关合同"_s, u"JcHT"_s),
        F::check(u"chkBX"_s, u"同时停缴所有保险"_s, u"TjBX"_s),
        F::approver(u"btnEdtPzr"_s, u"批 准 人:"_s, u"Pzr"_s, u"edtPzbm"_s).noTyping(),
        F::readOnly(u"edtPzbm"_s, u"批准部门:"_s, u"Pzbm"_s),
    };
    // A new record moves the employee in the same transaction and says so; changing one changes
    // it alone, without a message.
    c.confirmSave = false;
    c.save = [](Database& db, const QVariant& key, const QVariantMap& values,
                const QVariantMap& loaded) {
        const PersonnelMove move = saveResignation(db, key, values, Clock::now(), loaded);
        if (!key.isValid() && move.ok())
            return SaveResult::saved(move.result.key, doneText());
        return move.result;
    };
    return c;
}

TfrmYglzInfo::TfrmYglzInfo(QWidget* parent) : RecordEditor(config(), parent)
{
    markOptionBoxes(*this);
}

void TfrmYglzInfo::cleared()
{
    // The employee has left once saved: the next record starts with nobody chosen.
    setEmployee({});
    for (const QString& name : {u"chkHT"_s, u"chkBX"_s})
        control<QCheckBox>(name)->setChecked(true);
    showEmployeePicker(*this, true);
}

void TfrmYglzInfo::loaded(const QVariantMap& row)
{
    Q_UNUSED(row)
    showEmployeePicker(*this, false);
}

} // namespace hrm
