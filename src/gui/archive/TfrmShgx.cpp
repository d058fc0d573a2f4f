#include "gui/archive/TfrmShgx.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

BrowserConfig TfrmShgx::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmShgx"_s;
    c.caption = u"社会关系管理"_s;
    c.selectPart = u"select * from rs_Shgx "_s;
    c.orderPart = u"order by Yggh Desc "_s;
    c.hasLeftCaption = u"查看离职人员社会关系"_s;
    // The hint names the box differently from its caption.
    c.hint =
        u"系统默认为不显示离职人员信息，要想查看离职人员信息请勾选左侧“显示离职人员社会关系”项。"_s;
    c.table = u"rs_Shgx"_s;
    c.gridKey = u"frmShgx_grdShgx"_s;
    c.gridName = u"grdShgx"_s;
    c.gridCaption = u"员工社会关系信息列表"_s;
    c.editRight = u"N02"_s;
    c.findFields = {{u"员工工号"_s, u"Yggh"_s},       {u"员工姓名"_s, u"Ygxm"_s},
                    {u"员工性别"_s, u"Ygxb"_s},       {u"所属部门"_s, u"Bmmc"_s},
                    {u"员工职务"_s, u"ygZw"_s},       {u"亲属姓名"_s, u"Qsxm"_s},
                    {u"亲属关系"_s, u"Qsgx"_s},       {u"亲属工作单位"_s, u"Qsgzdw"_s},
                    {u"亲属职务"_s, u"Qszw"_s},       {u"亲属政治面貌"_s, u"Qszzmm"_s},
                    {u"亲属联系方式"_s, u"QsLxfs"_s}, {u"备注信息"_s, u"eNote"_s}};
    c.findTable = u"rs_Shgx"_s;
    c.editor = [](QWidget* parent) { return new TfrmShgxEdit(parent); };
    return c;
}

TfrmShgx::TfrmShgx(QWidget* parent) : RecordBrowser(config(), parent) {}

EditorConfig TfrmShgxEdit::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmShgxEdit"_s;
    c.caption = u"社会关系信息编辑"_s;
    c.table = u"rs_Shgx"_s;
    c.editRight = u"N02"_s;
    c.noEmployeeMessage = u"请正确选择要添加社会关系的员工信息！"_s;
    c.firstField = u"edtQsxm"_s;
    c.fields = {
        F::edit(u"edtQsxm"_s, u"亲属姓名:"_s, u"Qsxm"_s)
            .required(u"请正确输入“亲属姓名”！"_s)
            .trim(),
        F::combo(u"cbbQsgx"_s, u"与本人关系:"_s, u"Qsgx"_s, u"dm_Qsgx"_s),
        F::date(u"edtCsrq"_s, u"出生日期:"_s, u"QsCsrq"_s),
        F::combo(u"cbbQszzmm"_s, u"政治面貌:"_s, u"Qszzmm"_s, u"dm_Zzmm"_s),
        F::edit(u"edtQsgzdw"_s, u"工作单位:"_s, u"Qsgzdw"_s),
        F::edit(u"edtQszw"_s, u"担任职务:"_s, u"Qszw"_s),
        F::edit(u"edtQslxfs"_s, u"联系方式:"_s, u"Qslxfs"_s),
        F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s),
    };
    return c;
}

TfrmShgxEdit::TfrmShgxEdit(QWidget* parent) : RecordEditor(config(), parent) {}

} // namespace hrm
