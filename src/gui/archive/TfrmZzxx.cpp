#include "gui/archive/TfrmZzxx.h"

#include "core/db/Dataset.h"
#include "gui/archive/TfrmZzlx.h"
#include "gui/framework/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>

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
    c.viewRight = u"N01"_s;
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
    c.fields = {
        F::edit(u"edtZzmc"_s, u"证照名称:"_s, u"Zzmc"_s)
            .required(u"请正确输入“证照名称”！"_s)
            .trim(),
        F::edit(u"edtZzbh"_s, u"证照编号:"_s, u"Zzbh"_s),
        F::combo(u"cbbZzlxmc"_s, u"证照类型:"_s, u"Zzlxmc"_s, u"dm_Zzlx"_s, u"Zzlxmc"_s),
        F::edit(u"edtYwqx"_s, u"有无期限:"_s, u"Ywqx"_s),
        F::date(u"edtQdrq"_s, u"取得日期:"_s, u"Qdrq"_s),
        F::date(u"edtSxrq"_s, u"生效日期:"_s, u"Sxrq"_s),
        F::date(u"edtDqrq"_s, u"到期日期:"_s, u"Dqrq"_s),
        F::combo(u"cbbFzjg"_s, u"发证机构:"_s, u"Fzjg"_s),
        F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s),
    };
    return c;
}

TfrmZzxxEdit::TfrmZzxxEdit(QWidget* parent) : RecordEditor(config(), parent)
{
    connect(control<QComboBox>(u"cbbZzlxmc"_s), &QComboBox::currentTextChanged, this,
            &TfrmZzxxEdit::typeChanged);
}

void TfrmZzxxEdit::typeChanged(const QString& name)
{
    if (name.isEmpty())
        return;
    Dataset ds(database());
    ds.setSql(u"select * from dm_zzlx where zzlxmc=:_zzlxmc"_s);
    ds.bind(u"_zzlxmc"_s, name);
    if (!ds.open()) {
        MessageBox::error(this, ds.lastError());
        return;
    }
    // A typed name that is no known type keeps the type chosen before.
    if (!ds.next())
        return;
    m_typeId = ds.value(u"ZzlxID"_s).toInt();
    control<QLineEdit>(u"edtYwqx"_s)->setText(ds.value(u"Zzywqx"_s).toString());
    auto* zzmc = control<QLineEdit>(u"edtZzmc"_s);
    if (zzmc->text().isEmpty())
        zzmc->setText(name);
}

void TfrmZzxxEdit::created()
{
    // Filling the type list made its first item current for a moment: that was no choice.
    m_typeId = -1;
}

void TfrmZzxxEdit::loaded(const QVariantMap& row)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key().compare(u"ZzlxID"_s, Qt::CaseInsensitive) == 0)
            m_typeId = it.value().isNull() ? -1 : it.value().toInt();
    }
}

void TfrmZzxxEdit::collect(QVariantMap& values)
{
    values.insert(u"ZzlxID"_s, m_typeId);
}

} // namespace hrm
