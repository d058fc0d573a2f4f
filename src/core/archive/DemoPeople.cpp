// The employees themselves: who they are, where they come from, what they learnt and where they
// worked before, and their master row.
#include "core/archive/DemoGenerator.h"
#include "core/archive/IdNumber.h"
#include "core/archive/RegionCodes.h"

#include <algorithm>
#include <cmath>

namespace hrm::demo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Counts the top three entries of levels() as degrees; an entry the office added passes too,
// because levelIndex() ranks it as a first degree.
bool isDegree(const QString& xl)
{
    return levelIndex(xl) <= 2;
}

} // namespace

// The name is the surname, one given-name character from the list for the sex, and in 65% of cases
// a second one. The second is redrawn until it differs from the first, so no name such as 王伟伟
// appears.
QString Generator::personName(bool male, const QString& surname)
{
    const QStringList& chars = male ? maleNameChars() : femaleNameChars();
    QString name = surname + m_rng.pick(chars);
    if (m_rng.chance(0.65)) {
        QString second = m_rng.pick(chars);
        while (name.endsWith(second))
            second = m_rng.pick(chars);
        name += second;
    }
    return name;
}

QString Generator::mobile()
{
    static const QStringList prefixes = {
        u"130"_s, u"131"_s, u"132"_s, u"133"_s, u"135"_s, u"136"_s, u"137"_s, u"138"_s, u"139"_s,
        u"150"_s, u"151"_s, u"152"_s, u"153"_s, u"155"_s, u"157"_s, u"158"_s, u"159"_s, u"177"_s,
        u"180"_s, u"181"_s, u"182"_s, u"186"_s, u"187"_s, u"188"_s, u"189"_s, u"199"_s};
    // A three-digit prefix from the fixed list plus eight random digits gives an eleven-digit
    // number. Using cat() keeps the prefix draw before the digit draws.
    return cat({m_rng.pick(prefixes), m_rng.digits(8)});
}

QString Generator::companyName()
{
    // Place, core, trade and the legal suffix are drawn in this order because of the braced list.
    // Reordering them changes every later draw for the same seed.
    return cat({m_rng.pick(companyPlaces()), m_rng.pick(companyCores()),
                m_rng.pick(companyTrades()), u"有限公司"_s});
}

// Returns a uniform day between first and last, both included. For example, 1 to 31 March gives
// daysTo 30, so below(31) adds 0 to 30 days. With an invalid bound or last on or before first, it
// returns first, or last if first is invalid, and draws nothing.
QDate Generator::dayIn(const QDate& first, const QDate& last)
{
    if (!first.isValid() || !last.isValid() || last <= first)
        return first.isValid() ? first : last;
    return first.addDays(m_rng.below(int(first.daysTo(last)) + 1));
}

QDate Generator::dayInCurrentMonth(const QDate& notBefore)
{
    // The current month is taken from m_today, not the system clock, so DemoOptions::today moves
    // it. If notBefore is later than the month's last day, dayIn() returns notBefore unchanged.
    const QDate first(m_today.year(), m_today.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    return dayIn(std::max(first, notBefore), last);
}

// Counts completed years: one less while the anniversary is still ahead. For example, 1990-08-15
// to 2024-08-14 gives 34 - 1 = 33. An invalid date on either side gives 0.
int Generator::yearsBetween(const QDate& from, const QDate& to) const
{
    if (!from.isValid() || !to.isValid())
        return 0;
    int years = to.year() - from.year();
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day()))
        --years;
    return years;
}

