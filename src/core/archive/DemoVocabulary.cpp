#include "core/archive/DemoVocabulary.h"

namespace hrm::demo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The lists are kept as one line of text each, words separated by blanks, which reads better
// than a hundred literals.
QStringList words(const QString& text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

QStringList characters(const QString& text)
{
    QStringList list;
    for (const QChar c : text)
        list << QString(c);
    return list;
}

} // namespace

const QList<WeightedText>& surnames()
{
    // Weights are about the share per ten thousand people; the rare two-character surnames are
    // there so that a long list shows one now and then.
    static const QList<WeightedText> list = [] {
        QList<WeightedText> l;
        const auto add = [&l](const QString& names, int weight) {
            for (const QString& n : words(names))
                l.append({n, weight});
        };
        add(u"王 李"_s, 720);
        add(u"张"_s, 690);
        add(u"刘"_s, 540);
        add(u"陈"_s, 450);
        add(u"杨"_s, 310);
        add(u"黄 赵 吴 周"_s, 200);
        add(u"徐 孙 马"_s, 155);
        add(u"朱 胡 郭 何 高 林"_s, 120);
        add(u"罗 郑 梁 谢"_s, 85);
        add(u"宋 唐 许 韩 冯 邓 曹 彭 曾 肖 田"_s, 65);
        add(u"董 袁 潘 于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 姚 卢"_s, 45);
        add(u"姜 崔 钟 谭 陆 汪 范 金 石 廖 贾 夏 韦 付 方"_s, 30);
        add(u"白 邹 孟 熊 秦 邱 江 尹 薛 闫 段 雷 侯 龙 史 陶 黎 贺 顾 毛 郝 龚 邵 万 钱 严 武 戴"_s,
            20);
        add(u"覃 莫 孔 向 汤 常 温 康 施 文 牛 樊 葛 邢 安 齐 易 乔 伍 庞 颜 倪 庄 聂 章 鲁 岳 翟"_s,
            10);
        add(u"欧阳"_s, 3);
        add(u"上官 司马 诸葛 慕容 东方"_s, 1);
        return l;
    }();
    return list;
}

const QStringList& maleNameChars()
{
    static const QStringList list = characters(
        u"伟强磊军勇杰涛斌超明刚平辉鹏华飞鑫波宇浩凯健俊帆帅旭宁龙林阳建国志海峰亮东文成晨博然"
        u"轩睿泽昊翔毅坤锋庆鸿彬钢雷振兴德力永春兵晓子天嘉家一思宏晖铭皓辰立新良胜祥荣江航瑞哲宸逸"_s);
    return list;
}

const QStringList& femaleNameChars()
{
    static const QStringList list = characters(
        u"芳娜敏静丽艳娟霞秀玲燕婷雪慧颖琳倩洁红梅兰萍晶欣悦怡佳琪璐月雯露瑶萱涵妍思雨桂英华凤"
        u"琴云莉蓉薇丹宁晓文婉诗梓可嘉心梦春秋冰洋璇蕾彤淑珍玉"_s);
    return list;
}

