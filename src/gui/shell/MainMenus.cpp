#include "gui/shell/MainMenus.h"

using namespace Qt::Literals::StringLiterals;

namespace hrm {

namespace {

using C = MainCommand;
constexpr unsigned Hidden = EntryHidden;
constexpr unsigned Sep = EntrySeparatorBefore;

// A module window opened after the right is tested.
MainEntry win(const char* name, const QString& text, const QString& right, const char* window,
              unsigned flags = 0, int argument = -1)
{
    return {QString::fromLatin1(name),   text,     right, C::Module,
            QString::fromLatin1(window), argument, flags};
}

// One of the main window's own actions.
MainEntry act(const char* name, const QString& text, MainCommand command, unsigned flags = 0,
              const QKeySequence& shortcut = {})
{
    return {QString::fromLatin1(name), text, QString(), command, QString(), -1, flags, shortcut};
}

const QString none;

} // namespace

// clang-format off
// Every menu entry: object name, text, right, action, flags.
const QList<MainMenu>& mainMenus()
{
    static const QList<MainMenu> menus = {
        {u"mnuXtsz"_s, u"系统设置(&S)"_s, false, true,
         {
             win("mniSydw", u"单位信息(&C)"_s, u"N37"_s, "TfrmCompInfo"),
             win("mniBmsz", u"部门设置(&B)"_s, u"N38"_s, "TfrmBmsz"),
             win("mniSjzd", u"数据字典(&D)"_s, u"N39"_s, "TfrmSjzd", 0, 0),
             win("mniTxsz", u"提醒设置(&A)"_s, none, "TfrmTxsz", Hidden),
             win("mniCzry", u"系统用户(&U)"_s, u"N40"_s, "TfrmCzry", Sep),
             win("mniChgPwd", u"修改密码(&P)"_s, none, "TfrmChangePwd"),
             act("mniLock", u"离开锁定(&L)"_s, C::Lock),
             act("mniExit", u"退出(&E)"_s, C::Exit, Sep),
         }},
        {u"mnuDaxx"_s, u"档案信息(&Z)"_s, false, true,
         {
             win("mniYgxx", u"员工信息(&E)"_s, u"N01"_s, "TfrmYgxx"),
             win("mniShgx", u"社会关系(&R)"_s, u"N01"_s, "TfrmShgx"),
             win("mniGzjl", u"工作经历(&W)"_s, u"N01"_s, "TfrmGzjl"),
             win("mniXxjl", u"学习经历(&S)"_s, u"N01"_s, "TfrmXxjl"),
             win("mniJlcf", u"奖励处分(&J)"_s, u"N01"_s, "TfrmJlcf"),
             win("mniZzxx", u"证照信息(&P)"_s, u"N01"_s, "TfrmZzxx"),
         }},
        {u"mnuRsgz"_s, u"人事工作(&J)"_s, false, true,
         {
             win("mniKhgl", u"考核管理(&T)"_s, u"N03"_s, "TfrmKhgl"),
             win("mniZcpd", u"职称评定(&C)"_s, u"N05"_s, "TfrmZcpd"),
             win("mniJcgl", u"奖惩管理(&W)"_s, u"N07"_s, "TfrmJcgl"),
             win("mniYgdd", u"员工调动(&M)"_s, u"N09"_s, "TfrmYgdd"),
             win("mniTjfx", u"人事统计分析(&A)"_s, u"N01"_s, "TfrmTjfx"),
         }},
        {u"mnuHt"_s, u"合同(&P)"_s, false, true,
         {
             win("mniHtxx", u"合同管理(&I)"_s, u"N11"_s, "TfrmHtxx"),
             win("mniBxxx", u"保险管理(&B)"_s, u"N13"_s, "TfrmBxxx"),
             win("mniYglz", u"员工离职(&D)"_s, u"N15"_s, "TfrmYglz", Sep),
             win("mniYgfz", u"员工复职(&R)"_s, u"N17"_s, "TfrmYgfz"),
         }},
        {u"mnuPx"_s, u"培训(&T)"_s, false, true,
         {
             win("mniPxxx", u"培训记录(&R)"_s, u"N19"_s, "TfrmPxxx"),
             win("mniPxjh", u"培训计划(&P)"_s, u"N21"_s, "TfrmPxjh"),
             // The dictionary window with its 26th list, the training courses.
             win("mniPxsz", u"培训设置(&S)"_s, none, "TfrmSjzd", 0, 25),
         }},
        {u"mnuWp"_s, u"物品(&W)"_s, false, true,
         {
             win("mniWpzl", u"物品资料(&I)"_s, u"N23"_s, "TfrmWpzl"),
             win("mniWpcg", u"采购入库(&B)"_s, u"N25"_s, "TfrmWpcg"),
             win("mniWply", u"领用物品(&L)"_s, u"N27"_s, "TfrmWply"),
             win("mniWpgh", u"归还物品(&T)"_s, u"N29"_s, "TfrmWpgh"),
         }},
        {u"mnuKq"_s, u"考勤(&K)"_s, false, true,
         {
             win("mniKqxm", u"考勤项目(&I)"_s, u"N36"_s, "TfrmKqxm"),
             win("mniKqjl", u"考勤记录(&A)"_s, u"N31"_s, "TfrmKqjl"),
             win("mniKqhz", u"考勤汇总(&H)"_s, u"N33"_s, "TfrmKqhz"),
             win("mniKqyf", u"月份管理(&M)"_s, u"N35"_s, "TfrmKqyf"),
         }},
        {u"mnuGz"_s, u"工资(&G)"_s, true, true,
         {
             act("mniGzbgl", u"工资表管理(&T)"_s, C::None),
             act("mniJjgz", u"计件工资(&J)"_s, C::None),
             act("mniJsgz", u"计时工资(&T)"_s, C::None),
             act("mniTcgz", u"提成工资(&P)"_s, C::None),
             act("mniZtry", u"帐套人员(&S)"_s, C::None),
             win("mniZtgl", u"帐套管理(&C)"_s, none, "TfrmZtgl", Sep),
         }},
        {u"mnuZp"_s, u"招聘(&I)"_s, true, true,
         {
             act("mniRsxq", u"人事需求(&X)"_s, C::None),
             act("mniZpjh", u"招聘计划(&P)"_s, C::None),
             act("mniJhsp", u"计划审批(&S)"_s, C::None),
             act("mniZpss", u"招聘实施(&B)"_s, C::None),
             act("mniZsly", u"正式录用(&O)"_s, C::None),
             act("mniRccb", u"人才储备(&M)"_s, C::None),
         }},
        {u"mnuSjwh"_s, u"数据维护(&D)"_s, false, true,
         {
             win("mniDBBackUp", u"数据库备份(&B)..."_s, u"N41"_s, "TfrmDBBackUp"),
             win("mniDBRenew", u"恢复数据库(&R)..."_s, u"N42"_s, "TfrmDBRenew",
                 EntryRecountOnOk | EntryReloadTipOnOk),
             win("mniDBInit", u"数据库初始化(&I)..."_s, none, "TfrmDBInit",
                 Sep | EntrySuperUserOnly | EntryRecountOnOk),
             act("mniConnect", u"连接网络数据库(&N)..."_s, C::ConnectDatabase),
         }},
        {u"mnuTools"_s, u"常用工具(&T)"_s, false, false,
         {
             act("mniNotepad", u"记事本(&N)"_s, C::Notepad),
             act("mniCalc", u"计算器(&C)"_s, C::Calculator),
         }},
        {u"mnuHelp"_s, u"帮助(&H)"_s, false, false,
         {
             act("mniHelp", u"帮助文件"_s, C::Guide, 0, QKeySequence(Qt::Key_F1)),
             act("mniAbout", u"关于(&A)..."_s, C::About),
             act("mniWeb", u"访问官网"_s, C::VisitSite),
             act("mniService", u"联系客服"_s, C::ContactService),
         }},
    };
    return menus;
}

// The side bar: each entry runs the menu entry named.
const QList<SideGroup>& sideGroups()
{
    static const QList<SideGroup> groups = {
        {u"grpDaxx"_s, u"档案信息"_s, false,
         {
             {u"sbiYgxx"_s, u"员工信息"_s, u"mniYgxx"_s},
             {u"sbiShgx"_s, u"社会关系"_s, u"mniShgx"_s},
             {u"sbiGzjl"_s, u"工作经历"_s, u"mniGzjl"_s},
             {u"sbiXxjl"_s, u"学习经历"_s, u"mniXxjl"_s},
             {u"sbiJlcf"_s, u"奖励处分"_s, u"mniJlcf"_s},
             {u"sbiZzxx"_s, u"证照信息"_s, u"mniZzxx"_s},
         }},
        {u"grpRsgz"_s, u"人事工作"_s, false,
         {
             {u"sbiKhgl"_s, u"考核管理"_s, u"mniKhgl"_s},
             {u"sbiZcpd"_s, u"职称评定"_s, u"mniZcpd"_s},
             {u"sbiJcgl"_s, u"奖惩管理"_s, u"mniJcgl"_s},
             {u"sbiYgdd"_s, u"员工调动"_s, u"mniYgdd"_s},
             {u"sbiTjfx"_s, u"人事统计分析"_s, u"mniTjfx"_s},
         }},
        {u"grpHtbx"_s, u"合同保险"_s, false,
         {
             {u"sbiHtxx"_s, u"合同管理"_s, u"mniHtxx"_s},
             {u"sbiBxxx"_s, u"保险管理"_s, u"mniBxxx"_s},
             {u"sbiYglz"_s, u"员工离职"_s, u"mniYglz"_s},
             {u"sbiYgfz"_s, u"员工复职"_s, u"mniYgfz"_s},
         }},
        {u"grpPxgl"_s, u"培训管理"_s, false,
         {
             {u"sbiPxxx"_s, u"培训记录"_s, u"mniPxxx"_s},
             {u"sbiPxjh"_s, u"培训计划"_s, u"mniPxjh"_s},
             {u"sbiPxsz"_s, u"培训设置"_s, u"mniPxsz"_s},
         }},
        {u"grpWpgl"_s, u"物品管理"_s, false,
         {
             {u"sbiWpzl"_s, u"物品资料管理"_s, u"mniWpzl"_s},
             {u"sbiWpcg"_s, u"采购入库"_s, u"mniWpcg"_s},
             {u"sbiWply"_s, u"领用物品"_s, u"mniWply"_s},
             {u"sbiWpgh"_s, u"归还物品"_s, u"mniWpgh"_s},
         }},
        {u"grpKqgl"_s, u"考勤管理"_s, false,
         {
             {u"sbiKqjl"_s, u"考勤记录"_s, u"mniKqjl"_s},
             {u"sbiKqhz"_s, u"考勤汇总"_s, u"mniKqhz"_s},
             {u"sbiKqyf"_s, u"月份管理"_s, u"mniKqyf"_s},
             {u"sbiKqxm"_s, u"考勤项目"_s, u"mniKqxm"_s},
         }},
        {u"grpGzgl"_s, u"工资管理"_s, true,
         {
             {u"sbiGzbgl"_s, u"工资表管理"_s, u"mniGzbgl"_s},
             {u"sbiJjgz"_s, u"计件工资"_s, u"mniJjgz"_s},
             {u"sbiJsgz"_s, u"计时工资"_s, u"mniJsgz"_s},
             {u"sbiTcgz"_s, u"提成工资"_s, u"mniTcgz"_s},
             {u"sbiZtgl"_s, u"帐套管理"_s, u"mniZtgl"_s},
             {u"sbiZtry"_s, u"帐套人员"_s, u"mniZtry"_s},
         }},
        {u"grpZpgl"_s, u"招聘管理"_s, true,
         {
             {u"sbiRsxq"_s, u"人事需求"_s, u"mniRsxq"_s},
             {u"sbiZpjh"_s, u"招聘计划"_s, u"mniZpjh"_s},
             {u"sbiJhsp"_s, u"计划审批"_s, u"mniJhsp"_s},
             {u"sbiZpss"_s, u"招聘实施"_s, u"mniZpss"_s},
             {u"sbiZsly"_s, u"正式录用"_s, u"mniZsly"_s},
             {u"sbiRccb"_s, u"人才储备"_s, u"mniRccb"_s},
         }},
        {u"grpXtsz"_s, u"系统设置"_s, false,
         {
             {u"sbiSydw"_s, u"单位信息"_s, u"mniSydw"_s},
             {u"sbiBmsz"_s, u"部门设置"_s, u"mniBmsz"_s},
             {u"sbiSjzd"_s, u"数据字典"_s, u"mniSjzd"_s},
             {u"sbiTxsz"_s, u"提醒设置"_s, u"mniTxsz"_s, true},
             {u"sbiCzry"_s, u"系统用户"_s, u"mniCzry"_s},
         }},
    };
    return groups;
}

// clang-format on

const MainEntry* findMainEntry(const QString& objectName)
{
    for (const MainMenu& menu : mainMenus()) {
        for (const MainEntry& entry : menu.entries) {
            if (entry.objectName == objectName)
                return &entry;
        }
    }
    return nullptr;
}

} // namespace hrm
