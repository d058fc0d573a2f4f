#include "gui/archive/TfrmXxjl.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

BrowserConfig TfrmXxjl::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmXxjl"_s;
    c.caption = u"学习经历管理"_s;
    c.selectPart = u"select * from Rs_Xxjl"_s;
    c.orderPart = u"order by Yggh Desc"_s;
    c.hasLeftCaption = u"查看离职人员学习经历"_s;
    c.hint =
        u"系统默认为不显示离职人员信息，要想查看离职人员信息请勾选左侧“查看离职人员学习经历”项。"_s;
    c.table = u"rs_Xxjl"_s;
    c.gridKey = u"frmXxjl_grdXxjl"_s;
    c.gridName = u"grdXxjl"_s;
    c.gridCaption = u"员工学习经历信息列表"_s;
    c.editRight = u"N02"_s;
    c.findFields = {
        {u"员工工号"_s, u"Yggh"_s}, {u"员工姓名"_s, u"Ygxm"_s}, {u"员工性别"_s, u"Ygxb"_s},
        {u"所属部门"_s, u"Bmmc"_s}, {u"员工职务"_s, u"Ygzw"_s}, {u"学校名称"_s, u"Xxmc"_s},
        {u"专业名称"_s, u"Xxzy"_s}, {u"担任班干"_s, u"Drbg"_s}, {u"备注信息"_s, u"eNote"_s}};
    c.findTable = u"rs_Xxjl"_s;
    c.editor = [](QWidget* parent) { return new TfrmXxjlEdit(parent); };
    return c;
}

TfrmXxjl::TfrmXxjl(QWidget* parent) : RecordBrowser(config(), parent) {}

EditorConfig TfrmXxjlEdit::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmXxjlEdit"_s;
    c.caption = u"学习经历信息编辑"_s;
    c.table = u"rs_Xxjl"_s;
    c.editRight = u"N02"_s;
    c.noEmployeeMessage = u"请正确选择要添加学习经历的员工信息！"_s;
    c.firstField = u"edtXxmc"_s;
    c.fields = {
        F::edit(u"edtXxmc"_s, u"学校名称:"_s, u"Xxmc"_s)
            .required(u"请正确输入“学校名称”！"_s)
            .trim(),
        F::edit(u"edtXxzy"_s, u"学习专业:"_s, u"Xxzy"_s),
        F::date(u"edtKsrq"_s, u"开始日期:"_s, u"Ksrq"_s),
        F::date(u"edtJsrq"_s, u"结束日期:"_s, u"Jsrq"_s),
        F::edit(u"edtDrbg"_s, u"曾任班干:"_s, u"Drbg"_s),
        F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s),
    };
    return c;
}

TfrmXxjlEdit::TfrmXxjlEdit(QWidget* parent) : RecordEditor(config(), parent) {}

} // namespace hrm
