/*
 * Defines the renewal editor, which writes rows of rs_Htxq, and the browser that lists and deletes
 * those rows. The contract window creates the editor, passes the current contract row to
 * setContract, and then shows it. Whenever the form is reset, cleared() copies that contract's
 * values into the employee and contract fields. The save hook hands the collected values to
 * saveRenewal. The browser hides New and Modify, so its only change to a row is deletion.
 */
#include "gui/contracts/TfrmHtxq.h"

#include "core/contracts/Contracts.h"
#include "gui/contracts/EditorExtras.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

EditorConfig TfrmHtxqInfo::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmHtxqInfo"_s;
    c.caption = u"合同续签信息编辑"_s;
    c.table = u"rs_Htxq"_s;
    // The contract window's "续签" has tested the right already.
    c.noEmployeeMessage = u"请正确选择要续签的员工合同信息！"_s;
    c.firstField = u"edtXqrq"_s;
    c.employeeFrame = u"员工信息"_s;
    c.fields = {
        F::readOnly(u"edtHtbh"_s, u"合同编号:"_s, u"Htbh"_s),
        F::combo(u"cbbHtlx"_s, u"合同类型:"_s, u"Htlx"_s, u"dm_Htlx"_s, u"Lxmc"_s),
        F::readOnly(u"edtHtmc"_s, u"合同名称:"_s, u"Htmc"_s).required(u"请正确输入“合同名称”！"_s),
        F::combo(u"cbbSfzz"_s, u"是否转正:"_s, {}).withItems({u"是"_s, u"否"_s}).noTyping(),
        F::date(u"edtXqrq"_s, u"续签时间:"_s, u"Xqrq"_s).required(u"请正确输入“续签日期”！"_s),
        F::date(u"edtScqyrq"_s, u"上次签约时间:"_s, u"Scqyrq"_s),
        F::date(u"edtScdqrq"_s, u"上次到期时间:"_s, u"Scdqrq"_s),
        F::date(u"edtBcsxrq"_s, u"续签生效时间:"_s, u"Bcsxrq"_s),
        F::date(u"edtBcdqrq"_s, u"续签到期时间:"_s, u"Bcdqrq"_s),
        F::integer(u"edtBchtqx"_s, u"试用期限:"_s, u"Bchtqx"_s),
        F::hidden(u"hidSchtqx"_s, u"Schtqx"_s, 0),
        F::hidden(u"hidXqlx"_s, u"Xqlx"_s, QString()),
        F::hidden(u"hidLzFlag"_s, u"LzFlag"_s, false),
        F::memo(u"mmoEnote"_s, u"续签备注:"_s, u"eNote"_s),
    };
    // The second and fourth arguments are ignored, so saveRenewal gets only the database and the
    // collected field values.
    c.save = [](Database& db, const QVariant&, const QVariantMap& values, const QVariantMap&) {
        return saveRenewal(db, values);
    };
    return c;
}

TfrmHtxqInfo::TfrmHtxqInfo(QWidget* parent) : RecordEditor(config(), parent)
{
    // The employee is the contract's: no picker, and one renewal per opening.
    if (auto* pick = control(u"btnEdtYggh"_s)->findChild<QAction*>(u"actChooseEmployee"_s))
        pick->setVisible(false);
    // With "保存新增" hidden, each opening of the editor can save at most one renewal from the seeded
    // contract.
    findChild<QPushButton*>(u"RzbtnSaveNew"_s)->setVisible(false);
    // The trial term edit gets a "月" (months) unit label beside it.
    placeBeside(fieldsLayout(), control(u"edtBchtqx"_s), {unitLabel(this, u"月"_s)});
}

void TfrmHtxqInfo::setContract(const QVariantMap& contract)
{
    // The seed is kept here so that cleared() can refill the fields on every reset, not only on
    // the first.
    m_seed = renewalFromContract(contract);
    // A row without an Sfzz column counts as unconfirmed. The key is matched in any case, so
    // "SFZZ" and "sfzz" both count.
    m_confirmed = false;
    for (auto it = contract.cbegin(); it != contract.cend(); ++it) {
        if (it.key().compare(u"Sfzz"_s, Qt::CaseInsensitive) == 0)
            m_confirmed = it.value().toBool();
    }
}

