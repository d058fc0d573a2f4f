#include "gui/archive/TfrmGzjl.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

BrowserConfig TfrmGzjl::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmGzjl"_s;
    c.caption = u"工作经历管理"_s;
    c.selectPart = u"select * from rs_Gzjl"_s;
    c.orderPart = u"order by yggh Desc"_s;
    c.hasLeftCaption = u"查看离职人员工作经历"_s;
    c.hint =
        u"系统默认为不显示离职人员信息，要想查看离职人员信息请勾选左侧“查看离职人员工作经历”项。"_s;
    c.table = u"rs_Gzjl"_s;
    c.gridKey = u"frmGzjl_grdGzjl"_s;
    c.gridName = u"grdGzjl"_s;
    c.gridCaption = u"员工工作经历信息列表"_s;
    c.editRight = u"N02"_s;
    c.findFields = {{u"员工工号"_s, u"Yggh"_s}, {u"员工姓名"_s, u"Ygxm"_s},
                    {u"员工性别"_s, u"Ygxb"_s}, {u"所属部门"_s, u"Bmmc"_s},
                    {u"员工职务"_s, u"Ygzw"_s}, {u"单位名称"_s, u"Dwmc"_s},
                    {u"担任职务"_s, u"Drzw"_s}, {u"工作内容"_s, u"Gznr"_s},
                    {u"离职原因"_s, u"Lzyy"_s}, {u"备注信息"_s, u"eNote"_s}};
    c.findTable = u"rs_Gzjl"_s;
    c.editor = [](QWidget* parent) { return new TfrmGzjlEdit(parent); };
    return c;
}

TfrmGzjl::TfrmGzjl(QWidget* parent) : RecordBrowser(config(), parent) {}

EditorConfig TfrmGzjlEdit::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmGzjlEdit"_s;
    c.caption = u"工作经历信息编辑"_s;
    c.table = u"rs_Gzjl"_s;
    c.editRight = u"N02"_s;
    c.noEmployeeMessage = u"请正确选择要添加工作经历的员工信息！"_s;
    c.firstField = u"edtDwmc"_s;
    c.fields = {
        F::edit(u"edtDwmc"_s, u"单位名称:"_s, u"Dwmc"_s)
            .required(u"请正确输入“单位名称”！"_s)
            .trim(),
        F::edit(u"edtDrzw"_s, u"担任职务:"_s, u"Drzw"_s),
        F::date(u"edtKsrq"_s, u"开始日期:"_s, u"Ksrq"_s),
        F::date(u"edtJsrq"_s, u"结束日期:"_s, u"Jsrq"_s),
        F::memo(u"mmoGznr"_s, u"工作内容:"_s, u"Gznr"_s),
        F::memo(u"mmoLzyy"_s, u"离职原因:"_s, u"Lzyy"_s),
        F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s),
    };
    return c;
}

TfrmGzjlEdit::TfrmGzjlEdit(QWidget* parent) : RecordEditor(config(), parent) {}

void TfrmGzjlEdit::loaded(const QVariantMap&)
{
    if (QWidget* w = control(u"edtDwmc"_s))
        w->setFocus(Qt::OtherFocusReason);
}

} // namespace hrm