void Generator::chooseEducation(Person& p)
{
    // The level is drawn from the weighted dictionary, then walked down toward lower levels. A
    // level counts only if its finishing day, 1 July of birth year plus finishAge, is at least 60
    // days before refDay. For example, with finishAge 22, someone born in 2003 qualifies only from
    // 30 August 2025. The last level is accepted regardless.
    const QString chosen = m_xl.pick(m_rng);
    // Someone too young to have finished a level has the next lower one.
    for (int level = levelIndex(chosen);; ++level) {
        const Level& l = levels().at(level);
        const QDate finished(p.csrq.year() + l.finishAge, 7, 1);
        if (finished.addDays(60) <= p.refDay || level == levels().size() - 1) {
            // Keeps the drawn text when no step down happened, so an entry the office added
            // survives. After a step down, the standard level name is used.
            p.xl = level == levelIndex(chosen) ? chosen : l.name;
            // The graduation day falls 0 to 9 days before 1 July.
            p.byrq = finished.addDays(-m_rng.below(10));
            return;
        }
    }
}

// Builds the schooling backwards from the graduation day. Each step ends at `end` and starts on 1
// September `years` earlier. The previous step then ends just before 1 July of that start year,
// and prepend keeps the list in date order. For example, graduation on 2010-06-25 with four years
// starts on 2006-09-01; a three-year step before it starts on 2003-09-01.
void Generator::planStudy(Person& p)
{
    const int level = levelIndex(p.xl);
    const auto county = [&p]() { return p.countyName.isEmpty() ? u"县"_s : p.countyName; };
    QList<StudyStep> steps;
    QDate end = p.byrq;
    const auto step = [&](const QString& school, const QString& subject, int years) {
        const QDate start(end.year() - years, 9, 1);
        steps.prepend({school, subject, start, end});
        end = QDate(start.year(), 7, 1).addDays(-m_rng.below(10));
    };
    // This university is drawn for every level, even ones that never use it, so the number of
    // draws before the switch does not depend on the level.
    const QString university = m_rng.pick(universities());
    switch (level) {
    case 0:
        step(university, p.byzy, 3);
        step(m_rng.chance(0.5) ? university : m_rng.pick(universities()), p.byzy, 3);
        step(m_rng.pick(universities()), p.byzy, 4);
        break;
    case 1:
        step(university, p.byzy, 3);
        step(m_rng.chance(0.6) ? m_rng.pick(universities()) : university, p.byzy, 4);
        break;
    case 2:
        step(p.byxx, p.byzy, 4);
        // An empty subject marks general schooling; writeMaster() prints it as plain study.
        step(county() + u"第一中学"_s, {}, 3);
        break;
    case 3:
        step(p.byxx, p.byzy, 3);
        step(county() + (m_rng.chance(0.5) ? u"第二中学"_s : u"实验中学"_s), {}, 3);
        break;
    case 4:
        step(p.byxx, p.byzy, 3);
        if (m_rng.chance(0.5))
            step(county() + u"第三中学"_s, {}, 3);
        break;
    case 5:
        step(p.byxx, {}, 3);
        if (m_rng.chance(0.4))
            step(county() + u"城关中学"_s, {}, 3);
        break;
    default:
        step(p.byxx, {}, 3);
        break;
    }
    p.study = steps;
}

void Generator::planJobs(Person& p)
{
    // Former jobs fill the gap between first work and joining this company. Under 180 days there
    // are none; this includes everyone who joined straight from their first job.
    const qint64 days = p.cjgzrq.daysTo(p.rzrq);
    if (days < 180)
        return;
    // For example, 1000 days allows at most two jobs, 2200 days three.
    const int maxJobs = days >= 6 * 365 ? 3 : days >= 2 * 365 ? 2 : 1;
    const int count = m_rng.between(1, maxJobs);
    // Cut the years before joining into consecutive jobs with short gaps between them.
    QList<qint64> cuts;
    for (int k = 1; k < count; ++k)
        cuts << qint64(m_rng.real() * double(days));
    std::sort(cuts.begin(), cuts.end());
    // With the bounds 0 and days around the sorted cuts, job k runs from cut k to 1 to 30 days
    // before cut k + 1. If the gap would swallow the job, it still lasts one day.
    cuts.prepend(0);
    cuts << days;
    for (int k = 0; k < count; ++k) {
        const QDate start = p.cjgzrq.addDays(cuts.at(k));
        const QDate next = p.cjgzrq.addDays(cuts.at(k + 1));
        QDate end = next.addDays(-m_rng.between(1, 30));
        if (end <= start)
            end = start.addDays(1);
        p.jobs << FormerJob{companyName(), m_rng.pick(formerPosts()), start, end};
    }
}

