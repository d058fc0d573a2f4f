/*
 * Builds the rewards-and-penalties browser over rs_Jcxx and the editor it opens for one row, both
 * under right N08. The browser's five own find entries come after the employee's, and an extra
 * button before "new" opens the item catalogue modally. In the editor, the item combo reads
 * dm_Jcxm; choosing an item fills the kind combo and the amount field, and the row is saved
 * through personnel::saveRewardPunishment.
 */
#include "gui/personnel/TfrmJcgl.h"

#include "core/personnel/PersonnelRecords.h"
#include "gui/personnel/PersonnelWindows.h"
#include "gui/personnel/TfrmJcxm.h"

#include <QLineEdit>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

BrowserConfig TfrmJcgl::config()
{
    // The listing values follow PersonnelList's field order; the table is also the one the find
    // reads.
    BrowserConfig c = personnelBrowser({u"TfrmJcgl"_s, u"奖惩管理"_s, u"select * from rs_Jcxx "_s,
                                        u"order by JcID Desc"_s, u"rs_Jcxx"_s, u"grdJcgl"_s,
                                        u"员工奖惩信息列表"_s, u"查看离职人员奖惩信息"_s, u"N08"_s},
                                       {{u"奖惩项目"_s, u"Jcxm"_s},
                                        {u"奖惩类型"_s, u"Jclx"_s},
                                        {u"批准人"_s, u"Pzr"_s},
                                        {u"批准部门"_s, u"Pzbm"_s},
                                        {u"备注信息"_s, u"eNote"_s}},
                                       [](QWidget* parent) { return new TfrmJcglInfo(parent); });
    // The catalogue opens for anyone who sees the list; its changes check the right.
    c.tools = {{u"btnJcxm"_s, u"奖惩项目"_s, BrowserTool::Place::BeforeNew,
                [](RecordBrowser& b) { TfrmJcxm::run(&b); }}};
    return c;
}

TfrmJcgl::TfrmJcgl(QWidget* parent) : RecordBrowser(config(), parent) {}

EditorConfig TfrmJcglInfo::config()
{
    using F = EditorField;
    using personnel::PenaltyKind;
    using personnel::RewardKind;
    // The non-empty no-employee message gives this editor the employee header, so a reward always
    // belongs to a picked employee.
    return personnelEditor(
        u"TfrmJcglInfo"_s, u"奖惩信息编辑"_s, u"rs_Jcxx"_s, u"N08"_s,
        u"请正确选择要添加奖惩信息的员工！"_s,
        {
            F::combo(u"cbbJcxm"_s, u"奖惩项目:"_s, u"Jcxm"_s, u"dm_Jcxm"_s, u"Jcxm"_s)
                .required(u"请正确选择“奖惩项目”！"_s)
                .trim()
                .lookup(u"dm_Jcxm"_s, u"Jcxm"_s)
                .fill(u"Jclx"_s, u"cbbJclx"_s)
                .fill(u"Jcje"_s, u"edtJcje"_s),
            F::combo(u"cbbJclx"_s, u"奖惩类型:"_s, u"Jclx"_s)
                .withItems({RewardKind, PenaltyKind})
                .required(u"请正确选择/输入“奖惩类型”！"_s)
                .trim(),
            F::real(u"edtJcje"_s, u"奖惩金额:"_s, u"Jcje"_s).decimals(2),
            F::date(u"edtJcrq"_s, u"奖惩日期:"_s, u"Jcrq"_s),
            F::approver(u"btnEdtPzr"_s, u"批 准 人:"_s, u"Pzr"_s, u"edtPzbm"_s),
            F::edit(u"edtPzbm"_s, u"所属部门:"_s, u"Pzbm"_s),
            F::memo(u"mmoEnote"_s, u"奖惩备注:"_s, u"eNote"_s),
        },
        personnel::saveRewardPunishment);
}

TfrmJcglInfo::TfrmJcglInfo(QWidget* parent) : RecordEditor(config(), parent) {}

// Runs each time the form is emptied for a new record; m_opened tells the first run, when the
// window opens, apart from later ones.
void TfrmJcglInfo::cleared()
{
    // An amount is never blank: "0" on opening, "0.00" for each further row.
    control<QLineEdit>(u"edtJcje"_s)->setText(m_opened ? u"0.00"_s : u"0"_s);
    // Set after the text, so the first call still sees false. For example, opening shows "0";
    // saving and starting the next row shows "0.00".
    m_opened = true;
}

} // namespace hrm
