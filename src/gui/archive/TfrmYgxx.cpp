/*
 * Lists the serving employees from rs_Ygxx in a RecordBrowser set up by config(), with one tab per
 * employee sub-record kind below the grid. The grid's currentRowChanged drives refreshSubRecords,
 * which hands the current row's Yggh to every sub-record list; reloaded covers a list left empty,
 * where no row becomes current. Adding and changing go through the modal TfrmYgxxEdit on the
 * current row, and deleting goes through deleteEmployee. Closing switches every list off before
 * the base class finishes.
 */
#include "gui/archive/TfrmYgxx.h"

#include "core/archive/EmployeeImport.h"
#include "core/archive/EmployeeRecord.h"
#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"
#include "gui/archive/SubRecordList.h"
#include "gui/archive/TfrmExcelToDB.h"
#include "gui/archive/TfrmYgghgz.h"
#include "gui/archive/TfrmYgxxEdit.h"
#include "gui/framework/EmployeePickers.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/PrintPreview.h"

#include <QItemSelectionModel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

BrowserConfig TfrmYgxx::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmYgxx"_s;
    c.caption = u"员工信息管理"_s;
    // The database's order: no order part.
    c.selectPart = schema::findTable(u"rs_Ygxx")->listSelect();
    c.table = u"rs_Ygxx"_s;
    c.gridKey = u"frmYgxx_grdYgxx"_s;
    c.gridName = u"grdYgxx"_s;
    c.gridCaption = u"员工信息列表"_s;
    c.editRight = u"N02"_s;
    c.findFields = employeeFindFields();
    c.firstFindField = 1; // the employee number
    c.findTable = u"rs_Ygxx"_s;
    // The tool actions get the RecordBrowser back, so this cast holds only while the config is
    // shown by a TfrmYgxx, as both constructors do.
    const auto self = [](RecordBrowser& b) -> TfrmYgxx& { return static_cast<TfrmYgxx&>(b); };
    c.tools = {
        {u"btnImport"_s,
         u"导入"_s,
         BrowserTool::Place::Before,
         [self](RecordBrowser& b) { self(b).importEmployees(); },
         {},
         u"btnExport"_s},
        {u"btnPrintMenu"_s,
         u"打印"_s,
         BrowserTool::Place::Before,
         {},
         {{u"打印选中的员工档案"_s,
           [](RecordBrowser& b) {
               // Prints one file for each selected key, not only for the current row.
               PrintPreview::employeeFiles(&b, u"rs_Ygxx"_s, b.selectedKeys());
           },
           u"actPrintFile"_s},
          {u"打印员工信息列表"_s, [](RecordBrowser& b) { b.printList(); }, u"actPrintList"_s}},
         u"btnPrint"_s},
        {u"btnSetMenu"_s,
         u"设置"_s,
         BrowserTool::Place::Before,
         {},
         {BrowserMenuEntry::gridSettings(u"表格格式自定义"_s),
          {u"员工工号规则设置"_s, [self](RecordBrowser& b) { self(b).numberRule(); }}},
         u"btnSet"_s},
    };
    // The print menu stands in for the standard print button.
    c.hiddenTools = {u"btnSet"_s, u"btnPrint"_s};
    c.deleteQuestion.icon = QMessageBox::Warning;
    // Built from the row about to be deleted; a missing Yggh, Ygxm or Bmmc value shows as empty
    // text.
    c.deleteQuestion.textOf = [](const QVariantMap& row) {
        return u"您确定要删除【工号："_s + row.value(u"Yggh"_s).toString() + u"，姓名："_s +
               row.value(u"Ygxm"_s).toString() + u"，部门："_s + row.value(u"Bmmc"_s).toString() +
               u"】的人事信息吗？"_s + u"\r\n\r\n"_s + u"员工信息删除后不能恢复，请慎重选择！"_s +
               u"\r\n"_s + u"\r\n"_s + u"如果是员工离职请使用“员工离职”模块将离职员工信息转入"_s +
               u"[离职人员信息库]"_s;
    };
    return c;
}

TfrmYgxx::TfrmYgxx(QWidget* parent) : TfrmYgxx(config(), parent) {}

TfrmYgxx::TfrmYgxx(const BrowserConfig& config, QWidget* parent) : RecordBrowser(config, parent)
{
    resize(1000, 700);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"pgcntrlOther"_s);
    // The lists are kept in m_lists in tab order, so refreshSubRecords and done reach each of
    // them.
    for (const SubRecordKind& kind : employeeSubRecordKinds()) {
        auto* list = new SubRecordList(kind, false, m_tabs);
        m_tabs->addTab(list, kind.tab);
        m_lists << list;
    }
    addBelowList(m_tabs);
    for (SubRecordList* list : std::as_const(m_lists)) {
        QString error;
        // A list whose columns fail to load is reported and still kept as a tab; construction goes
        // on.
        if (!list->loadColumns(&error))
            MessageBox::error(this, error);
    }
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmYgxx::refreshSubRecords);
}

QString TfrmYgxx::currentYggh() const
{
    return currentValues().value(u"Yggh"_s).toString();
}

void TfrmYgxx::refreshSubRecords()
{
    const QString yggh = currentYggh();
    for (SubRecordList* list : std::as_const(m_lists))
        list->show(yggh);
}

void TfrmYgxx::reloaded()
{
    // A list with rows has made one current, which the lists follow already.
    if (!m_lists.isEmpty() && rowCount() == 0)
        refreshSubRecords();
}

void TfrmYgxx::openEditor(EditorMode mode, const QVariant& key)
{
    Q_UNUSED(key) // the editor works on the list's current row
    TfrmYgxxEdit editor(this, this);
    editor.setMode(mode);
    editor.exec();
    // Refreshed however the editor was closed, since sub-records may have been changed in it even
    // without a save of the employee.
    refreshSubRecords();
}

bool TfrmYgxx::deleteRow(const QVariant& key, QString* error)
{
    return deleteEmployee(dmHRM().conn, key, error);
}

void TfrmYgxx::importEmployees()
{
    // The rows and their departments are written together, or the import keeps nothing.
    if (!TfrmExcelToDB::run(this, dmHRM().conn, u"rs_ygxx"_s, true))
        return;
    // Only reached after a successful import; a failed one leaves the grid as it was.
    reload();
}

void TfrmYgxx::numberRule()
{
    TfrmYgghgz::run(this);
}

void TfrmYgxx::done(int result)
{
    // The lists are switched off first, while the browser is still open.
    for (SubRecordList* list : std::as_const(m_lists))
        list->switchOff();
    RecordBrowser::done(result);
}

} // namespace hrm
