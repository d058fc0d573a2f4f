/*
 * Configures the certificate browser over rs_Zzxx and the editor for one certificate. The
 * browser's extra tool button opens the certificate-type list modally through TfrmZzlx::run. In
 * the editor, choosing a type in the combo looks the name up in dm_Zzlx and copies that row's term
 * and id into other fields. typeId() reads back the hidden id field that this copy fills.
 */
#include "gui/archive/TfrmZzxx.h"

#include "gui/archive/TfrmZzlx.h"
#include "gui/framework/MessageBox.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

BrowserConfig TfrmZzxx::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmZzxx"_s;
    c.caption = u"证照信息管理"_s;
    c.selectPart = u"select * from rs_zzxx"_s;
    c.orderPart = u"order by yggh Desc"_s;
    c.hasLeftCaption = u"查看离职人员证照信息"_s;
    c.hint =
        u"系统默认为不显示离职人员信息，要想查看离职人员信息请勾选左侧“查看离职人员证照信息”项。"_s;
    c.table = u"rs_Zzxx"_s;
    c.gridKey = u"frmZzxx_grdZzxx"_s;
    c.gridName = u"grdZzxx"_s;
    c.gridCaption = u"员工证照信息列表"_s;
    c.editRight = u"N02"_s;
    c.findFields = {
        {u"员工工号"_s, u"Yggh"_s}, {u"员工姓名"_s, u"Ygxm"_s},   {u"员工性别"_s, u"Ygxb"_s},
        {u"所属部门"_s, u"Bmmc"_s}, {u"员工职务"_s, u"Ygzw"_s},   {u"证照名称"_s, u"Zzmc"_s},
        {u"证照编号"_s, u"Zzbh"_s}, {u"证照类型"_s, u"Zzlxmc"_s}, {u"有无期限"_s, u"Ywqx"_s},
        {u"发证机构"_s, u"Fzjg"_s}, {u"备注信息"_s, u"eNote"_s}};
    c.findTable = u"rs_Zzxx"_s;
    c.editor = [](QWidget* parent) { return new TfrmZzxxEdit(parent); };
    // The type list opens for anyone who sees the certificates; its changes check the right.
    c.tools = {{u"btnZzlx"_s, u"证照类型"_s, BrowserTool::Place::BeforeNew,
                [](RecordBrowser& browser) { TfrmZzlx::run(&browser); }}};
    return c;
}

TfrmZzxx::TfrmZzxx(QWidget* parent) : RecordBrowser(config(), parent) {}

EditorConfig TfrmZzxxEdit::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmZzxxEdit"_s;
    c.caption = u"证照信息编辑"_s;
    c.table = u"rs_Zzxx"_s;
    c.editRight = u"N02"_s;
    c.noEmployeeMessage = u"请正确选择要添加证照信息的员工！"_s;
    c.firstField = u"edtZzbh"_s;
    // The hidden id starts at -1 so that a certificate without a chosen type has the same "none"
    // value that typeId() returns for a null.
    c.fields = {
        F::edit(u"edtZzmc"_s, u"证照名称:"_s, u"Zzmc"_s)
            .required(u"请正确输入“证照名称”！"_s)
            .trim(),
        F::edit(u"edtZzbh"_s, u"证照编号:"_s, u"Zzbh"_s),
        // Choosing a type fills its term and id, and names a certificate still unnamed.
        F::combo(u"cbbZzlxmc"_s, u"证照类型:"_s, u"Zzlxmc"_s, u"dm_Zzlx"_s, u"Zzlxmc"_s)
            .lookup(u"dm_Zzlx"_s, u"Zzlxmc"_s)
            .fill(u"Zzywqx"_s, u"edtYwqx"_s)
            .fill(u"ZzlxID"_s, u"hidZzlxID"_s)
            .fill(u"Zzlxmc"_s, u"edtZzmc"_s, true),
        F::hidden(u"hidZzlxID"_s, u"ZzlxID"_s, -1).keep(),
        F::edit(u"edtYwqx"_s, u"有无期限:"_s, u"Ywqx"_s),
        F::date(u"edtQdrq"_s, u"取得日期:"_s, u"Qdrq"_s),
        F::date(u"edtSxrq"_s, u"生效日期:"_s, u"Sxrq"_s),
        F::date(u"edtDqrq"_s, u"到期日期:"_s, u"Dqrq"_s),
        F::combo(u"cbbFzjg"_s, u"发证机构:"_s, u"Fzjg"_s),
        F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s),
    };
    return c;
}

TfrmZzxxEdit::TfrmZzxxEdit(QWidget* parent) : RecordEditor(config(), parent) {}

int TfrmZzxxEdit::typeId() const
{
    // The hidden field holds the id copied from dm_Zzlx, or the stored ZzlxID of the row being
    // changed.
    const QVariant id = fieldValue(*field(u"hidZzlxID"_s));
    // A null value maps to -1, the same as the field's initial value, so callers see one "no type"
    // value; a stored 7 gives 7. A value QVariant cannot read as a number gives 0.
    return id.isNull() ? -1 : id.toInt();
}

} // namespace hrm
