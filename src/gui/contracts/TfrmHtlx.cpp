/*
 * Sets up the contract-type dictionary in dm_Htlx. A short list window shows each type's name and
 * term attribute, and a record editor with a required name and a required term combo edits one
 * type at a time. The list and the editor are both guarded by the right code N12.
 */
#include "gui/contracts/TfrmHtlx.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString EditRight = u"N12"_s;

} // namespace

EditorConfig TfrmHtlxInfo::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmHtlxInfo"_s;
    c.caption = u"合同类型编辑"_s;
    c.table = u"dm_Htlx"_s;
    c.editRight = EditRight;
    c.employeeBlock = false;
    c.fields = {
        F::edit(u"edtLxmc"_s, u"合同类型:"_s, u"Lxmc"_s).required(u"请正确输入“合同类型”！"_s),
        F::combo(u"cbbLxsx"_s, u"有无期限:"_s, u"Lxsx"_s)
            .withItems({u"有期限"_s, u"无期限"_s})
            .required(u"请正确选择“类型属性”！"_s)
            .trim(),
    };
    return c;
}

TfrmHtlxInfo::TfrmHtlxInfo(QWidget* parent) : RecordEditor(config(), parent) {}

ShortListConfig TfrmHtlx::config()
{
    ShortListConfig c;
    c.objectName = u"TfrmHtlx"_s;
    c.caption = u"合同类型设置"_s;
    c.groupCaption = u"合同类型列表"_s;
    c.gridName = u"grdHtlx"_s;
    c.table = u"dm_Htlx"_s;
    GridColumnSetting name;
    name.field = u"lxmc"_s;
    name.caption = u"合同类型"_s;
    name.width = 100;
    GridColumnSetting term;
    term.order = 1;
    term.field = u"lxsx"_s;
    term.caption = u"有无期限"_s;
    term.width = 80;
    c.columns = {name, term};
    c.editRight = EditRight;
    // The list calls this factory for a new editor parented to itself, so each call builds a
    // separate instance.
    c.editor = [](QWidget* parent) { return new TfrmHtlxInfo(parent); };
    c.deleteQuestion = DeleteQuestion::yesNo(u"您确定要删除选中的合同类型信息吗？"_s, u"提示"_s);
    return c;
}

TfrmHtlx::TfrmHtlx(QWidget* parent) : ShortListWindow(config(), parent) {}

void TfrmHtlx::run(QWidget* parent)
{
    // The window lives on the stack: exec() blocks until it closes, and the window is destroyed
    // when run returns.
    TfrmHtlx w(parent);
    w.exec();
}

} // namespace hrm
