/*
 * Builds the certificate-type list window and its one-record editor from configuration alone. Each
 * config() fills a plain struct that the framework base class takes in its constructor. The list
 * creates a TfrmZzlxInfo through its editor factory whenever an entry is added or changed, and
 * both classes check the same edit right.
 */
#include "gui/archive/TfrmZzlx.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString EditRight = u"N02"_s;

} // namespace

EditorConfig TfrmZzlxInfo::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmZzlxInfo"_s;
    c.caption = u"证照类型编辑"_s;
    c.table = u"dm_Zzlx"_s;
    c.editRight = EditRight;
    c.employeeBlock = false;
    c.fields = {
        F::edit(u"edtZzlxmc"_s, u"证照类型:"_s, u"Zzlxmc"_s)
            .required(u"请正确输入证照类型名称！"_s),
        F::combo(u"cbbZzywqx"_s, u"有无期限:"_s, u"Zzywqx"_s)
            .withItems({u"有期限"_s, u"无期限"_s})
            .required(u"请正确选择证照“有无期限”！"_s)
            .trim(),
    };
    return c;
}

TfrmZzlxInfo::TfrmZzlxInfo(QWidget* parent) : RecordEditor(config(), parent) {}

ShortListConfig TfrmZzlx::config()
{
    ShortListConfig c;
    c.objectName = u"TfrmZzlx"_s;
    c.caption = u"证照类型设置"_s;
    c.groupCaption = u"证照类型列表"_s;
    c.gridName = u"grdZzlx"_s;
    c.table = u"dm_Zzlx"_s;
    GridColumnSetting name;
    name.field = u"Zzlxmc"_s;
    name.caption = u"证照类型"_s;
    name.width = 100;
    GridColumnSetting term;
    term.order = 1;
    term.field = u"Zzywqx"_s;
    term.caption = u"有无期限"_s;
    term.width = 80;
    c.columns = {name, term};
    c.editRight = EditRight;
    // Each call makes a new editor whose Qt parent is the window that asks.
    c.editor = [](QWidget* parent) { return new TfrmZzlxInfo(parent); };
    return c;
}

TfrmZzlx::TfrmZzlx(QWidget* parent) : ShortListWindow(config(), parent) {}

void TfrmZzlx::run(QWidget* parent)
{
    // The window lives on the stack: exec() blocks until it closes, and the window is destroyed
    // when run() returns.
    TfrmZzlx w(parent);
    w.exec();
}

} // namespace hrm