const QList<DeptPlan>& departmentPlan()
{
    using K = DeptKind;
    // The first twenty make a small company; further entries fill the chart out as it grows.
    static const QList<DeptPlan> list = {
        {u"总经理办公室"_s, -1, K::Head},     // 0
        {u"人力资源部"_s, -1, K::Office},     // 1
        {u"财务部"_s, -1, K::Finance},        // 2
        {u"行政部"_s, -1, K::Support},        // 3
        {u"市场营销部"_s, -1, K::Sales},      // 4
        {u"技术研发部"_s, -1, K::Research},   // 5
        {u"生产管理部"_s, -1, K::Production}, // 6
        {u"质量管理部"_s, -1, K::Production}, // 7
        {u"采购部"_s, -1, K::Office},         // 8
        {u"仓储物流部"_s, -1, K::Support},    // 9
        {u"生产一车间"_s, 6, K::Production},  // 10
        {u"生产二车间"_s, 6, K::Production},  // 11
        {u"华东销售区"_s, 4, K::Sales},       // 12
        {u"软件开发科"_s, 5, K::Research},    // 13
        {u"会计科"_s, 2, K::Finance},         // 14
        {u"招聘培训科"_s, 1, K::Office},      // 15
        {u"生产一车间甲班"_s, 10, K::Team},   // 16
        {u"生产一车间乙班"_s, 10, K::Team},   // 17
        {u"生产二车间甲班"_s, 11, K::Team},   // 18
        {u"信息中心"_s, -1, K::Research},     // 19
        {u"安全环保部"_s, -1, K::Support},    // 20
        {u"生产三车间"_s, 6, K::Production},  // 21
        {u"装配车间"_s, 6, K::Production},    // 22
        {u"华南销售区"_s, 4, K::Sales},       // 23
        {u"华北销售区"_s, 4, K::Sales},       // 24
        {u"客户服务中心"_s, 4, K::Sales},     // 25
        {u"硬件设计科"_s, 5, K::Research},    // 26
        {u"工艺技术科"_s, 5, K::Research},    // 27
        {u"质检科"_s, 7, K::Production},      // 28
        {u"计量室"_s, 7, K::Production},      // 29
        {u"出纳科"_s, 2, K::Finance},         // 30
        {u"成本核算科"_s, 2, K::Finance},     // 31
        {u"薪酬福利科"_s, 1, K::Office},      // 32
        {u"后勤保障科"_s, 3, K::Support},     // 33
        {u"车队"_s, 3, K::Support},           // 34
        {u"保卫科"_s, 3, K::Support},         // 35
        {u"生产二车间乙班"_s, 11, K::Team},   // 36
        {u"生产三车间甲班"_s, 21, K::Team},   // 37
        {u"生产三车间乙班"_s, 21, K::Team},   // 38
        {u"装配一班"_s, 22, K::Team},         // 39
        {u"装配二班"_s, 22, K::Team},         // 40
        {u"上海办事处"_s, 12, K::Sales},      // 41
        {u"杭州办事处"_s, 12, K::Sales},      // 42
        {u"广州办事处"_s, 23, K::Sales},      // 43
        {u"深圳办事处"_s, 23, K::Sales},      // 44
        {u"北京办事处"_s, 24, K::Sales},      // 45
        {u"测试中心"_s, 5, K::Research},      // 46
        {u"审计部"_s, -1, K::Finance},        // 47
        {u"法务部"_s, -1, K::Office},         // 48
        {u"包装车间"_s, 6, K::Production},    // 49
        {u"设备维修科"_s, 6, K::Production},  // 50
        {u"原料仓库"_s, 9, K::Support},       // 51
        {u"成品仓库"_s, 9, K::Support},       // 52
        {u"运输调度科"_s, 9, K::Support},     // 53
        {u"生产一车间丙班"_s, 10, K::Team},   // 54
        {u"生产二车间丙班"_s, 11, K::Team},   // 55
        {u"包装一班"_s, 49, K::Team},         // 56
        {u"包装二班"_s, 49, K::Team},         // 57
        {u"南京办事处"_s, 12, K::Sales},      // 58
        {u"党群工作部"_s, -1, K::Office},     // 59
    };
    return list;
}

