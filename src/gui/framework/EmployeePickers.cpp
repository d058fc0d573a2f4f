/*
 * Defines two employee pickers: one over serving employees in rs_Ygxx and one over those who have
 * left in rs_Lzyg. Both start from pickerBase, which gives them the same grid key and a department
 * tree. Each opens modally through runPicker, which returns the chosen row as an EmployeeHandOver
 * only when the dialog is accepted. FieldControls calls them to fill employee fields in editors.
 */
#include "gui/framework/EmployeePickers.h"

#include "core/db/Schema.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

QList<FindField> employeeFindFields()
{
    // Order matters here, because TfrmYgxxList uses index 1, the employee number, as its first
    // find field.
    return {
        {u"在职状态"_s, u"Zgzt"_s},    {u"员工工号"_s, u"Yggh"_s},    {u"姓名"_s, u"Ygxm"_s},
        {u"性别"_s, u"Ygxb"_s},        {u"所属部门"_s, u"Bmmc"_s},    {u"职务"_s, u"Zw"_s},
        {u"婚姻状况"_s, u"Hyzk"_s},    {u"民族"_s, u"Mz"_s},          {u"身份证号"_s, u"Sfzh"_s},
        {u"籍贯"_s, u"Jg"_s},          {u"户口"_s, u"Hk"_s},          {u"政治面貌"_s, u"Zzmm"_s},
        {u"职称一"_s, u"Zc1"_s},       {u"职称二"_s, u"Zc2"_s},       {u"从业资格一"_s, u"Cyzg1"_s},
        {u"从业资格二"_s, u"Cyzg2"_s}, {u"行政级别"_s, u"Xzjb"_s},    {u"学历"_s, u"Xl"_s},
        {u"专业"_s, u"Byzy"_s},        {u"毕业学校"_s, u"Byxx"_s},    {u"外语语种一"_s, u"Wyyz1"_s},
        {u"外语水平一"_s, u"Wysp1"_s}, {u"外语语种二"_s, u"Wyyz2"_s}, {u"外语水平二"_s, u"Wysp2"_s},
        {u"电脑水平"_s, u"Dnsp"_s},    {u"联系电话"_s, u"Lxdh"_s},    {u"手机号码"_s, u"Sjhm"_s},
        {u"email地址"_s, u"Email"_s},  {u"邮政编码"_s, u"Yzbm"_s},    {u"联系地址"_s, u"Lxdz"_s},
        {u"岗位工种"_s, u"Gwgz"_s},    {u"用工形式"_s, u"Ygxs"_s},    {u"档案编号"_s, u"Dabh"_s}};
}

namespace {

BrowserConfig pickerBase()
{
    BrowserConfig c;
    c.gridKey = u"frmYgxxList_grdYgxxList"_s;
    c.gridName = u"grdYgxxList"_s;
    c.picker = true;
    c.tree = BrowserTree::Departments;
    return c;
}

template <typename Picker> std::optional<EmployeeHandOver> runPicker(QWidget* parent)
{
    Picker picker(parent);
    // Any result other than Accepted, such as Cancel or closing the window, gives no employee.
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    // handOver() reads the chosen row while the picker still exists, before it is destroyed at
    // return.
    return picker.handOver();
}

} // namespace

BrowserConfig TfrmYgxxList::config()
{
    BrowserConfig c = pickerBase();
    c.objectName = u"TfrmYgxxList"_s;
    c.caption = u"员工信息列表"_s;
    // The select text comes from the schema entry for rs_Ygxx rather than being written here.
    c.selectPart = schema::findTable(u"rs_Ygxx")->listSelect();
    c.table = u"rs_Ygxx"_s;
    c.gridCaption = u"员工信息列表"_s;
    c.findFields = employeeFindFields();
    c.firstFindField = 1; // the employee number
    c.findTable = u"rs_Ygxx"_s;
    return c;
}

TfrmYgxxList::TfrmYgxxList(QWidget* parent) : RecordBrowser(config(), parent) {}

std::optional<EmployeeHandOver> TfrmYgxxList::pick(QWidget* parent)
{
    return runPicker<TfrmYgxxList>(parent);
}

BrowserConfig TfrmLzygList::config()
{
    BrowserConfig c = pickerBase();
    c.objectName = u"TfrmLzygList"_s;
    c.caption = u"离职员工信息列表"_s;
    c.selectPart = schema::findTable(u"rs_Lzyg")->listSelect();
    c.table = u"rs_Lzyg"_s;
    c.gridCaption = u"离职员工信息列表"_s;
    // Its find group lists these entries but searches nothing.
    c.findFields = employeeFindFields();
    c.findFields << FindField{u"出生日期"_s, u"Csrq"_s} << FindField{u"年龄"_s, u"Nl"_s}
                 << FindField{u"毕业日期"_s, u"Byrq"_s} << FindField{u"参加工作日期"_s, u"Cjgzrq"_s}
                 << FindField{u"入职日期"_s, u"Rzrq"_s};
    c.findEnabled = false;
    c.settingsEnabled = false;
    return c;
}

TfrmLzygList::TfrmLzygList(QWidget* parent) : RecordBrowser(config(), parent) {}

std::optional<EmployeeHandOver> TfrmLzygList::pick(QWidget* parent)
{
    return runPicker<TfrmLzygList>(parent);
}

} // namespace hrm