QString TfrmHtxqInfo::renewalKind() const
{
    // Reads the hidden field whose column is Xqlx, which cleared() filled from the seed that
    // renewalFromContract built.
    return fieldValue(*field(u"hidXqlx"_s)).toString();
}

void TfrmHtxqInfo::cleared()
{
    // Every opening starts again from the contract.
    const auto seedOf = [this](const QString& columnName) {
        // Finds the seed value by the field's column, ignoring case. A column that is absent from
        // the seed gives a null QVariant, which is then written into the field.
        for (auto it = m_seed.cbegin(); it != m_seed.cend(); ++it) {
            if (it.key().compare(columnName, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        return QVariant();
    };
    // Only these fields come from the contract. The renewal's own dates, the "是否转正" choice and the
    // remark are not seeded from m_seed.
    for (const QString& name :
         {u"btnEdtYggh"_s, u"edtYgxm"_s, u"edtBmmc"_s, u"edtYgzw"_s, u"hidYgxb"_s, u"hidBmID"_s,
          u"edtHtbh"_s, u"cbbHtlx"_s, u"edtHtmc"_s, u"edtScqyrq"_s, u"edtScdqrq"_s, u"edtBchtqx"_s,
          u"hidSchtqx"_s, u"hidXqlx"_s, u"hidLzFlag"_s}) {
        const EditorField* f = field(name);
        setFieldValue(*f, seedOf(f->column));
    }
    // Index 0 is "是" and index 1 is "否", in the order given by withItems in config().
    control<QComboBox>(u"cbbSfzz"_s)->setCurrentIndex(m_confirmed ? 0 : 1);
}

BrowserConfig TfrmHtxq::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmHtxq"_s;
    c.caption = u"合同续签信息管理"_s;
    c.selectPart = u"select * from rs_Htxq "_s;
    // Sorting on XqID descending puts the newest renewal first.
    c.orderPart = u"order by XqID Desc"_s;
    c.hasLeftCaption = u"查看离职人员合同续签信息"_s;
    c.hint =
        u"系统默认为不显示离职人员信息，要想查看离职人员信息请勾选左侧“查看离职人员合同续签信息”项。"_s;
    c.table = u"rs_Htxq"_s;
    c.gridKey = u"frmHtxq_grdHtxq"_s;
    c.gridName = u"grdHtxq"_s;
    c.gridCaption = u"合同续签信息列表"_s;
    // Deleting a renewal needs the same right code N12 as editing contracts.
    c.editRight = u"N12"_s;
    c.deleteQuestion = DeleteQuestion::yesNo(u"您确定要删除当前选中的续签信息吗？"_s, u"删除确认"_s,
                                             QMessageBox::Information);
    c.findFields = {{u"员工工号"_s, u"Yggh"_s}, {u"员工姓名"_s, u"Ygxm"_s},
                    {u"员工性别"_s, u"Ygxb"_s}, {u"所属部门"_s, u"Bmmc"_s},
                    {u"员工职务"_s, u"Ygzw"_s}, {u"合同编号"_s, u"Htbh"_s},
                    {u"合同名称"_s, u"Htmc"_s}, {u"合同类型"_s, u"Htlx"_s},
                    {u"续签类型"_s, u"Xqlx"_s}, {u"备注信息"_s, u"eNote"_s}};
    c.findTable = u"rs_Htxq"_s;
    // No editor is configured and New and Modify are hidden, so this window can delete, find and
    // export rows but not write them.
    c.hiddenTools = {u"btnNew"_s, u"btnModif"_s};
    c.toolOrder = {u"btnHelp"_s,   u"btnDel"_s, u"btnFind"_s, u"btnAllRecord"_s,
                   u"btnExport"_s, u"btnSet"_s, u"btnExit"_s};
    return c;
}

TfrmHtxq::TfrmHtxq(QWidget* parent) : RecordBrowser(config(), parent) {}

void TfrmHtxq::run(QWidget* parent)
{
    TfrmHtxq w(parent);
    w.exec();
}

} // namespace hrm
