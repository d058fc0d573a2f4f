/*
 * Configures two framework windows for px_Pxxx, the employees' training records. A RecordBrowser
 * lists the records with search fields and a 新增 menu. A RecordEditor edits one record, and its
 * plan combo copies a plan's details into the other controls. Both require the N20 right to change
 * records, and the browser builds its editor through the config's editor factory.
 */
#include "gui/training/TfrmPxxx.h"

#include "gui/framework/MessageBox.h"

#include <QLineEdit>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

BrowserConfig TfrmPxxx::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmPxxx"_s;
    c.caption = u"培训信息管理"_s;
    c.selectPart = u"select * from px_Pxxx "_s;
    // Records are listed newest PxID first.
    c.orderPart = u"order by PxID Desc"_s;
    c.hasLeftCaption = u"查看离职人员培训记录"_s;
    c.hint =
        u"系统默认为不显示离职人员信息，要想查看离职人员信息请勾选左侧“查看离职人员培训记录”项。"_s;
    c.table = u"px_Pxxx"_s;
    c.gridKey = u"frmPxxx_grdPxxx"_s;
    c.gridName = u"grdPxxx"_s;
    c.gridCaption = u"员工培训信息列表"_s;
    c.editRight = u"N20"_s;
    c.deleteQuestion = {u"您确定要删除当前选中的培训信息吗？"_s,
                        MessageBox::captionInformation(),
                        QMessageBox::Question,
                        QMessageBox::Ok | QMessageBox::Cancel,
                        QMessageBox::Cancel,
                        {}};
    // Each pair is a caption offered in the search and the px_Pxxx column it searches.
    c.findFields = {
        {u"员工工号"_s, u"Yggh"_s}, {u"员工姓名"_s, u"Ygxm"_s},     {u"员工性别"_s, u"Ygxb"_s},
        {u"部门名称"_s, u"Bmmc"_s}, {u"员工职务"_s, u"Ygzw"_s},     {u"培训计划"_s, u"Pxjh"_s},
        {u"培训课程"_s, u"Pxkc"_s}, {u"主办部门"_s, u"Zbbm"_s},     {u"培训机构"_s, u"Pxjg"_s},
        {u"培训形式"_s, u"Pxxs"_s}, {u"培训类型"_s, u"Pxlx"_s},     {u"培训地址"_s, u"Pxdz"_s},
        {u"授课老师"_s, u"Skls"_s}, {u"培训结果"_s, u"PxResult"_s}, {u"备注信息"_s, u"eNote"_s}};
    c.findTable = u"px_Pxxx"_s;
    // Each time the browser asks for an editor, a new TfrmDrpxInfo is created.
    c.editor = [](QWidget* parent) { return new TfrmDrpxInfo(parent); };
    // "新增" is a menu: one trainee, or the people of a plan (which only names the module).
    c.hiddenTools = {u"btnNew"_s};
    // This 新增 tool is placed before the hidden btnNew; its first entry adds one record through the
    // browser's addRecord.
    c.tools = {
        {u"btnAdd"_s,
         u"新增"_s,
         BrowserTool::Place::BeforeNew,
         {},
         {BrowserMenuEntry(
              u"添加单个培训人员"_s, [](RecordBrowser& b) { b.addRecord(); }, u"mniAddOne"_s),
          BrowserMenuEntry(
              u"添加培训计划中的人员"_s,
              [](RecordBrowser& b) { MessageBox::message(&b, u"培训信息"_s); }, u"mniAddPlan"_s)}}};
    return c;
}

TfrmPxxx::TfrmPxxx(QWidget* parent) : RecordBrowser(config(), parent)
{
    // The browser opens maximized.
    setWindowState(Qt::WindowMaximized);
}