// The order of the steps below fixes the order of the random draws, so the same seed reproduces
// the same person. Moving a step or adding a draw changes every employee after it.
Person Generator::makePerson(int index)
{
    Person p;
    p.index = index;
    p.left = m_leaving.contains(index);
    p.refDay = m_today;
    // Someone who has left is described as on their leaving day, 7 to 730 days before today. Ages,
    // seniority and statuses below are measured against that day.
    if (p.left)
        p.refDay = m_today.addDays(-m_rng.between(7, 730));

    // Department and post first: the heads are the first employees and somewhat older.
    const int heads = int(m_departments.size());
    bool head = false;
    // The first employees head the departments one to one, in list order. The title comes from the
    // department's kind and depth.
    if (index < heads) {
        p.dept = index;
        const Department& d = m_departments.at(index);
        head = true;
        p.zw = d.kind == DeptKind::Head ? u"总经理"_s
               : d.level == 1           ? u"部门经理"_s
               : d.level == 2           ? u"主管"_s
                                        : u"组长"_s;
    } else if (index < heads + 2 && m_options.employees > heads + 20) {
        p.dept = 0;
        head = true;
        p.zw = u"副总经理"_s;
    } else {
        // The chooser yields the department index as text.
        p.dept = m_deptChooser.pick(m_rng).toInt();
        p.zw = m_zwByKind.at(int(m_departments.at(p.dept).kind)).pick(m_rng);
    }
    const Department& dept = m_departments.at(p.dept);

    p.male =
        m_rng.chance(dept.kind == DeptKind::Finance || dept.kind == DeptKind::Office ? 0.35 : 0.6);
    // Heads are born between 1964 and 1990. Others are born between 1975 and 2000 in 70% of cases,
    // otherwise anywhere between 1960 and 2004.
    const int year = head                ? m_rng.between(1964, 1990)
                     : m_rng.chance(0.7) ? m_rng.between(1975, 2000)
                                         : m_rng.between(1960, 2004);
    const QDate jan1(year, 1, 1);
    p.csrq = jan1.addDays(m_rng.below(jan1.daysInYear()));
    const QDate adult = p.refDay.addYears(-18);
    // Anyone younger than 18 on refDay is moved back to 0 to 899 days before their eighteenth
    // birthday on that day.
    if (p.csrq > adult)
        p.csrq = adult.addDays(-m_rng.below(900));

    // 45% come from the home codes, the rest from all codes. The province is looked up by the
    // first two digits followed by 0000.
    p.regionCode = m_rng.chance(0.45) ? m_rng.pick(m_homeCodes) : m_rng.pick(m_allCodes);
    if (m_regions) {
        p.countyName = m_regions->lookup(p.regionCode);
        p.provinceName = m_regions->lookup(p.regionCode.left(2) + u"0000"_s);
    } else {
        p.countyName = m_builtInNames.value(p.regionCode);
    }
    // Without a province name from the region file, the built-in province list is matched on the
    // same two-digit prefix.
    if (p.provinceName.isEmpty()) {
        for (const Province& pr : provinces()) {
            if (pr.code == p.regionCode.left(2))
                p.provinceName = pr.name;
        }
    }
    // Sequence digits, then the sex digit: odd for men, even for women.
    const QString born = p.csrq.toString(u"yyyyMMdd"_s);
    // The region code, the birth date, two random digits and the sex digit make the body of the
    // number; idNumberCheckChar() appends the check character. The sex digit is 1, 3, 5, 7 or 9
    // for men and 0, 2, 4, 6 or 8 for women. The number is redrawn until no earlier employee in
    // this run has it.
    do {
        const int sexDigit = 2 * m_rng.below(5) + (p.male ? 1 : 0);
        const QString first17 = p.regionCode + born + m_rng.digits(2) + QString::number(sexDigit);
        p.sfzh = first17 + idNumberCheckChar(first17);
    } while (m_idNumbers.contains(p.sfzh));
    m_idNumbers.insert(p.sfzh);

    chooseEducation(p);
    // Engineers have at least a college education.
    if (p.zw == u"工程师"_s && levelIndex(p.xl) > 3)
        p.zw = u"技术员"_s;
    // First work starts 20 to 240 days after graduation. It is pulled back to 30 to 59 days before
    // refDay when it would be later than that.
    p.cjgzrq = p.byrq.addDays(m_rng.between(20, 240));
    if (p.cjgzrq > p.refDay.addDays(-30))
        p.cjgzrq = p.refDay.addDays(-30 - m_rng.below(30));
    const qint64 span = p.cjgzrq.daysTo(p.refDay.addDays(-14));
    if (span <= 0 || m_rng.chance(0.3))
        p.rzrq = p.cjgzrq;
    else
        p.rzrq = p.cjgzrq.addDays(qint64(double(span) * std::sqrt(m_rng.real())));
    p.syqx = m_rng.chance(0.6) ? 3 : 6;
    // Now and then someone joined three months ago, so this month has confirmations due.
    if (!p.left && !head && index % 80 == 7) {
        const QDate joined = dayInCurrentMonth(QDate()).addMonths(-3);
        if (joined >= p.byrq && joined <= m_today) {
            p.rzrq = joined;
            p.cjgzrq = std::min(p.cjgzrq, joined);
            p.syqx = 3;
        }
    }
    p.zzrq = p.rzrq.addMonths(p.syqx);

    const int age = yearsBetween(p.csrq, p.refDay);
    const int retirementAge = p.male ? 60 : 55;
    const bool retired = age >= retirementAge;
    if (retired)
        p.txrq = p.csrq.addYears(retirementAge);

    // The sequence number is padded with zeros and never cut. For example, prefix empty, length 5,
    // first sequence 1 and index 41 give 00042.
    p.oldYggh = m_numberPrefix +
                QString::number(m_firstSequence + index).rightJustified(m_numberLength, u'0');
    p.yggh = p.oldYggh;
    p.surname = m_surnames.pick(m_rng);
    p.ygxm = personName(p.male, p.surname);

    if (head)
        p.gwgz = u"管理岗"_s;
    else
        p.gwgz = m_gwgzByKind.at(int(dept.kind)).pick(m_rng);
    // Retirement age decides the status before anything else. Interns are drawn only for those
    // under 23.
    if (retired)
        p.ygxs = u"退休返聘"_s;
    else if (age < 23 && m_rng.chance(0.2))
        p.ygxs = u"实习生"_s;
    else
        p.ygxs = m_ygxs.pick(m_rng);

    if (retired)
        p.zgzt = u"退休返聘"_s;
    else if (p.zzrq > p.refDay)
        p.zgzt = u"试用"_s;
    else {
        const double s = m_rng.real();
        p.zgzt = s < 0.004   ? u"借调"_s
                 : s < 0.007 ? u"停薪留职"_s
                 : s < 0.010 ? u"长期病假"_s
                             : u"在职"_s;
    }
    if (index == 1)
        m_hrHead = p.ygxm; // approves the resignations

    // r is drawn for every age, so the draw count stays the same whatever the branch.
    const double r = m_rng.real();
    if (age < 22)
        p.hyzk = u"未婚"_s;
    else if (age < 28)
        p.hyzk = r < 0.25 ? u"已婚"_s : u"未婚"_s;
    else if (age < 35)
        p.hyzk = r < 0.70 ? u"已婚"_s : r < 0.73 ? u"离异"_s : u"未婚"_s;
    else
        p.hyzk = r < 0.86                       ? u"已婚"_s
                 : r < 0.93                     ? u"离异"_s
                 : r < (age > 50 ? 0.97 : 0.94) ? u"丧偶"_s
                                                : u"未婚"_s;
    p.zzmm = (age <= 28 ? m_zzmmYoung : m_zzmmOlder).pick(m_rng);

    const int level = levelIndex(p.xl);
    // A major is set for college level and above, and for half of level 4. The school is chosen by
    // level; below level 4 it is a county middle school.
    if (level <= 3 || (level == 4 && m_rng.chance(0.5)))
        p.byzy = m_zymcByKind.at(int(dept.kind)).pick(m_rng);
    if (level <= 2)
        p.byxx = m_rng.pick(universities());
    else if (level == 3)
        p.byxx = m_rng.pick(colleges());
    else if (level == 4)
        p.byxx = m_rng.pick(technicalSchools());
    else {
        const QString county = p.countyName.isEmpty() ? u"县"_s : p.countyName;
        p.byxx = county + (level == 5 ? u"第一中学"_s : u"第三中学"_s);
    }

    // Titles come with degrees and years.
    if ((isDegree(p.xl) && m_rng.chance(0.4)) || (level == 3 && m_rng.chance(0.15))) {
        const bool technical = dept.kind == DeptKind::Research ||
                               dept.kind == DeptKind::Production || dept.kind == DeptKind::Team;
        const int rank = age < 30 ? 0 : age < 40 ? 1 : 2;
        static const QStringList tech = {u"助理工程师"_s, u"工程师"_s, u"高级工程师"_s};
        static const QStringList acct = {u"助理会计师"_s, u"会计师"_s, u"高级会计师"_s};
        static const QStringList econ = {u"助理经济师"_s, u"经济师"_s, u"高级经济师"_s};
        p.zc1 = technical                        ? tech.at(rank)
                : dept.kind == DeptKind::Finance ? acct.at(rank)
                                                 : econ.at(rank);
        if (technical && level == 0 && age >= 45)
            p.zc1 = u"正高级工程师"_s;
    }
    // The electrician certificate follows the post. Otherwise 10% of people get a qualification
    // that suits the department's kind.
    if (p.gwgz == u"电工"_s)
        p.cyzg1 = u"电工作业证"_s;
    else if (m_rng.chance(0.1)) {
        switch (dept.kind) {
        case DeptKind::Finance:
            p.cyzg1 = u"注册会计师"_s;
            break;
        case DeptKind::Office:
            p.cyzg1 = m_rng.chance(0.7) ? u"人力资源管理师"_s : u"法律职业资格"_s;
            break;
        case DeptKind::Production:
        case DeptKind::Team:
            p.cyzg1 = m_rng.chance(0.5) ? u"电工作业证"_s : u"注册安全工程师"_s;
            break;
        default:
            p.cyzg1 = m_rng.pick(m_dict.value(u"dm_cyzg"_s, {u"人力资源管理师"_s}));
            break;
        }
    }

    p.wage = 0;
    struct Pay
    {
        const char16_t* post;
        int low, high;
    };
    static const Pay pay[] = {
        {u"总经理", 30000, 60000},     {u"副总经理", 20000, 40000}, {u"部门经理", 12000, 25000},
        {u"部门副经理", 10000, 18000}, {u"主管", 8000, 15000},      {u"组长", 6000, 9000},
        {u"工程师", 8000, 18000},      {u"技术员", 5500, 9000},     {u"会计", 5500, 10000},
        {u"出纳", 4500, 7000},         {u"文员", 4000, 6500},       {u"销售代表", 4500, 12000},
        {u"普通员工", 4000, 7000}};
    int low = 4500, high = 8000;
    // Posts not in the table get 4500 to 8000.
    for (const Pay& pp : pay) {
        if (p.zw == QStringView(pp.post)) {
            low = pp.low;
            high = pp.high;
        }
    }
    // The wage is drawn in hundreds. For example, 8000 to 15000 becomes between(80, 150) * 100.
    p.wage = double(m_rng.between(low / 100, high / 100) * 100);

    // planStudy() needs the graduation day, school, major and county set above. planJobs() needs
    // the first-work and joining days.
    planStudy(p);
    planJobs(p);

    if (p.left) {
        // Anyone within a year of retirement age leaves by retiring. The row number becomes L, the
        // leaving day and the old number, for example L20240315_00042.
        p.lzlx = age >= retirementAge - 1 ? u"退休"_s : m_lzlx.pick(m_rng);
        p.yggh = u"L"_s + p.refDay.toString(u"yyyyMMdd"_s) + u'_' + p.oldYggh;
        // The resignation writes the leaving type into the master row's status.
        p.zgzt = p.lzlx;
    }
    // The values must follow the order of linkColumns(), since putLinked() writes them into the
    // columns of every linked table.
    p.link = {p.yggh, p.ygxm, p.male ? u"男"_s : u"女"_s, dept.id, dept.name, p.zw, p.zgzt,
              p.sfzh, p.xl};
    return p;
}

