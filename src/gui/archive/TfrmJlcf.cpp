#include "gui/archive/TfrmJlcf.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

BrowserConfig TfrmJlcf::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmJlcf"_s;
    c.caption = u"奖励处分管理"_s;
    c.selectPart = u"select * from Rs_jlcf"_s;
    c.orderPart = u"order by Yggh Desc"_s;
    c.hasLeftCaption = u"查看离职人员奖励处分"_s;
    c.hint =
        u"系统默认为不显示离职人员信息，要想查看离职人员信息请勾选左侧“查看离职人员奖励处分”项。"_s;
    c.table = u"rs_Jlcf"_s;
    c.gridKey = u"frmJlcf_grdJlcf"_s;
    c.gridName = u"grdJlcf"_s;
    c.gridCaption = u"员工奖励处分信息列表"_s;
    c.editRight = u"N02"_s;
    c.findFields = {
        {u"员工工号"_s, u"Yggh"_s}, {u"员工姓名"_s, u"Ygxm"_s}, {u"员工性别"_s, u"Ygxb"_s},
        {u"所属部门"_s, u"Bmmc"_s}, {u"员工职务"_s, u"Ygzw"_s}, {u"奖惩类型"_s, u"Jclx"_s},
        {u"奖惩原因"_s, u"Jcyy"_s}, {u"奖惩内容"_s, u"Jcnr"_s}, {u"备注信息"_s, u"eNote"_s}};
    c.findTable = u"rs_Jlcf"_s;
    c.editor = [](QWidget* parent) { return new TfrmJlcfEdit(parent); };
    return c;
}

TfrmJlcf::TfrmJlcf(QWidget* parent) : RecordBrowser(config(), parent) {}

EditorConfig TfrmJlcfEdit::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmJlcfEdit"_s;
    c.caption = u"奖励处分信息编辑"_s;
    c.table = u"rs_Jlcf"_s;
    c.editRight = u"N02"_s;
    c.noEmployeeMessage = u"请正确选择要添加奖励处分的员工信息！"_s;
    c.firstField = u"cbbJclx"_s;
    c.fields = {
        F::combo(u"cbbJclx"_s, u"奖惩类型:"_s, u"Jclx"_s)
            .withItems({u"奖励"_s, u"处分"_s})
            .required(u"请正确选择“奖惩类型”！"_s)
            .trim(),
        F::date(u"edtJcsj"_s, u"奖惩时间:"_s, u"Jcsj"_s),
        F::memo(u"mmoJcyy"_s, u"奖惩原因:"_s, u"Jcyy"_s),
        F::memo(u"mmoJcnr"_s, u"奖惩内容:"_s, u"Jcnr"_s),
        F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s),
    };
    return c;
}

TfrmJlcfEdit::TfrmJlcfEdit(QWidget* parent) : RecordEditor(config(), parent) {}

} // namespace hrm
