/*
 * Supplies the initial content of a new database: the spreadsheet import mapping, tips, dictionary
 * entries, grid column settings, number rule, multi-column code tables and the super user row.
 * Each set is a Rows value holding a table name, its column names and one value list per row in
 * that column order. initialRows() gathers every set except the super user, which superUser()
 * builds separately because its password is passed in. The static lists behind importFields(),
 * tips() and dictionaries() are built once on first use and shared by reference.
 */
#include "core/db/SeedData.h"

namespace hrm::seed {

using namespace Qt::Literals::StringLiterals;

// The bgID value under which initialRows() stores the import mapping in xt_Sjdr, written in
// exactly this spelling.
QString importTable()
{
    return u"rs_ygxx"_s;
}

// Forty-three fields, in the order the mapping rows are numbered: initialRows() gives the first
// one Xh 1 and the last one 43. Photo and the master table's Zdy columns are not listed either.
const QList<ImportField>& importFields()
{
    // Every column a spreadsheet can carry as text. The department identifier is left out:
    // the archive window sets it from the department name after the import.
    static const QList<ImportField> fields = {
        {u"Yggh"_s, u"员工工号"_s},    {u"Ygxm"_s, u"姓名"_s},
        {u"Ygxb"_s, u"性别"_s},        {u"Bmmc"_s, u"所属部门"_s},
        {u"Zw"_s, u"职务"_s},          {u"Zgzt"_s, u"在岗状态"_s},
        {u"Xl"_s, u"学历"_s},          {u"Sfzh"_s, u"身份证号"_s},
        {u"Hyzk"_s, u"婚姻状况"_s},    {u"Mz"_s, u"民族"_s},
        {u"Csrq"_s, u"出生日期"_s},    {u"Nl"_s, u"年龄"_s},
        {u"Jg"_s, u"籍贯"_s},          {u"Hk"_s, u"户口"_s},
        {u"Zzmm"_s, u"政治面貌"_s},    {u"Zc1"_s, u"职称一"_s},
        {u"Zc2"_s, u"职称二"_s},       {u"Cyzg1"_s, u"从业资格一"_s},
        {u"Cyzg2"_s, u"从业资格二"_s}, {u"Xzjb"_s, u"行政级别"_s},
        {u"Byrq"_s, u"毕业日期"_s},    {u"Byzy"_s, u"专业名称"_s},
        {u"Byxx"_s, u"毕业学校"_s},    {u"Wyyz1"_s, u"外语语种一"_s},
        {u"Wysp1"_s, u"外语水平一"_s}, {u"Wyyz2"_s, u"外语语种二"_s},
        {u"Wysp2"_s, u"外语水平二"_s}, {u"Dnsp"_s, u"电脑水平"_s},
        {u"Lxdh"_s, u"联系电话"_s},    {u"Sjhm"_s, u"手机号码"_s},
        {u"Email"_s, u"Email地址"_s},  {u"Yzbm"_s, u"邮政编码"_s},
        {u"Lxdz"_s, u"联系地址"_s},    {u"Gwgz"_s, u"岗位工种"_s},
        {u"Ygxs"_s, u"用工形式"_s},    {u"Cjgzrq"_s, u"参加工作日期"_s},
        {u"Gzgl"_s, u"总工龄"_s},      {u"Rzrq"_s, u"入职日期"_s},
        {u"Bdwgl"_s, u"本单位工龄"_s}, {u"Zzrq"_s, u"转正日期"_s},
        {u"Txrq"_s, u"退休日期"_s},    {u"Dabh"_s, u"档案编号"_s},
        {u"Jl"_s, u"个人简历"_s}};
    return fields;
}

// Twelve tips. initialRows() gives each one the ID of its position counted from 1, so inserting a
// tip in the middle renumbers every tip after it.
const QStringList& tips()
{
    static const QStringList all = {
        u"点击工具栏上的“查找”按钮打开查找栏，可以按工号、姓名、部门等条目快速查找记录。"_s,
        u"点击左侧部门导航树中的部门，列表只显示该部门及其下级部门的记录；点击“全部”恢复显示所有记录。"_s,
        u"点击“表格设置”可以自行决定列表显示哪些项目、每列的宽度，以及能否点击列标题排序。"_s,
        u"点击列表的列标题，可以按该列对列表重新排序。"_s,
        u"每个列表都可以通过“导出”按钮保存为Excel电子表格、文本文件、网页文件或CSV文件。"_s,
        u"员工离职请使用“员工离职”模块办理，离职员工的档案会转入离职人员信息库，以后还可以办理复职。"_s,
        u"输入身份证号码后点击号码框右侧的按钮，系统会校验号码并自动填写出生日期、性别和籍贯。"_s,
        u"在“员工工号规则设置”中可以让系统为新员工自动编号，也可以使用固定前缀加顺序号。"_s,
        u"建议定期备份数据库：在“数据库备份”中可以设置每次退出、每周一或每月一号自动备份。"_s,
        u"登录后系统会提醒本日和本月过生日、工龄增长、证件到期、转正和合同到期的员工。"_s,
        u"暂时离开座位时可以点击工具栏上的“锁定”按钮，解锁时需要输入当前操作员的密码。"_s,
        u"各下拉列表中的选项可以在“数据字典”中增加、修改或删除。"_s};
    return all;
}

// One entry per table of dictionaryTables(), in the same order, and each string becomes one row of
// that table's ID column. The same text can appear in two tables, as it does in dm_Zgzt and
// dm_Ygxs, because each table is filled separately.
const QList<Dictionary>& dictionaries()
{
    static const QList<Dictionary> all = {
        {u"dm_Zgzt"_s,
         {u"在职"_s, u"试用"_s, u"实习"_s, u"借调"_s, u"停薪留职"_s, u"长期病假"_s, u"内退"_s,
          u"退休返聘"_s}},
        {u"dm_Ygxs"_s,
         {u"正式工"_s, u"合同工"_s, u"临时工"_s, u"劳务派遣"_s, u"实习生"_s, u"退休返聘"_s,
          u"兼职"_s}},
        {u"dm_Gwgz"_s,
         {u"管理岗"_s, u"技术岗"_s, u"生产岗"_s, u"销售岗"_s, u"财务岗"_s, u"行政岗"_s, u"后勤岗"_s,
          u"电工"_s, u"焊工"_s, u"司机"_s, u"保安"_s}},
        {u"dm_Zw"_s,
         {u"总经理"_s, u"副总经理"_s, u"部门经理"_s, u"部门副经理"_s, u"主管"_s, u"组长"_s,
          u"工程师"_s, u"技术员"_s, u"会计"_s, u"出纳"_s, u"文员"_s, u"销售代表"_s, u"普通员工"_s}},
        {u"dm_Zc"_s,
         {u"正高级工程师"_s, u"高级工程师"_s, u"工程师"_s, u"助理工程师"_s, u"技术员"_s,
          u"高级会计师"_s, u"会计师"_s, u"助理会计师"_s, u"高级经济师"_s, u"经济师"_s,
          u"助理经济师"_s, u"高级讲师"_s, u"讲师"_s}},
        {u"dm_Xzjb"_s, {u"厅局级"_s, u"县处级"_s, u"乡科级"_s, u"科员"_s, u"办事员"_s, u"无"_s}},
        {u"dm_Cyzg"_s,
         {u"注册会计师"_s, u"注册建造师"_s, u"法律职业资格"_s, u"人力资源管理师"_s, u"电工作业证"_s,
          u"教师资格"_s, u"执业医师"_s, u"注册安全工程师"_s}},
        {u"dm_Zzmm"_s,
         {u"中共党员"_s, u"中共预备党员"_s, u"共青团员"_s, u"民革党员"_s, u"民盟盟员"_s,
          u"民建会员"_s, u"民进会员"_s, u"农工党党员"_s, u"致公党党员"_s, u"九三学社社员"_s,
          u"台盟盟员"_s, u"无党派人士"_s, u"群众"_s}},
        {u"dm_Xl"_s,
         {u"博士"_s, u"硕士"_s, u"本科"_s, u"大专"_s, u"中专"_s, u"高中"_s, u"初中及以下"_s}},
        {u"dm_Zymc"_s,
         {u"计算机科学与技术"_s, u"软件工程"_s, u"电子信息工程"_s, u"机械设计制造及其自动化"_s,
          u"电气工程及其自动化"_s, u"土木工程"_s, u"工商管理"_s, u"人力资源管理"_s, u"会计学"_s,
          u"财务管理"_s, u"市场营销"_s, u"国际经济与贸易"_s, u"法学"_s, u"汉语言文学"_s, u"英语"_s,
          u"行政管理"_s}},
        {u"dm_Dnsp"_s, {u"精通"_s, u"熟练"_s, u"一般"_s, u"初级"_s, u"不会"_s}},
        {u"dm_Wyyz"_s,
         {u"英语"_s, u"日语"_s, u"俄语"_s, u"德语"_s, u"法语"_s, u"韩语"_s, u"西班牙语"_s,
          u"阿拉伯语"_s}},
        {u"dm_Wysp"_s,
         {u"专业八级"_s, u"专业四级"_s, u"大学六级"_s, u"大学四级"_s, u"精通"_s, u"熟练"_s,
          u"一般"_s, u"入门"_s}},
        {u"dm_Jg"_s,
         {u"北京市"_s,         u"天津市"_s,         u"河北省"_s,           u"山西省"_s,
          u"内蒙古自治区"_s,   u"辽宁省"_s,         u"吉林省"_s,           u"黑龙江省"_s,
          u"上海市"_s,         u"江苏省"_s,         u"浙江省"_s,           u"安徽省"_s,
          u"福建省"_s,         u"江西省"_s,         u"山东省"_s,           u"河南省"_s,
          u"湖北省"_s,         u"湖南省"_s,         u"广东省"_s,           u"广西壮族自治区"_s,
          u"海南省"_s,         u"重庆市"_s,         u"四川省"_s,           u"贵州省"_s,
          u"云南省"_s,         u"西藏自治区"_s,     u"陕西省"_s,           u"甘肃省"_s,
          u"青海省"_s,         u"宁夏回族自治区"_s, u"新疆维吾尔自治区"_s, u"台湾省"_s,
          u"香港特别行政区"_s, u"澳门特别行政区"_s}},
        {u"dm_Hk"_s, {u"本地城镇"_s, u"本地农村"_s, u"外地城镇"_s, u"外地农村"_s, u"境外"_s}},
        {u"dm_Mz"_s, {u"汉族"_s,     u"蒙古族"_s,   u"回族"_s,       u"藏族"_s,       u"维吾尔族"_s,
                      u"苗族"_s,     u"彝族"_s,     u"壮族"_s,       u"布依族"_s,     u"朝鲜族"_s,
                      u"满族"_s,     u"侗族"_s,     u"瑶族"_s,       u"白族"_s,       u"土家族"_s,
                      u"哈尼族"_s,   u"哈萨克族"_s, u"傣族"_s,       u"黎族"_s,       u"傈僳族"_s,
                      u"佤族"_s,     u"畲族"_s,     u"高山族"_s,     u"拉祜族"_s,     u"水族"_s,
                      u"东乡族"_s,   u"纳西族"_s,   u"景颇族"_s,     u"柯尔克孜族"_s, u"土族"_s,
                      u"达斡尔族"_s, u"仫佬族"_s,   u"羌族"_s,       u"布朗族"_s,     u"撒拉族"_s,
                      u"毛南族"_s,   u"仡佬族"_s,   u"锡伯族"_s,     u"阿昌族"_s,     u"普米族"_s,
                      u"塔吉克族"_s, u"怒族"_s,     u"乌孜别克族"_s, u"俄罗斯族"_s,   u"鄂温克族"_s,
                      u"德昂族"_s,   u"保安族"_s,   u"裕固族"_s,     u"京族"_s,       u"塔塔尔族"_s,
                      u"独龙族"_s,   u"鄂伦春族"_s, u"赫哲族"_s,     u"门巴族"_s,     u"珞巴族"_s,
                      u"基诺族"_s}},
        {u"dm_Hyzk"_s, {u"未婚"_s, u"已婚"_s, u"离异"_s, u"丧偶"_s}},
        {u"dm_Qsgx"_s,
         {u"父亲"_s, u"母亲"_s, u"配偶"_s, u"儿子"_s, u"女儿"_s, u"兄弟"_s, u"姐妹"_s, u"祖父"_s,
          u"祖母"_s, u"外祖父"_s, u"外祖母"_s, u"岳父"_s, u"岳母"_s, u"公公"_s, u"婆婆"_s,
          u"其他"_s}},
        {u"dm_Khxm"_s,
         {u"年度考核"_s, u"季度考核"_s, u"月度考核"_s, u"试用期考核"_s, u"专项考核"_s}},
        {u"dm_Khqj"_s,
         {u"第一季度"_s, u"第二季度"_s, u"第三季度"_s, u"第四季度"_s, u"上半年"_s, u"下半年"_s,
          u"全年"_s}},
        {u"dm_Khdj"_s, {u"优秀"_s, u"良好"_s, u"合格"_s, u"基本合格"_s, u"不合格"_s}},
        {u"dm_Zcqdfs"_s, {u"评审"_s, u"考试"_s, u"考评结合"_s, u"认定"_s, u"聘任"_s}},
        {u"dm_Ddlx"_s, {u"部门调动"_s, u"职务调整"_s, u"晋升"_s, u"降职"_s, u"借调"_s, u"轮岗"_s}},
        {u"dm_Lzlx"_s, {u"辞职"_s, u"辞退"_s, u"合同期满"_s, u"退休"_s, u"自动离职"_s, u"开除"_s}},
        {u"dm_Fzlx"_s, {u"重新录用"_s, u"返聘"_s, u"停薪留职复岗"_s, u"病愈复职"_s}},
        {u"dm_Pxkc"_s,
         {u"新员工入职培训"_s, u"安全生产培训"_s, u"岗位技能培训"_s, u"管理能力培训"_s,
          u"质量管理培训"_s, u"职业素养培训"_s, u"办公软件应用"_s}},
        {u"dm_Pxlx"_s,
         {u"入职培训"_s, u"岗前培训"_s, u"在岗培训"_s, u"转岗培训"_s, u"晋升培训"_s,
          u"外派培训"_s}},
        {u"dm_Pxxs"_s,
         {u"内部授课"_s, u"外部培训"_s, u"在线学习"_s, u"脱产培训"_s, u"半脱产培训"_s,
          u"现场实操"_s}},
        {u"dm_Pxjg"_s, {u"优秀"_s, u"良好"_s, u"合格"_s, u"不合格"_s, u"未完成"_s}}};
    return all;
}

// Forty-two codes, N01 to N42, each padded to two digits and followed by a comma. For example, i =
// 7 gives "N07,", so the whole string is 168 characters long and ends with a comma.
QString allRights()
{
    QString rights;
    for (int i = 1; i <= 42; ++i)
        rights += u"N%1,"_s.arg(i, 2, 10, QLatin1Char('0'));
    return rights;
}

// One xt_Czry row: LoginID sa, the password exactly as passed, and every right from allRights().
// Nothing here turns a plain password into its stored form, so the caller must pass it already
// stored.
Rows superUser(const QString& storedPassword)
{
    return {u"xt_Czry"_s,
            {u"LoginID"_s, u"LoginPwd"_s, u"LoginRights"_s},
            {{u"sa"_s, storedPassword, allRights()}}};
}

// One row per column of every grid, with ColOrder restarting at 1 for each grid: grids of three
// and two columns give the orders 1, 2, 3 and then 1, 2. FooterValue is not in the column list,
// and isFooter and FooterValueType are the same for every row. An empty list gives a Rows with no
// values.
Rows gridRows(const QList<Grid>& list)
{
    // Order from 1, no footers (no list shows one).
    Rows bgsz{u"xt_Bgsz"_s,
              {u"bgID"_s, u"ColOrder"_s, u"ColField"_s, u"ColShowName"_s, u"ColShowFlag"_s,
               u"ColWidth"_s, u"isTitleButton"_s, u"isFooter"_s, u"FooterValueType"_s},
              {}};
    for (const Grid& g : list) {
        // Reset for each grid, so ColOrder counts within a grid; the pre-increment makes the first
        // column 1.
        int order = 0;
        for (const GridColumn& c : g.columns)
            bgsz.values << QVariantList{g.key,   ++order,    c.field, c.caption,  c.visible,
                                        c.width, c.sortable, false,   u"fvtNon"_s};
    }
    return bgsz;
}

// The sets come in this order: grid settings, import mapping, number rule, tips, one set per
// dictionary, then dm_Zzlx, dm_Jcxm, dm_Htlx, dm_Bxxs and dm_wplx. The super user is not among
// them.
QList<Rows> initialRows()
{
    QList<Rows> all;

    all << gridRows(grids());

    // Every mapping row carries importTable() as its bgID and a running Xh from 1, following the
    // order of importFields().
    Rows sjdr{u"xt_Sjdr"_s, {u"bgID"_s, u"Xh"_s, u"ColField"_s, u"ColName"_s}, {}};
    int xh = 0;
    for (const ImportField& f : importFields())
        sjdr.values << QVariantList{importTable(), ++xh, f.field, f.caption};
    all << sjdr;

    // Manual numbering until the office sets a rule; five digits suit most organisations.
    all << Rows{u"rs_AutoID"_s, {u"id"_s, u"bh_len"_s, u"bh_xh"_s, u"bh_qz"_s}, {{0, 5, 1, u""_s}}};

    // Each ID is the tip's position plus one, stored as text to match the ID column, so the first
    // tip gets "1".
    Rows tipRows{u"xt_Tips"_s, {u"ID"_s, u"TipsTxt"_s}, {}};
    for (qsizetype i = 0; i < tips().size(); ++i)
        tipRows.values << QVariantList{QString::number(i + 1), tips().at(i)};
    all << tipRows;

    // Each dictionary becomes its own Rows with the single column ID. A dictionary with no entries
    // would add a set with no rows.
    for (const Dictionary& d : dictionaries()) {
        Rows r{d.table, {u"ID"_s}, {}};
        for (const QString& e : d.entries)
            r.values << QVariantList{e};
        all << r;
    }

    // Only Zzlxmc and Zzywqx are written; ZzlxID, the table's key, gets no value here.
    all << Rows{u"dm_Zzlx"_s,
                {u"Zzlxmc"_s, u"Zzywqx"_s},
                {{u"居民身份证"_s, u"有期限"_s},
                 {u"机动车驾驶证"_s, u"有期限"_s},
                 {u"健康证"_s, u"有期限"_s},
                 {u"特种作业操作证"_s, u"有期限"_s},
                 {u"职业资格证书"_s, u"无期限"_s},
                 {u"专业技术资格证书"_s, u"无期限"_s},
                 {u"学历证书"_s, u"无期限"_s},
                 {u"学位证书"_s, u"无期限"_s},
                 {u"护照"_s, u"有期限"_s}}};

    // Rewards carry a positive amount, penalties a negative one.
    all << Rows{u"dm_Jcxm"_s,
                {u"Jcxm"_s, u"Jclx"_s, u"Jcje"_s},
                {{u"全勤奖"_s, u"奖励"_s, 200.0},
                 {u"优秀员工奖"_s, u"奖励"_s, 500.0},
                 {u"合理化建议奖"_s, u"奖励"_s, 100.0},
                 {u"迟到"_s, u"惩罚"_s, -20.0},
                 {u"旷工"_s, u"惩罚"_s, -100.0},
                 {u"违反安全规定"_s, u"惩罚"_s, -200.0}}};

    // Only Lxmc and Lxsx are written, in five rows. Lxsx uses the same two values as Zzywqx above.
    all << Rows{u"dm_Htlx"_s,
                {u"Lxmc"_s, u"Lxsx"_s},
                {{u"固定期限劳动合同"_s, u"有期限"_s},
                 {u"无固定期限劳动合同"_s, u"无期限"_s},
                 {u"以完成一定工作任务为期限的劳动合同"_s, u"有期限"_s},
                 {u"劳务合同"_s, u"有期限"_s},
                 {u"实习协议"_s, u"有期限"_s}}};

    // Common statutory rates in percent; the office adjusts them to its city's rules.
    all << Rows{u"dm_Bxxs"_s,
                {u"Yanglao_G"_s, u"Yanglao_S"_s, u"Yiliao_G"_s, u"Yiliao_S"_s, u"Gjj_G"_s,
                 u"Gjj_S"_s, u"Gongshang"_s, u"Shiye"_s, u"Shengyu"_s},
                {{16.0, 8.0, 8.0, 2.0, 12.0, 12.0, 0.4, 0.5, 0.8}}};

    // One column, lxmc, in six rows; the ID key is not written here.
    all << Rows{u"dm_wplx"_s,
                {u"lxmc"_s},
                {{u"办公用品"_s},
                 {u"劳保用品"_s},
                 {u"工作服装"_s},
                 {u"电子设备"_s},
                 {u"工具"_s},
                 {u"书籍资料"_s}}};
    return all;
}

} // namespace hrm::seed
