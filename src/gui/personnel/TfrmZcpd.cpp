#include "gui/personnel/TfrmZcpd.h"

#include "gui/personnel/PersonnelWindows.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

BrowserConfig TfrmZcpd::config()
{
    BrowserConfig c =
        personnelBrowser({u"TfrmZcpd"_s, u"职称评定"_s, u"select * from rs_Zcpd "_s,
                          u"order by pdID Desc"_s, u"rs_Zcpd"_s, u"grdZcpd"_s,
                          u"员工职称评定信息列表"_s, u"查看离职人员职称评定"_s, u"N06"_s},
                         {{u"取得职称"_s, u"Qdzc"_s},
                          {u"取得方式"_s, u"Qdfs"_s},
                          {u"下次申报职称"_s, u"Xcsbzc"_s},
                          {u"备注信息"_s, u"eNote"_s}},
                         [](QWidget* parent) { return new TfrmZcpdInfo(parent); });
    // The dictionary opens on "职称取得方式".
    addPersonnelSettings(c, u"职称评定选项设置(&I)"_s, 21);
    return c;
}

TfrmZcpd::TfrmZcpd(QWidget* parent) : RecordBrowser(config(), parent) {}

namespace {
const QString NextTitleFrame = u"下次申报职称信息"_s;
} // namespace

EditorConfig TfrmZcpdInfo::config()
{
    using F = EditorField;
    // The missing employee is reported in the assessments' words, as the office knows it.
    return personnelEditor(
        u"TfrmZcpdInfo"_s, u"职称评定信息编辑"_s, u"rs_Zcpd"_s, u"N06"_s,
        u"请正确选择要添加考核信息的员工！"_s,
        {
            F::combo(u"cbbQdzc"_s, u"取得职称:"_s, u"Qdzc"_s, u"dm_Zc"_s)
                .required(u"请正确选择“取得职称”！"_s)
                .trim(),
            F::combo(u"cbbQdfs"_s, u"取得方式:"_s, u"Qdfs"_s, u"dm_Zcqdfs"_s),
            F::date(u"edtQdsj"_s, u"取得日期:"_s, u"Qdsj"_s),
            F::combo(u"cbbXcsbzc"_s, u"申报职称:"_s, u"Xcsbzc"_s, u"dm_Zc"_s)
                .inFrame(NextTitleFrame),
            F::date(u"edtXcsbsj"_s, u"申报日期:"_s, u"Xcsbsj"_s).inFrame(NextTitleFrame),
            F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s),
        });
}

TfrmZcpdInfo::TfrmZcpdInfo(QWidget* parent) : RecordEditor(config(), parent) {}

} // namespace hrm
