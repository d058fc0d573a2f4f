/*
 * Builds the assessment browser over rs_Khxx and the editor it opens for one row, both under right
 * N04. The browser adds seven own find entries after the employee's. It replaces "表格设置" with a
 * settings drop-down that opens the data dictionary and the grid columns. In the editor, item,
 * period and grade come from their dm_ tables; only the item and the date are required, and the
 * row is saved through personnel::saveAssessment.
 */
#include "gui/personnel/TfrmKhgl.h"

#include "core/personnel/PersonnelRecords.h"
#include "gui/personnel/PersonnelWindows.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

BrowserConfig TfrmKhgl::config()
{
    // Sorted by employee number, descending, rather than by a record id, so one employee's
    // assessments sit together.
    BrowserConfig c = personnelBrowser({u"TfrmKhgl"_s, u"考核管理"_s, u"select * from rs_khxx "_s,
                                        u"order by yggh Desc"_s, u"rs_Khxx"_s, u"grdKhxx"_s,
                                        u"员工考核信息列表"_s, u"查看离职人员考核信息"_s, u"N04"_s},
                                       {{u"考核项目"_s, u"Khxm"_s},
                                        {u"考核期间"_s, u"Khqj"_s},
                                        {u"考核等级"_s, u"Khdj"_s},
                                        {u"考核分值"_s, u"Khfz"_s},
                                        {u"考核评价"_s, u"Khpj"_s},
                                        {u"评价人"_s, u"Pjr"_s},
                                        {u"备注信息"_s, u"eNote"_s}},
                                       [](QWidget* parent) { return new TfrmKhglInfo(parent); });
    // The dictionary opens on "考核项目".
    addPersonnelSettings(c, u"考核选项设置(&I)"_s, 18);
    return c;
}

TfrmKhgl::TfrmKhgl(QWidget* parent) : RecordBrowser(config(), parent) {}

EditorConfig TfrmKhglInfo::config()
{
    using F = EditorField;
    // The date check's message comes from personnel::AssessmentDateMessage, so the text matches
    // the one the core uses.
    return personnelEditor(u"TfrmKhglInfo"_s, u"考核信息编辑"_s, u"rs_Khxx"_s, u"N04"_s,
                           u"请正确选择要添加考核信息的员工！"_s,
                           {
                               F::combo(u"cbbKhxm"_s, u"考核项目:"_s, u"Khxm"_s, u"dm_Khxm"_s)
                                   .required(u"请正确选择“考核项目”！"_s)
                                   .trim(),
                               F::combo(u"cbbKhqj"_s, u"考核期间:"_s, u"Khqj"_s, u"dm_Khqj"_s),
                               F::combo(u"cbbKhdj"_s, u"考核等级:"_s, u"Khdj"_s, u"dm_Khdj"_s),
                               F::edit(u"edtKhfz"_s, u"考核分值:"_s, u"Khfz"_s),
                               F::edit(u"edtPjr"_s, u"评 价 人:"_s, u"Pjr"_s),
                               F::date(u"edtKhrq"_s, u"考核日期:"_s, u"Khrq"_s)
                                   .required(personnel::AssessmentDateMessage),
                               F::memo(u"mmoKhpj"_s, u"考核评价:"_s, u"Khpj"_s),
                               F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s),
                           },
                           personnel::saveAssessment);
}

TfrmKhglInfo::TfrmKhglInfo(QWidget* parent) : RecordEditor(config(), parent) {}

} // namespace hrm