bool Generator::writeMaster(const Person& p, QString* error)
{
    const Department& dept = m_departments.at(p.dept);
    const int level = levelIndex(p.xl);
    // Residence type depends on whether the region code starts with 3205.
    const bool local = p.regionCode.startsWith(u"3205"_s);

    QString wyyz1, wysp1, wyyz2, wysp2;
    // Languages are given to everyone at level 4 or above and to half of the rest. For languages
    // other than English, the level is rewritten as fluent or fair. A second language goes to 15%
    // of the two highest levels.
    if (level <= 4 || m_rng.chance(0.5)) {
        wyyz1 = m_wyyz.pick(m_rng);
        static const QStringList degree = {u"大学四级"_s, u"大学四级"_s, u"大学六级"_s,
                                           u"大学六级"_s, u"熟练"_s,     u"一般"_s};
        static const QStringList college = {u"一般"_s, u"一般"_s, u"入门"_s, u"大学四级"_s};
        static const QStringList school = {u"一般"_s, u"入门"_s, u"入门"_s};
        wysp1 = m_rng.pick(level <= 2 ? degree : level == 3 ? college : school);
        if (wyyz1 != u"英语"_s)
            wysp1 = m_rng.chance(0.5) ? u"熟练"_s : u"一般"_s;
        if (level <= 1 && m_rng.chance(0.15)) {
            wyyz2 = wyyz1 == u"日语"_s ? u"英语"_s : u"日语"_s;
            wysp2 = u"一般"_s;
        }
    }

    static const QStringList districts = {u"姑苏区"_s, u"吴中区"_s, u"相城区"_s,
                                          u"虎丘区"_s, u"吴江区"_s, u"工业园区"_s,
                                          u"昆山市"_s, u"常熟市"_s, u"太仓市"_s};
    static const QStringList estates = {u"阳光花园"_s, u"锦绣苑"_s,   u"金色家园"_s,
                                        u"翠竹苑"_s,   u"新城花园"_s, u"东方华庭"_s,
                                        u"湖畔佳苑"_s, u"幸福里"_s,   u"书香门第"_s};
    static const QStringList postcodes = {u"215000"_s, u"215004"_s, u"215006"_s, u"215011"_s,
                                          u"215021"_s, u"215100"_s, u"215128"_s, u"215131"_s,
                                          u"215200"_s, u"215300"_s, u"215400"_s, u"215500"_s};
    QString address = cat({u"江苏省苏州市"_s, m_rng.pick(districts), m_rng.pick(streets()),
                           QString::number(m_rng.between(1, 999)), u"号"_s});
    // 60% of addresses add an estate, building, unit and room. The room is a floor from 1 to 18
    // followed by a two-digit door number, for example 1203.
    if (m_rng.chance(0.6))
        address += cat({m_rng.pick(estates), QString::number(m_rng.between(1, 30)), u"幢"_s,
                        QString::number(m_rng.between(1, 3)), u"单元"_s,
                        QString::number(m_rng.between(1, 18)),
                        QString::number(m_rng.between(1, 4)).rightJustified(2, u'0'), u"室"_s});

    QString email;
    // The phone is drawn before the email so a 163 or 139 address can reuse it. About 20% of
    // people get no email.
    const QString phone = mobile();
    const double e = m_rng.real();
    if (e < 0.45)
        email = cat({QString::number(m_rng.between(1, 29)), m_rng.digits(m_rng.between(6, 8)),
                     u"@qq.com"_s});
    else if (e < 0.70)
        email = phone + (m_rng.chance(0.5) ? u"@163.com"_s : u"@139.com"_s);
    else if (e < 0.80)
        email = u"user"_s + m_rng.digits(6) + u"@126.com"_s;

    // The curriculum vitae the office types in, from school on.
    QStringList cv;
    // The CV lists schooling, then former jobs, then this company. The end month is the leaving
    // month, or "to date" for those still here.
    const auto month = [](const QDate& d) { return d.toString(u"yyyy.MM"_s); };
    for (const StudyStep& s : p.study)
        cv << u"%1-%2  %3  %4"_s.arg(month(s.start), month(s.end), s.school,
                                     s.subject.isEmpty() ? u"学习"_s : s.subject + u"专业学习"_s);
    for (const FormerJob& j : p.jobs)
        cv << u"%1-%2  %3  %4"_s.arg(month(j.start), month(j.end), j.employer, j.post);
    cv << u"%1-%2  本公司%3  %4"_s.arg(month(p.rzrq), p.left ? month(p.refDay) : u"至今"_s,
                                       dept.name, p.zw);

    // The values must follow masterColumns() one to one. The draws inside run in list order
    // because a braced list is evaluated left to right.
    const QVariantList row = {
        p.zgzt,
        p.yggh,
        p.ygxm,
        p.male ? u"男"_s : u"女"_s,
        dept.id,
        dept.name,
        p.zw,
        p.xl,
        p.sfzh,
        p.hyzk,
        m_mz.pick(m_rng),
        dateValue(p.csrq),
        p.refDay.year() - p.csrq.year() + 1, // nominal age, as the daily recompute counts it
        p.provinceName,
        local ? (m_rng.chance(0.7) ? u"本地城镇"_s : u"本地农村"_s)
              : (m_rng.chance(0.5) ? u"外地城镇"_s : u"外地农村"_s),
        p.zzmm,
        p.zc1,
        QString(),
        p.cyzg1,
        QString(),
        QString(),
        dateValue(p.byrq),
        p.byzy,
        p.byxx,
        wyyz1,
        wysp1,
        wyyz2,
        wysp2,
        m_dnsp.pick(m_rng),
        m_rng.chance(0.4) ? cat({u"0512-"_s, QString::number(m_rng.between(5, 6)), m_rng.digits(7)})
                          : QString(),
        phone,
        email,
        m_rng.pick(postcodes),
        address,
        p.gwgz,
        p.ygxs,
        dateValue(p.cjgzrq),
        yearsBetween(p.cjgzrq, p.refDay),
        dateValue(p.rzrq),
        yearsBetween(p.rzrq, p.refDay),
        dateValue(p.zzrq),
        dateValue(p.txrq),
        u"DA"_s + p.oldYggh,
        cv.join(u'\n')};
    // Those who have left go to the rs_Lzyg inserter under their departure number, the rest to
    // rs_Ygxx. No employee gets both rows.
    return (p.left ? m_lzyg : m_ygxx).insert(row, error);
}

} // namespace hrm::demo