const QList<Province>& provinces()
{
    static const QList<Province> list = {
        {u"11"_s, u"北京市"_s},          {u"12"_s, u"天津市"_s},
        {u"13"_s, u"河北省"_s},          {u"14"_s, u"山西省"_s},
        {u"15"_s, u"内蒙古自治区"_s},    {u"21"_s, u"辽宁省"_s},
        {u"22"_s, u"吉林省"_s},          {u"23"_s, u"黑龙江省"_s},
        {u"31"_s, u"上海市"_s},          {u"32"_s, u"江苏省"_s},
        {u"33"_s, u"浙江省"_s},          {u"34"_s, u"安徽省"_s},
        {u"35"_s, u"福建省"_s},          {u"36"_s, u"江西省"_s},
        {u"37"_s, u"山东省"_s},          {u"41"_s, u"河南省"_s},
        {u"42"_s, u"湖北省"_s},          {u"43"_s, u"湖南省"_s},
        {u"44"_s, u"广东省"_s},          {u"45"_s, u"广西壮族自治区"_s},
        {u"46"_s, u"海南省"_s},          {u"50"_s, u"重庆市"_s},
        {u"51"_s, u"四川省"_s},          {u"52"_s, u"贵州省"_s},
        {u"53"_s, u"云南省"_s},          {u"54"_s, u"西藏自治区"_s},
        {u"61"_s, u"陕西省"_s},          {u"62"_s, u"甘肃省"_s},
        {u"63"_s, u"青海省"_s},          {u"64"_s, u"宁夏回族自治区"_s},
        {u"65"_s, u"新疆维吾尔自治区"_s}};
    return list;
}

const QList<County>& builtInCounties()
{
    // Home-town codes of a company near Suzhou: many from around, the rest from far away.
    static const QList<County> list = {
        {u"110105"_s, u"朝阳区"_s},   {u"120101"_s, u"和平区"_s},   {u"130102"_s, u"长安区"_s},
        {u"140105"_s, u"小店区"_s},   {u"210102"_s, u"和平区"_s},   {u"230103"_s, u"南岗区"_s},
        {u"310104"_s, u"徐汇区"_s},   {u"310115"_s, u"浦东新区"_s}, {u"320102"_s, u"玄武区"_s},
        {u"320205"_s, u"锡山区"_s},   {u"320311"_s, u"泉山区"_s},   {u"320412"_s, u"武进区"_s},
        {u"320506"_s, u"吴中区"_s},   {u"320507"_s, u"相城区"_s},   {u"320581"_s, u"常熟市"_s},
        {u"320582"_s, u"张家港市"_s}, {u"320583"_s, u"昆山市"_s},   {u"320585"_s, u"太仓市"_s},
        {u"320612"_s, u"通州区"_s},   {u"320923"_s, u"阜宁县"_s},   {u"321323"_s, u"泗阳县"_s},
        {u"330106"_s, u"西湖区"_s},   {u"330203"_s, u"海曙区"_s},   {u"340104"_s, u"蜀山区"_s},
        {u"341222"_s, u"太和县"_s},   {u"350203"_s, u"思明区"_s},   {u"360102"_s, u"东湖区"_s},
        {u"370102"_s, u"历下区"_s},   {u"371321"_s, u"沂南县"_s},   {u"410105"_s, u"金水区"_s},
        {u"411524"_s, u"商城县"_s},   {u"420106"_s, u"武昌区"_s},   {u"430104"_s, u"岳麓区"_s},
        {u"440106"_s, u"天河区"_s},   {u"440304"_s, u"福田区"_s},   {u"450103"_s, u"青秀区"_s},
        {u"500103"_s, u"渝中区"_s},   {u"510107"_s, u"武侯区"_s},   {u"511321"_s, u"南部县"_s},
        {u"522121"_s, u"遵义县"_s},   {u"530102"_s, u"五华区"_s},   {u"610113"_s, u"雁塔区"_s},
        {u"620102"_s, u"城关区"_s},   {u"640104"_s, u"兴庆区"_s},   {u"650102"_s, u"天山区"_s}};
    return list;
}

const QStringList& universities()
{
    static const QStringList list = words(
        u"南京大学 东南大学 苏州大学 江南大学 南京理工大学 河海大学 扬州大学 江苏大学 南京工业大学 "
        u"南京航空航天大学 中国矿业大学 南京邮电大学 南通大学 常州大学 江苏科技大学 浙江大学 "
        u"复旦大学 "
        u"同济大学 上海交通大学 华东理工大学 上海大学 武汉大学 华中科技大学 四川大学 山东大学 "
        u"郑州大学 合肥工业大学 安徽大学 西安交通大学 湖南大学 南昌大学 吉林大学 哈尔滨工业大学 "
        u"重庆大学 厦门大学 兰州大学 东北大学 大连理工大学"_s);
    return list;
}