EditorConfig TfrmDrpxInfo::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmDrpxInfo"_s;
    c.caption = u"单人培训信息编辑"_s;
    c.table = u"px_Pxxx"_s;
    c.editRight = u"N20"_s;
    // The focus starts on the plan combo.
    c.firstField = u"cbbPxjh"_s;
    // The header is declared here so that its number, like the course, has its label in red:
    // the two fields the record needs.
    c.employeeBlock = false;
    // Only serving employees can be picked, and the given message is shown when none is picked
    // properly.
    c.fields = employeeHeaderFields(EmployeePicker::Serving, u"请正确选择要添加培训信息的员工！"_s);
    c.fields.first().redLabel();
    // The fill entries map plan columns to this record's controls, and the names differ: the
    // plan's Qssj and Jssj fill 起始时间 and 结束时间 (Ksrq, Jsrq), and its Jhfy fills 培训费用 (Pxfy).
    c.fields << QList<EditorField>{
        // A plan chosen or typed by its exact name copies its details; the plan's cost is the
        // record's cost.
        F::combo(u"cbbPxjh"_s, u"培训计划:"_s, u"Pxjh"_s, u"px_Pxjh"_s, u"Pxjh"_s)
            .lookup(u"px_Pxjh"_s, u"Pxjh"_s)
            .fill(u"Zbbm"_s, u"btnEdtZbbm"_s)
            .fill(u"Pxkc"_s, u"cbbPxkc"_s)
            .fill(u"Pxjg"_s, u"edtPxjg"_s)
            .fill(u"Pxlx"_s, u"cbbPxlx"_s)
            .fill(u"Pxxs"_s, u"cbbPxxs"_s)
            .fill(u"Pxdz"_s, u"edtPxdz"_s)
            .fill(u"Skls"_s, u"edtSkls"_s)
            .fill(u"Skss"_s, u"edtSkss"_s)
            .fill(u"Qssj"_s, u"edtKsrq"_s)
            .fill(u"Jssj"_s, u"edtJsrq"_s)
            .fill(u"Jhfy"_s, u"edtPxfy"_s),
        F::department(u"btnEdtZbbm"_s, u"主办部门:"_s, u"Zbbm"_s, u"hidZbbmID"_s).keep(),
        F::hidden(u"hidZbbmID"_s, {}).keep(),
        F::combo(u"cbbPxkc"_s, u"培训课程:"_s, u"Pxkc"_s, u"dm_Pxkc"_s)
            .required(u"请正确选择/输入“培训课程”！"_s)
            .redLabel(),
        F::edit(u"edtPxjg"_s, u"培训机构:"_s, u"Pxjg"_s),
        F::combo(u"cbbPxlx"_s, u"培训类型:"_s, u"Pxlx"_s, u"dm_Pxlx"_s),
        F::combo(u"cbbPxxs"_s, u"培训形式:"_s, u"Pxxs"_s, u"dm_Pxxs"_s),
        F::edit(u"edtPxdz"_s, u"培训地址:"_s, u"Pxdz"_s),
        F::edit(u"edtSkls"_s, u"授课教师:"_s, u"Skls"_s),
        F::real(u"edtSkss"_s, u"授课时数:"_s, u"Skss"_s),
        F::date(u"edtKsrq"_s, u"起始时间:"_s, u"Ksrq"_s),
        F::date(u"edtJsrq"_s, u"结束时间:"_s, u"Jsrq"_s),
        F::real(u"edtPxfy"_s, u"培训费用:"_s, u"Pxfy"_s).withUnit(u"元"_s),
        F::combo(u"cbbPxResult"_s, u"培训结果:"_s, u"PxResult"_s, u"dm_Pxjg"_s),
        F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s),
    };
    return c;
}

TfrmDrpxInfo::TfrmDrpxInfo(QWidget* parent) : RecordEditor(config(), parent) {}

void TfrmDrpxInfo::cleared()
{
    // In the editor's cleared hook, the two number boxes are set to 0 so that a record saved
    // without them holds numbers.
    for (const QString& name : {u"edtSkss"_s, u"edtPxfy"_s})
        control<QLineEdit>(name)->setText(u"0"_s);
}

} // namespace hrm
