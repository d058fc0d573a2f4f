// First column settings of every grid. The user changes visibility, width and sorting later
// in the grid settings dialog; rows are never added or removed by the program, so every column
// a user might want is listed here, the rarely wanted ones hidden.
#include "core/db/SeedData.h"

#include <QSet>

namespace hrm::seed {

namespace {

using namespace Qt::Literals::StringLiterals;
using Cols = QList<GridColumn>;

// Free text reads badly as a sort key; its titles do not sort.
GridColumn memo(const QString& field, const QString& caption, int width = 200, bool visible = true)
{
    // Builds the column by position: field, caption, width, visible, and then sortable, which is
    // always false here. For example, memo(u"Lzyy"_s, caption, 150) gives a visible column 150
    // wide whose title does not sort when clicked.
    return GridColumn{field, caption, width, visible, false};
}

// Every remark column built here reads the field eNote. Only the caption varies, as with 奖惩备注 and
// 续签备注. The goods grids call memo directly with the field enote instead.
GridColumn remarks(const QString& caption = u"备注信息"_s)
{
    return memo(u"eNote"_s, caption);
}

// The employee columns that module lists show first.
Cols employee(bool visible = true)
{
    // Sortable is left at its default of true. The visible flag applies to all five columns at
    // once. This list names the post Ygzw, while the employee list in master() uses Zw for the
    // same caption group.
    return {{u"Yggh"_s, u"员工工号"_s, 70, visible},
            {u"Ygxm"_s, u"员工姓名"_s, 70, visible},
            {u"Ygxb"_s, u"性别"_s, 40, visible},
            {u"Bmmc"_s, u"所属部门"_s, 110, visible},
            {u"Ygzw"_s, u"员工职务"_s, 90, visible}};
}

// The further copied employee columns, available but hidden.
Cols employeeMore()
{
    // Each of these columns is hidden by its initializer. module() and detail() always append them
    // after the grid's own columns, so they sit at the far right.
    return {{u"Zgzt"_s, u"在岗状态"_s, 70, false},
            {u"Ygxl"_s, u"学历"_s, 60, false},
            {u"Sfzh"_s, u"身份证号"_s, 140, false}};
}

// Takes the list by value, so the caller's list keeps its flags. Only the returned copy has every
// column hidden.
Cols hidden(Cols cols)
{
    for (GridColumn& c : cols)
        c.visible = false;
    return cols;
}

// The employee list; `shown` names the columns visible at first.
Cols master(const QSet<QString>& shown)
{
    // Each entry here gives only field, caption and width. Its visible default does not matter,
    // because the loop below overwrites it from `shown`.
    Cols c = {{u"Yggh"_s, u"工号"_s, 70},        {u"Ygxm"_s, u"姓名"_s, 70},
              {u"Ygxb"_s, u"性别"_s, 40},        {u"Bmmc"_s, u"所属部门"_s, 110},
              {u"Zw"_s, u"职务"_s, 90},          {u"Zgzt"_s, u"在岗状态"_s, 70},
              {u"Xl"_s, u"学历"_s, 60},          {u"Sfzh"_s, u"身份证号"_s, 140},
              {u"Csrq"_s, u"出生日期"_s, 80},    {u"Nl"_s, u"年龄"_s, 40},
              {u"Mz"_s, u"民族"_s, 60},          {u"Hyzk"_s, u"婚姻状况"_s, 60},
              {u"Zzmm"_s, u"政治面貌"_s, 70},    {u"Jg"_s, u"籍贯"_s, 100},
              {u"Hk"_s, u"户口"_s, 80},          {u"Zc1"_s, u"职称一"_s, 90},
              {u"Zc2"_s, u"职称二"_s, 90},       {u"Cyzg1"_s, u"从业资格一"_s, 90},
              {u"Cyzg2"_s, u"从业资格二"_s, 90}, {u"Xzjb"_s, u"行政级别"_s, 70},
              {u"Byrq"_s, u"毕业日期"_s, 80},    {u"Byzy"_s, u"专业名称"_s, 100},
              {u"Byxx"_s, u"毕业学校"_s, 120},   {u"Wyyz1"_s, u"外语语种一"_s, 70},
              {u"Wysp1"_s, u"外语水平一"_s, 70}, {u"Wyyz2"_s, u"外语语种二"_s, 70},
              {u"Wysp2"_s, u"外语水平二"_s, 70}, {u"Dnsp"_s, u"电脑水平"_s, 70},
              {u"Lxdh"_s, u"联系电话"_s, 100},   {u"Sjhm"_s, u"手机号码"_s, 100},
              {u"Email"_s, u"Email地址"_s, 140}, {u"Yzbm"_s, u"邮政编码"_s, 60},
              {u"Lxdz"_s, u"联系地址"_s, 180},   {u"Gwgz"_s, u"岗位工种"_s, 80},
              {u"Ygxs"_s, u"用工形式"_s, 70},    {u"Cjgzrq"_s, u"参加工作日期"_s, 90},
              {u"Gzgl"_s, u"总工龄"_s, 50},      {u"Rzrq"_s, u"入职日期"_s, 80},
              {u"Bdwgl"_s, u"本单位工龄"_s, 70}, {u"Zzrq"_s, u"转正日期"_s, 80},
              {u"Txrq"_s, u"退休日期"_s, 80},    {u"Dabh"_s, u"档案编号"_s, 80},
              memo(u"Jl"_s, u"个人简历"_s, 250)};
    // Supplies the Chinese numeral for each custom column's caption. The list is indexed from 0
    // while the loop counts from 1.
    const QStringList numbers = {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s,
                                 u"六"_s, u"七"_s, u"八"_s, u"九"_s};
    // Appends nine custom columns after the résumé memo. For example, i = 3 gives field Zdy3,
    // caption 自定义项目三 and width 80.
    for (int i = 1; i <= 9; ++i)
        c << GridColumn{u"Zdy%1"_s.arg(i), u"自定义项目"_s + numbers.at(i - 1), 80};
    // Visibility depends only on membership in `shown`. This also makes the memo column Jl and
    // every Zdy column hidden, because neither set passed by build() lists them. A name in `shown`
    // that has no column here has no effect.
    for (GridColumn& col : c)
        col.visible = shown.contains(col.field);
    return c;
}

// The family-relation columns. Like the other sub-record lists below, this one is used twice, by
// detail() in the employee window and by module() in its own window, so an edit here changes both
// grids.
Cols shgx()
{
    return {{u"Qsxm"_s, u"亲属姓名"_s, 70},    {u"Qsgx"_s, u"与本人关系"_s, 70},
            {u"QsCsrq"_s, u"出生日期"_s, 80},  {u"Qszzmm"_s, u"政治面貌"_s, 70},
            {u"Qsgzdw"_s, u"工作单位"_s, 150}, {u"Qszw"_s, u"担任职务"_s, 80},
            {u"Qslxfs"_s, u"联系方式"_s, 110}, remarks()};
}

// The work-history columns. The two free-text fields use memo, with 离职原因 narrowed to 150.
Cols gzjl()
{
    return {{u"Dwmc"_s, u"单位名称"_s, 150},
            {u"Drzw"_s, u"担任职务"_s, 80},
            {u"Ksrq"_s, u"开始日期"_s, 80},
            {u"Jsrq"_s, u"结束日期"_s, 80},
            memo(u"Gznr"_s, u"工作内容"_s),
            memo(u"Lzyy"_s, u"离职原因"_s, 150),
            remarks()};
}

// The study-history columns, ending in the shared eNote remark.
Cols xxjl()
{
    return {{u"Xxmc"_s, u"学校名称"_s, 150}, {u"Xxzy"_s, u"学习专业"_s, 100},
            {u"Ksrq"_s, u"开始日期"_s, 80},  {u"Jsrq"_s, u"结束日期"_s, 80},
            {u"Drbg"_s, u"曾任班干"_s, 80},  remarks()};
}

// The reward-and-penalty columns of the employee window's sub-record. Reason and content are
// unsortable memos.
Cols jlcf()
{
    return {{u"Jclx"_s, u"奖惩类型"_s, 70},
            {u"Jcsj"_s, u"奖惩时间"_s, 80},
            memo(u"Jcyy"_s, u"奖惩原因"_s),
            memo(u"Jcnr"_s, u"奖惩内容"_s),
            remarks()};
}

// The certificate columns, including the validity dates. Every column is visible and sortable
// except the trailing remark.
Cols zzxx()
{
    return {{u"Zzmc"_s, u"证照名称"_s, 120},
            {u"Zzbh"_s, u"证照编号"_s, 120},
            {u"Zzlxmc"_s, u"证照类型"_s, 90},
            {u"Ywqx"_s, u"有无期限"_s, 70},
            {u"Qdrq"_s, u"取得日期"_s, 80},
            {u"Sxrq"_s, u"生效日期"_s, 80},
            {u"Dqrq"_s, u"到期日期"_s, 80},
            {u"Fzjg"_s, u"发证机构"_s, 120},
            remarks()};
}

// A module list: the employee columns, its own columns, the hidden employee extras.
Cols module(const Cols& own)
{
    // Column order is visible employee columns, then the grid's own, then the hidden extras. For
    // example, module(shgx()) gives 5 + 8 + 3 = 16 columns, with the last three hidden.
    return employee() + own + employeeMore();
}

// A sub-record list inside the employee window: the employee is known, so its columns hide.
Cols detail(const Cols& own)
{
    // Puts the grid's own columns first, then the eight employee columns, all hidden.
    // detail(shgx()) therefore also has 16 columns, but only the 8 family ones show.
    return own + hidden(employee()) + employeeMore();
}

// The grids appear in the order they are appended, and gridRows() receives them in that order. A
// table may appear under several keys with different column sets; rs_Shgx, for example, is listed
// both in the employee window and in its own module window.
QList<Grid> build()
{
    // Twenty of the 52 employee-list columns start visible. Every name here matches a field in
    // master(), so none is silently ignored.
    const QSet<QString> masterShown = {u"Yggh"_s, u"Ygxm"_s, u"Ygxb"_s, u"Bmmc"_s,  u"Zw"_s,
                                       u"Zgzt"_s, u"Xl"_s,   u"Sfzh"_s, u"Csrq"_s,  u"Nl"_s,
                                       u"Mz"_s,   u"Zzmm"_s, u"Zc1"_s,  u"Lxdh"_s,  u"Sjhm"_s,
                                       u"Gwgz"_s, u"Ygxs"_s, u"Rzrq"_s, u"Bdwgl"_s, u"Zzrq"_s};
    // The picker list shows only the eight identifying columns. It has the same 52 columns as the
    // main employee list, so a user can reveal the rest later.
    const QSet<QString> pickerShown = {u"Yggh"_s, u"Ygxm"_s, u"Ygxb"_s, u"Bmmc"_s,
                                       u"Zw"_s,   u"Zgzt"_s, u"Xl"_s,   u"Sfzh"_s};

    // The grid key pairs a window name with a grid name. Each key appears only once in this list.
    QList<Grid> g;
    // Six grids belong to the employee window, with the master list first and five sub-records
    // through detail(). The next five are the same sub-records as stand-alone module lists.
    g << Grid{u"frmYgxx_grdYgxx"_s, u"rs_Ygxx"_s, master(masterShown)}
      << Grid{u"frmYgxx_grdShgx"_s, u"rs_Shgx"_s, detail(shgx())}
      << Grid{u"frmYgxx_grdGzjl"_s, u"rs_Gzjl"_s, detail(gzjl())}
      << Grid{u"frmYgxx_grdXxjl"_s, u"rs_Xxjl"_s, detail(xxjl())}
      << Grid{u"frmYgxx_grdJlcf"_s, u"rs_Jlcf"_s, detail(jlcf())}
      << Grid{u"frmYgxx_grdZzxx"_s, u"rs_Zzxx"_s, detail(zzxx())}
      << Grid{u"frmShgx_grdShgx"_s, u"rs_Shgx"_s, module(shgx())}
      << Grid{u"frmGzjl_grdGzjl"_s, u"rs_Gzjl"_s, module(gzjl())}
      << Grid{u"frmXxjl_grdXxjl"_s, u"rs_Xxjl"_s, module(xxjl())}
      << Grid{u"frmJlcf_grdJlcf"_s, u"rs_Jlcf"_s, module(jlcf())}
      << Grid{u"frmZzxx_grdZzxx"_s, u"rs_Zzxx"_s, module(zzxx())};

    // In the evaluation grid the month column 所属月份 starts hidden. The attendance grid lists the
    // same Ssyf field visible.
    g << Grid{u"frmKhgl_grdKhxx"_s, u"rs_Khxx"_s,
              module({{u"Khxm"_s, u"考核项目"_s, 100},
                      {u"Khqj"_s, u"考核期间"_s, 80},
                      {u"Khdj"_s, u"考核等级"_s, 70},
                      {u"Khfz"_s, u"考核分值"_s, 60},
                      {u"Khrq"_s, u"考核日期"_s, 80},
                      {u"Ssyf"_s, u"所属月份"_s, 70, false},
                      {u"Pjr"_s, u"评价人"_s, 70},
                      memo(u"Khpj"_s, u"考核评价"_s),
                      remarks()})};
    // The professional-title grid lists the title obtained and the next one to apply for, each
    // with its date.
    g << Grid{u"frmZcpd_grdZcpd"_s, u"rs_Zcpd"_s,
              module({{u"Qdzc"_s, u"取得职称"_s, 100},
                      {u"Qdfs"_s, u"取得方式"_s, 80},
                      {u"Qdsj"_s, u"取得日期"_s, 80},
                      {u"Xcsbzc"_s, u"下次申报职称"_s, 100},
                      {u"Xcsbsj"_s, u"申报日期"_s, 80},
                      remarks()})};
    // The rewards module reads rs_Jcxx, not the rs_Jlcf table behind the employee window's reward
    // sub-record. Its remark column carries its own caption.
    g << Grid{u"frmJcgl_grdJcgl"_s, u"rs_Jcxx"_s,
              module({{u"Jcxm"_s, u"奖惩项目"_s, 100},
                      {u"Jclx"_s, u"奖惩类型"_s, 70},
                      {u"Jcje"_s, u"奖惩金额"_s, 80},
                      {u"Jcrq"_s, u"奖惩日期"_s, 80},
                      {u"Pzr"_s, u"批准人"_s, 70},
                      {u"Pzbm"_s, u"批准部门"_s, 100},
                      remarks(u"奖惩备注"_s)})};
    // The transfer grid shows old and new department and post side by side, with 原 before 新.
    g << Grid{u"frmYgdd_grdYgdd"_s, u"rs_Ygdd"_s,
              module({{u"Ddlx"_s, u"调动类型"_s, 80},
                      {u"Ddrq"_s, u"调动时间"_s, 80},
                      {u"YBmmc"_s, u"原部门"_s, 110},
                      {u"Yzw"_s, u"原职务"_s, 90},
                      {u"Xbmmc"_s, u"新部门"_s, 110},
                      {u"Xzw"_s, u"新职务"_s, 90},
                      {u"Pzr"_s, u"批准人"_s, 70},
                      {u"Pzbm"_s, u"批准部门"_s, 100},
                      remarks()})};
    // Reinstatement and leaving share one grid. The two reason fields are memos narrowed to 150.
    g << Grid{u"frmYgfz_grdFzxx"_s, u"rs_Fzxx"_s,
              module({{u"Fzlx"_s, u"复职类型"_s, 80},
                      {u"Fzrq"_s, u"复职时间"_s, 80},
                      memo(u"Fzyy"_s, u"复职原因"_s, 150),
                      {u"Lzlx"_s, u"离职类型"_s, 80},
                      {u"Lzrq"_s, u"离职时间"_s, 80},
                      memo(u"Lzyy"_s, u"离职原因"_s, 150),
                      {u"Pzr"_s, u"批准人"_s, 70},
                      {u"Pzbm"_s, u"批准部门"_s, 100},
                      remarks()})};

    // Trial dates, trial and regular pay, and the linked file path start hidden. The signing,
    // expiry and status columns show.
    g << Grid{u"frmHtxx_grdHtxx"_s, u"rs_Htxx"_s,
              module({{u"Htbh"_s, u"合同编号"_s, 100},
                      {u"Htmc"_s, u"合同名称"_s, 120},
                      {u"Htlx"_s, u"合同类型"_s, 100},
                      {u"Htzt"_s, u"合同状态"_s, 60},
                      {u"Ywqx"_s, u"有无期限"_s, 70},
                      {u"Sfzz"_s, u"是否转正"_s, 60},
                      {u"Qyrq"_s, u"签约时间"_s, 80},
                      {u"Sysxrq"_s, u"试用生效时间"_s, 90, false},
                      {u"Syqx"_s, u"试用期限(月)"_s, 80, false},
                      {u"Sydqrq"_s, u"试用到期时间"_s, 90},
                      {u"Syqjbgz"_s, u"试用工资"_s, 70, false},
                      {u"Sxrq"_s, u"合同生效时间"_s, 90},
                      {u"Htqx"_s, u"合同期限(月)"_s, 80},
                      {u"Dqrq"_s, u"合同到期时间"_s, 90},
                      {u"Zzhjbgz"_s, u"转正工资"_s, 70, false},
                      {u"FileDir"_s, u"关联文件"_s, 180, false},
                      remarks()})};
    // Renewal rows keep the previous term (上次) beside the new one (续签). Only the previous term's
    // length starts hidden.
    g << Grid{u"frmHtxq_grdHtxq"_s, u"rs_Htxq"_s,
              module({{u"Htbh"_s, u"合同编号"_s, 100},
                      {u"Htmc"_s, u"合同名称"_s, 120},
                      {u"Htlx"_s, u"合同类型"_s, 100},
                      {u"Xqlx"_s, u"续签类型"_s, 80},
                      {u"Xqrq"_s, u"续签时间"_s, 80},
                      {u"Scqyrq"_s, u"上次签约时间"_s, 90},
                      {u"Scdqrq"_s, u"上次到期时间"_s, 90},
                      {u"Schtqx"_s, u"上次合同期限(月)"_s, 100, false},
                      {u"Bcsxrq"_s, u"续签生效时间"_s, 90},
                      {u"Bcdqrq"_s, u"续签到期时间"_s, 90},
                      {u"Bchtqx"_s, u"续签期限(月)"_s, 80},
                      remarks(u"续签备注"_s)})};
    // The regularisation grid reads rs_Htzz. Here trial and regular pay start visible, unlike in
    // the contract grid.
    g << Grid{u"frmYgzzxx_grdYgzzxx"_s, u"rs_Htzz"_s,
              module({{u"Htbh"_s, u"合同编号"_s, 100},
                      {u"Htmc"_s, u"合同名称"_s, 120},
                      {u"Sfzz"_s, u"是否转正"_s, 60},
                      {u"Zzrq"_s, u"转正日期"_s, 80},
                      {u"Syqjbgz"_s, u"试用工资"_s, 70},
                      {u"Zzhjbgz"_s, u"转正工资"_s, 70},
                      remarks()})};

    // Insurance rows carry no post of their own; status, education and ID number show instead.
    g << Grid{u"frmBxxx_grdBxxx"_s,
              u"rs_Bxxx"_s,
              {{u"Zgzt"_s, u"在岗状态"_s, 70},
               {u"Yggh"_s, u"员工工号"_s, 70},
               {u"Ygxm"_s, u"员工姓名"_s, 70},
               {u"Ygxb"_s, u"性别"_s, 40},
               {u"Ygxl"_s, u"员工学历"_s, 60},
               {u"Sfzh"_s, u"身份证号"_s, 140},
               {u"Bmmc"_s, u"所属部门"_s, 110},
               {u"Sbhm"_s, u"社保号码"_s, 100},
               {u"Ksyf"_s, u"开始月份"_s, 70},
               {u"Tjyf"_s, u"停交月份"_s, 70},
               {u"Jfjs"_s, u"缴费基数"_s, 80},
               {u"Yanglaobx_F"_s, u"养老保险"_s, 60},
               {u"Yanglaobx_G"_s, u"养老(公司)"_s, 70},
               {u"Yanglaobx_S"_s, u"养老(个人)"_s, 70},
               {u"Yiliaobx_F"_s, u"医疗保险"_s, 60},
               {u"Yiliaobx_G"_s, u"医疗(公司)"_s, 70},
               {u"Yiliaobx_S"_s, u"医疗(个人)"_s, 70},
               {u"Gongshangbx_F"_s, u"工伤保险"_s, 60},
               {u"Gongshangbx"_s, u"工伤金额"_s, 70},
               {u"Shengyubx_F"_s, u"生育保险"_s, 60},
               {u"Shengyubx"_s, u"生育金额"_s, 70},
               {u"Shiyebx_F"_s, u"失业保险"_s, 60},
               {u"Shiyebx"_s, u"失业金额"_s, 70},
               {u"Yiliaojiuzhu_F"_s, u"医疗救助金"_s, 70, false},
               {u"Yiliaojiuzhu"_s, u"救助金额"_s, 70, false},
               {u"Gjjzh"_s, u"公积金帐号"_s, 100},
               {u"Gjj_F"_s, u"公积金"_s, 60},
               {u"Gjj_G"_s, u"公积金(公司)"_s, 80},
               {u"Gjj_S"_s, u"公积金(个人)"_s, 80},
               remarks()}};

    // Training lives in a px_ table. It still goes through module(), so employee columns lead the
    // grid and the extras trail it.
    g << Grid{u"frmPxxx_grdPxxx"_s, u"px_Pxxx"_s,
              module({{u"Pxjh"_s, u"培训计划"_s, 120},
                      {u"Pxkc"_s, u"培训课程"_s, 100},
                      {u"Zbbm"_s, u"主办部门"_s, 100},
                      {u"Pxjg"_s, u"培训机构"_s, 120},
                      {u"Pxlx"_s, u"培训类型"_s, 80},
                      {u"Pxxs"_s, u"培训形式"_s, 80},
                      {u"Pxdz"_s, u"培训地址"_s, 120, false},
                      {u"Skls"_s, u"授课老师"_s, 70},
                      {u"Skss"_s, u"授课时数"_s, 60},
                      {u"Ksrq"_s, u"起始时间"_s, 80},
                      {u"Jsrq"_s, u"结束时间"_s, 80},
                      {u"Pxfy"_s, u"培训费用"_s, 70},
                      {u"PxResult"_s, u"培训结果"_s, 70},
                      remarks()})};

    // Four goods columns that each of the four goods grids starts with. These grids skip module(),
    // so employeeMore() never appears in them.
    const Cols goods = {{u"wpID"_s, u"物品编号"_s, 80},
                        {u"wpmc"_s, u"物品名称"_s, 120},
                        {u"wplx"_s, u"物品类型"_s, 90},
                        {u"wpdj"_s, u"单价"_s, 70}};
    // The goods master list has no employee columns at all.
    g << Grid{u"frmWpzl_grdWpzl"_s, u"wp_wpzl"_s,
              goods + Cols{{u"wpsl"_s, u"数量"_s, 60},
                           {u"wpje"_s, u"金额"_s, 80},
                           {u"jskc"_s, u"计算库存"_s, 60},
                           {u"djrq"_s, u"登记日期"_s, 80},
                           memo(u"enote"_s, u"备注信息"_s)}};
    // The purchase grid. Its stock-calculation column starts hidden, while the goods master list
    // shows its own.
    g << Grid{u"frmWpcg_grdWpcg"_s, u"wp_cgrk"_s,
              goods + Cols{{u"wpsl"_s, u"采购数量"_s, 70},
                           {u"wpje"_s, u"金额"_s, 80},
                           {u"Jbr"_s, u"经办人"_s, 70},
                           {u"djrq"_s, u"入库日期"_s, 80},
                           {u"Jskc"_s, u"计算库存"_s, 60, false},
                           memo(u"enote"_s, u"备注信息"_s)}};
    // The issue grid puts the five visible employee columns before the goods, because each row
    // records who took the item.
    g << Grid{u"frmWply_grdWply"_s, u"wp_lymx"_s,
              employee() + goods +
                  Cols{{u"lysl"_s, u"领用数量"_s, 70},
                       {u"wpje"_s, u"金额"_s, 80},
                       {u"lyrq"_s, u"领用日期"_s, 80},
                       {u"xygh"_s, u"需要归还"_s, 60},
                       {u"xghsl"_s, u"待还数量"_s, 70},
                       {u"ghrq"_s, u"归还期限"_s, 80},
                       {u"Jbr"_s, u"经办人"_s, 70},
                       {u"jskc"_s, u"计算库存"_s, 60, false},
                       memo(u"enote"_s, u"备注"_s)}};
    // The return grid shares the issue grid's layout and adds the quantity returned beside the
    // quantity still owed.
    g << Grid{u"frmWpgh_grdWpgh"_s, u"wp_ghmx"_s,
              employee() + goods +
                  Cols{{u"xghsl"_s, u"待还数量"_s, 70},
                       {u"ghsl"_s, u"归还数量"_s, 70},
                       {u"wpje"_s, u"金额"_s, 80},
                       {u"lyrq"_s, u"领用日期"_s, 80},
                       {u"ghrq"_s, u"归还日期"_s, 80},
                       {u"Jbr"_s, u"经办人"_s, 70},
                       {u"Jskc"_s, u"计算库存"_s, 60, false},
                       memo(u"enote"_s, u"备注"_s)}};

    // Attendance rows are listed per month and item, with the item's value and a date range.
    g << Grid{u"frmKqjl_grdKqjl"_s, u"kq_Kqjl"_s,
              module({{u"Ssyf"_s, u"所属月份"_s, 70},
                      {u"Kqrq"_s, u"考勤日期"_s, 80},
                      {u"Kqxm"_s, u"考勤项目"_s, 100},
                      {u"Xmsz"_s, u"项目数值"_s, 70},
                      {u"Ksrq"_s, u"开始日期"_s, 80},
                      {u"Jsrq"_s, u"结束日期"_s, 80},
                      remarks()})};

    // Reuses the master builder with the smaller picker set, so the two employee lists differ only
    // in which columns start visible.
    g << Grid{u"frmYgxxList_grdYgxxList"_s, u"rs_Ygxx"_s, master(pickerShown)};
    return g;
}

} // namespace

// Returns the same list to every caller. Callers hold a reference, not a copy.
const QList<Grid>& grids()
{
    // The function-local static is built on the first call only, and C++ guarantees that
    // initialisation runs once even with concurrent first calls. The list then lives until the
    // program ends.
    static const QList<Grid> all = build();
    return all;
}

} // namespace hrm::seed