const QStringList& colleges()
{
    static const QStringList list =
        words(u"苏州工业职业技术学院 苏州市职业大学 苏州经贸职业技术学院 无锡职业技术学院 "
              u"常州信息职业技术学院 南京信息职业技术学院 江苏经贸职业技术学院 南通职业大学 "
              u"扬州市职业大学 金华职业技术学院 深圳职业技术学院 武汉职业技术学院 河南职业技术学院 "
              u"安徽职业技术学院 四川工程职业技术学院 昆山登云科技职业学院"_s);
    return list;
}

const QStringList& technicalSchools()
{
    static const QStringList list = words(
        u"苏州高级工业学校 昆山第一中等专业学校 江苏省相城中等专业学校 无锡机电高等职业技术学校 "
        u"南通中等专业学校 徐州机电工程高等职业学校 盐城机电高等职业技术学校 吴江中等专业学校 "
        u"太仓中等专业学校 常熟职业教育中心校"_s);
    return list;
}

const QStringList& companyPlaces()
{
    static const QStringList list =
        words(u"苏州 昆山 无锡 常州 南京 上海 杭州 宁波 嘉兴 南通 合肥 深圳 东莞 广州 太仓 常熟"_s);
    return list;
}

const QStringList& companyCores()
{
    static const QStringList list =
        words(u"华盛 恒通 宏达 金鼎 新纪元 东方 远航 天成 瑞丰 嘉禾 永盛 鑫源 佳和 博远 润达 恒泰 "
              u"富达 汇丰源 广源 兴业 正泰 德润 联创 中信达 盛世 华隆 亚泰 宏图 锦程 旭日"_s);
    return list;
}

const QStringList& companyTrades()
{
    static const QStringList list = words(
        u"电子科技 机械制造 精密模具 商贸 建设工程 物流 纺织 食品 塑胶制品 信息技术 汽车零部件 "
        u"光电科技 新材料 化工 服饰 包装材料 五金制品 电器 医疗器械 印刷"_s);
    return list;
}

const QStringList& formerPosts()
{
    static const QStringList list =
        words(u"操作工 技术员 销售员 文员 会计 出纳 工程师 质检员 仓管员 班组长 业务员 行政专员 "
              u"人事专员 采购员 设计师 客服专员 主管"_s);
    return list;
}

const QStringList& leavingReasons()
{
    static const QStringList list =
        words(u"个人发展需要 家庭原因 劳动合同期满 公司搬迁 寻求更好的发展机会 薪资待遇原因 "
              u"公司经营调整 回原籍工作 继续深造"_s);
    return list;
}

const QStringList& classPosts()
{
    static const QStringList list =
        words(u"班长 副班长 学习委员 团支书 体育委员 文艺委员 生活委员 宣传委员 组织委员 课代表"_s);
    return list;
}

const QStringList& streets()
{
    static const QStringList list = words(
        u"人民路 中山路 解放路 建设路 长江路 黄河路 和平路 新华路 胜利路 朝阳路 花园路 青年路 "
        u"学府路 东环路 西环路 干将路 前进路 友谊路 幸福路 文化路 竹园路 星湖街 金鸡湖大道 "
        u"玉山路 前进西路"_s);
    return list;
}

const QStringList& relativeUnits()
{
    static const QStringList list = words(
        u"第一人民医院 中医医院 实验小学 第一中学 人民政府 公安局 供电公司 税务局 农村商业银行 "
        u"自来水公司 社区卫生服务中心 市场监督管理局 邮政分公司 汽车客运站"_s);
    return list;
}

const QStringList& relativePosts()
{
    static const QStringList list =
        words(u"职员 教师 医生 护士 公务员 工人 经理 会计 司机 销售 技术员 主任"_s);
    return list;
}

} // namespace hrm::demo
