/*
 * Defines the reward and penalty item catalogue: a short-list window over dm_Jcxm with three
 * columns, and the editor it opens for one item. Both use the N08 right that the rewards window
 * uses, so whoever may edit rewards may edit the catalogue. The editor saves through
 * personnel::saveRewardItem and sets the amount to 0.00 on every clear.
 */
#include "gui/personnel/TfrmJcxm.h"

#include "core/personnel/PersonnelRecords.h"
#include "gui/personnel/PersonnelWindows.h"

#include <QLineEdit>
#include <QPushButton>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// One value shared by the list and its editor, so both check the same right.
const QString EditRight = u"N08"_s;

// Builds one grid column; order is its position, counted from 0.
GridColumnSetting column(int order, const QString& field, const QString& caption, int width)
{
    GridColumnSetting c;
    c.order = order;
    c.field = field;
    c.caption = caption;
    c.width = width;
    return c;
}

} // namespace

EditorConfig TfrmJcxmInfo::config()
{
    using F = EditorField;
    // The empty no-employee message leaves out the employee header, since a catalogue item has no
    // employee.
    return personnelEditor(u"TfrmJcxmInfo"_s, u"奖惩项目信息编辑"_s, u"dm_Jcxm"_s, EditRight, {},
                           {
                               F::edit(u"edtJcxm"_s, u"奖惩项目:"_s, u"Jcxm"_s)
                                   .required(u"请正确输入“奖惩项目”！"_s)
                                   .trim(),
                               F::combo(u"cbbJclx"_s, u"奖惩类型:"_s, u"Jclx"_s)
                                   .withItems({personnel::RewardKind, personnel::PenaltyKind})
                                   .required(u"请正确选择“奖惩类型”！"_s)
                                   .trim(),
                               F::real(u"edtJcje"_s, u"奖惩金额:"_s, u"Jcje"_s).decimals(2),
                           },
                           personnel::saveRewardItem);
}

TfrmJcxmInfo::TfrmJcxmInfo(QWidget* parent) : RecordEditor(config(), parent)
{
    // findChild gives null when no such button exists, and the hide is then skipped.
    if (auto* help = findChild<QPushButton*>(u"RzbtnHelp"_s))
        help->hide(); // this dialog has none
}

void TfrmJcxmInfo::cleared()
{
    // Unlike the rewards editor, every clear sets the same 0.00, the first one included.
    control<QLineEdit>(u"edtJcje"_s)->setText(u"0.00"_s);
}

ShortListConfig TfrmJcxm::config()
{
    ShortListConfig c;
    c.objectName = u"TfrmJcxm"_s;
    c.caption = u"奖惩项目设置"_s;
    c.groupCaption = u"奖惩项目列表"_s;
    c.gridName = u"grdJcxm"_s;
    c.table = u"dm_Jcxm"_s;
    c.statement = u"select * from dm_Jcxm"_s;
    c.columns = {column(0, u"Jcxm"_s, u"奖惩项目"_s, 120), column(1, u"Jclx"_s, u"奖惩类型"_s, 60),
                 column(2, u"Jcje"_s, u"奖惩金额"_s, 60)};
    c.editRight = EditRight;
    c.editor = [](QWidget* parent) { return new TfrmJcxmInfo(parent); };
    c.deleteQuestion = personnelDeleteQuestion();
    return c;
}

TfrmJcxm::TfrmJcxm(QWidget* parent) : ShortListWindow(config(), parent) {}

void TfrmJcxm::run(QWidget* parent)
{
    TfrmJcxm w(parent);
    w.exec();
}

} // namespace hrm
