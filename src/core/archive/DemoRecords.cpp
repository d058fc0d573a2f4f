// The rows that belong to a generated employee: family, work and study history, certificates,
// contracts, insurance, attendance and, for those who have left, the resignation record. Every
// row starts with the employee's link columns; rows of someone who has left carry the
// departure number and, where the table has it, the has-left flag.
#include "core/archive/DemoGenerator.h"

#include <algorithm>
#include <cmath>

namespace hrm::demo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Rounds to the nearest hundred, halves going up: 4350 gives 4400 and 4349 gives 4300.
double roundTo100(double amount)
{
    return std::round(amount / 100.0) * 100.0;
}

// Whole months from `start` to the day after `end`, as a contract term is counted.
int monthsBetween(const QDate& start, const QDate& end)
{
    // The day after `end` closes the term, so a term from 2023-03-01 to 2026-02-28 counts
    // (2026-2023)*12 + 3 - 3 = 36 months; days of the month are ignored.
    const QDate after = end.addDays(1);
    return (after.year() - start.year()) * 12 + after.month() - start.month();
}

// True when the item ends in 假, as 事假, 病假 and 年休假 do; the attendance writer fills a start and end
// date only for these.
bool isLeave(const QString& item)
{
    return item.endsWith(u'假');
}

} // namespace

// Builds the row in a fixed column order: the person's link columns, then the table's own columns,
// then the 1/0 has-left flag when the table has that column. The inserter's result and error
// message are passed back unchanged.
bool Generator::putLinked(RowInserter& ins, const Person& p, QVariantList own, bool hasLeftFlag,
                          QString* error)
{
    QVariantList row = p.link;
    row.append(own);
    if (hasLeftFlag)
        row << (p.left ? 1 : 0);
    return ins.insert(row, error);
}

// Candidates are queued in a fixed order: spouse, child, father, mother, sibling. Rows are then
// taken from the front, so a married person who draws one row gets only the spouse. Father and
// mother are always queued, so at least one row is written.
bool Generator::writeFamily(const Person& p, QString* error)
{
    struct Relative
    {
        QString relation;
        bool male;
        QString surname;
        QDate birth;
    };
    const int age = yearsBetween(p.csrq, p.refDay);
    // One redraw keeps the other surname apart from the person's own; a second match is kept as
    // drawn.
    QString otherSurname = m_surnames.pick(m_rng);
    if (otherSurname == p.surname)
        otherSurname = m_surnames.pick(m_rng);
    // Shifts a date by whole years and then by up to 150 days either way, so relatives' birthdays
    // do not all share the person's day.
    const auto around = [this](const QDate& base, int years) {
        return base.addYears(years).addDays(m_rng.between(-150, 150));
    };

    QList<Relative> candidates;
    if (p.hyzk == u"已婚"_s) {
        // A man's spouse is born `gap` years after him and a woman's `gap` years before her, so
        // the husband is never the younger by more than the 150-day jitter.
        const int gap = m_rng.between(0, 4);
        candidates << Relative{u"配偶"_s, !p.male, otherSurname,
                               around(p.csrq, p.male ? gap : -gap)};
    }
    if (p.hyzk != u"未婚"_s && age >= 26 && m_rng.chance(0.85)) {
        // A child born 24 to 34 years after the parent could land in the future. In that case the
        // birth moves to 60 to 700 days before the reference day.
        QDate birth = around(p.csrq, m_rng.between(24, 34));
        if (birth > p.refDay.addDays(-60))
            birth = p.refDay.addDays(-m_rng.between(60, 700));
        const bool son = m_rng.chance(0.52);
        // The child takes the father's surname: the person's own if male, otherwise the same other
        // surname as the spouse.
        candidates << Relative{son ? u"儿子"_s : u"女儿"_s, son, p.male ? p.surname : otherSurname,
                               birth};
    }
    candidates << Relative{u"父亲"_s, true, p.surname, around(p.csrq, -m_rng.between(24, 34))};
    candidates << Relative{u"母亲"_s, false, otherSurname, around(p.csrq, -m_rng.between(22, 31))};
    if (p.hyzk == u"未婚"_s) {
        const bool brother = m_rng.chance(0.5);
        candidates << Relative{brother ? u"兄弟"_s : u"姐妹"_s, brother, p.surname,
                               around(p.csrq, m_rng.between(-6, 6))};
    }

    const double r = m_rng.real();
    // Draws 1, 2 or 3 rows with odds of 30, 40 and 30 percent. The count is capped at the number
    // of candidates.
    const int count = std::min<int>(r < 0.3 ? 1 : r < 0.7 ? 2 : 3, int(candidates.size()));
    for (int k = 0; k < count; ++k) {
        const Relative& rel = candidates.at(k);
        const int relAge = yearsBetween(rel.birth, p.refDay);
        const QString name = personName(rel.male, rel.surname);
        QString unit, post;
        // Only a spouse, always at the front of the list, is placed in the city; other relatives
        // take the person's county for local schools and units.
        const QString town = k == 0 && rel.relation == u"配偶"_s ? u"苏州市"_s : p.countyName;
        // Under six: no unit and no post. Ages 18 to 21 are tested before 60 and over, so students
        // never fall into the retired branch.
        if (relAge < 6) {
        } else if (relAge < 12) {
            unit = town + u"实验小学"_s;
            post = u"学生"_s;
        } else if (relAge < 18) {
            unit = town + u"第一中学"_s;
            post = u"学生"_s;
        } else if (relAge < 22) {
            unit = m_rng.pick(universities());
            post = u"学生"_s;
        } else if (relAge >= 60) {
            unit = m_rng.chance(0.6) ? u"退休"_s : u"务农"_s;
        } else {
            const double u = m_rng.real();
            if (u < 0.45) {
                unit = companyName();
                post = m_rng.pick(relativePosts());
            } else if (u < 0.80) {
                unit = town + m_rng.pick(relativeUnits());
                post = m_rng.pick(relativePosts());
            } else {
                static const QStringList own = {u"个体经营"_s, u"自由职业"_s, u"务农"_s, u"待业"_s};
                unit = m_rng.pick(own);
            }
        }
        // No political status under 14. Ages 14 to 28 draw from the young table, older relatives
        // from the other.
        const QString zzmm = relAge < 14    ? QString()
                             : relAge <= 28 ? m_zzmmYoung.pick(m_rng)
                                            : m_zzmmOlder.pick(m_rng);
        // A mobile number is given only at ages 16 to 84, and then 85 percent of the time.
        const QString phone =
            relAge >= 16 && relAge < 85 && m_rng.chance(0.85) ? mobile() : QString();
        // About one birth date in twelve is left null.
        const QVariant birth = m_rng.chance(0.92) ? dateValue(rel.birth) : QVariant();
        if (!putLinked(m_shgx, p, {name, rel.relation, birth, zzmm, unit, post, phone, QString()},
                       true, error))
            return false;
    }
    return true;
}

// One row per former job, in the order they are stored in the person. A person with no former jobs
// gets no rows and still succeeds.
bool Generator::writeWorkHistory(const Person& p, QString* error)
{
    static const QStringList endings = {u"。"_s, u"，负责日常事务处理。"_s, u"，参与部门管理。"_s,
                                        u"，多次获得公司表彰。"_s, u"，带领班组完成生产任务。"_s};
    for (const FormerJob& j : p.jobs) {
        const QString content = cat({u"主要从事"_s, j.post, u"工作"_s, m_rng.pick(endings)});
        if (!putLinked(m_gzjl, p,
                       {j.employer, j.post, dateValue(j.start), dateValue(j.end), content,
                        m_rng.pick(leavingReasons()), QString()},
                       true, error))
            return false;
    }
    return true;
}

// One row per study step; about 30 percent of steps carry a class post.
bool Generator::writeStudyHistory(const Person& p, QString* error)
{
    for (const StudyStep& s : p.study) {
        const QString post = m_rng.chance(0.3) ? m_rng.pick(classPosts()) : QString();
        if (!putLinked(m_xxjl, p,
                       {s.school, s.subject, dateValue(s.start), dateValue(s.end), post, QString()},
                       true, error))
            return false;
    }
    return true;
}

// Lists the certificate kinds the person qualifies for, then draws 0, 1 or 2 of them without
// replacement (35, 45 and 20 percent). Each chosen kind gets its own number, dates and issuing
// authority.
bool Generator::writeCertificates(const Person& p, QString* error)
{
    const Department& dept = m_departments.at(p.dept);
    // A lower level means more certificates: level 3 or below adds a diploma and level 2 or below
    // a degree. The degree name is doctorate for level 0, master for 1, bachelor otherwise.
    const int level = levelIndex(p.xl);
    const double r = m_rng.real();
    const int count = r < 0.35 ? 0 : r < 0.80 ? 1 : 2;
    // Now and then a health certificate runs out this month, so the reminders have something.
    const bool dueThisMonth = !p.left && p.index % 40 == 3;

    QStringList kinds{u"居民身份证"_s};
    if (m_rng.chance(0.4))
        kinds << u"机动车驾驶证"_s;
    if (p.gwgz == u"电工"_s || p.gwgz == u"焊工"_s ||
        ((dept.kind == DeptKind::Production || dept.kind == DeptKind::Team) && m_rng.chance(0.3)))
        kinds << u"特种作业操作证"_s;
    if ((dept.kind == DeptKind::Support || dept.kind == DeptKind::Team) && m_rng.chance(0.4))
        kinds << u"健康证"_s;
    if (!p.zc1.isEmpty())
        kinds << u"专业技术资格证书"_s;
    if (!p.cyzg1.isEmpty())
        kinds << u"职业资格证书"_s;
    if (level <= 3)
        kinds << u"学历证书"_s;
    if (level <= 2)
        kinds << u"学位证书"_s;
    if (m_rng.chance(0.05))
        kinds << u"护照"_s;
    QStringList chosen;
    // Kinds are taken out of the list as they are drawn, so no kind repeats and a short list ends
    // the loop early.
    while (chosen.size() < count && !kinds.isEmpty())
        chosen << kinds.takeAt(m_rng.below(int(kinds.size())));
    // A due person always gets a health certificate. If two were already drawn, the last one gives
    // way, so there are never more than two.
    if (dueThisMonth && !chosen.contains(u"健康证"_s)) {
        if (chosen.size() == 2)
            chosen.removeLast();
        chosen << u"健康证"_s;
    }

    const QDate adult = p.csrq.addYears(18);
    for (const QString& kind : chosen) {
        // This default term is used only when the kind is missing from the loaded certificate
        // types, which also gives it id -1.
        const bool fixedTerm = kind != u"职业资格证书"_s && kind != u"专业技术资格证书"_s &&
                               kind != u"学历证书"_s && kind != u"学位证书"_s;
        const CertType type =
            m_certTypes.value(kind, CertType{-1, kind, fixedTerm ? u"有期限"_s : u"无期限"_s});
        QString name = kind, number, authority;
        QDate issued, expires;
        if (kind == u"居民身份证"_s) {
            // Issued at sixteen, valid ten years until twenty-six, twenty until forty-six, then
            // for life.
            QDate issue = p.csrq.addYears(16);
            // Example: born 1990, reference day in 2025. Issued at 16 in 2006 for 10 years; at 26
            // in 2016 for 20 years, running to 2036, after the reference day, so the loop stops.
            // Someone born 1970 reaches 46 in 2016 and gets no expiry.
            int years = 10;
            for (;;) {
                const int issueAge = yearsBetween(p.csrq, issue);
                years = issueAge < 26 ? 10 : issueAge < 46 ? 20 : 0;
                if (years == 0 || issue.addYears(years) > p.refDay)
                    break;
                issue = issue.addYears(years);
            }
            number = p.sfzh;
            // Up to 59 days of delay after the computed issue date, but never later than the
            // reference day.
            issued = std::min(issue.addDays(m_rng.below(60)), p.refDay);
            if (years > 0)
                expires = issued.addYears(years);
            authority = (p.countyName.isEmpty() ? p.provinceName : p.countyName) + u"公安局"_s;
        } else if (kind == u"机动车驾驶证"_s) {
            number = p.sfzh; // a driving licence carries the ID number
            // Issued within the last ten years, and not before the person turned 18.
            issued = dayIn(std::max(adult, p.refDay.addYears(-10)), p.refDay);
            expires = issued.addYears(m_rng.chance(0.4) ? 6 : 10);
            authority = u"苏州市公安局交通警察支队"_s;
        } else if (kind == u"健康证"_s) {
            // Issued within the past year, so the one-year expiry always lies within the coming
            // year.
            issued = dayIn(p.refDay.addYears(-1).addDays(1), p.refDay);
            number = cat({u"JK"_s, QString::number(issued.year()), m_rng.digits(6)});
            expires = issued.addYears(1);
            authority = u"苏州市疾病预防控制中心"_s;
        } else if (kind == u"特种作业操作证"_s) {
            name = p.gwgz == u"焊工"_s   ? u"熔化焊接与热切割作业操作证"_s
                   : p.gwgz == u"电工"_s ? u"低压电工作业操作证"_s
                                         : kind;
            number = u"T"_s + p.sfzh;
            issued = dayIn(std::max(adult, p.refDay.addYears(-6)), p.refDay);
            expires = issued.addYears(6);
            authority = u"江苏省应急管理厅"_s;
        } else if (kind == u"职业资格证书"_s) {
            name = p.cyzg1;
            number = m_rng.digits(16);
            issued = dayIn(p.cjgzrq, p.refDay);
            authority = u"苏州市人力资源和社会保障局"_s;
        } else if (kind == u"专业技术资格证书"_s) {
            name = p.zc1 + u"资格证书"_s;
            number = m_rng.digits(12);
            issued = dayIn(std::max(p.cjgzrq, p.refDay.addYears(-8)), p.refDay);
            authority = u"江苏省人力资源和社会保障厅"_s;
        } else if (kind == u"学历证书"_s) {
            name = p.xl + u"毕业证书"_s;
            number = m_rng.digits(18);
            issued = p.byrq;
            authority = p.byxx;
        } else if (kind == u"学位证书"_s) {
            name = level == 0   ? u"博士学位证书"_s
                   : level == 1 ? u"硕士学位证书"_s
                                : u"学士学位证书"_s;
            number = m_rng.digits(16);
            issued = p.byrq;
            authority = p.byxx;
        } else { // 护照
            number = u"E"_s + m_rng.digits(8);
            issued = dayIn(std::max(adult, p.refDay.addYears(-10)), p.refDay);
            expires = issued.addYears(10);
            authority = u"国家移民管理局"_s;
        }
        // The loaded type decides the term: a type marked as having no term clears any expiry
        // computed above.
        if (type.term != u"有期限"_s)
            expires = QDate();
        // For the due person's health certificate, or 3 percent of other dated certificates, both
        // dates shift so expiry falls in the current month and the original span in years is kept.
        // Example: a one-year health certificate due on the 12th of June runs from the 12th of
        // June the year before.
        if (expires.isValid() && !p.left &&
            ((dueThisMonth && kind == u"健康证"_s) || m_rng.chance(0.03))) {
            const int years = expires.year() - issued.year();
            QDate due = dayInCurrentMonth(QDate());
            // Every index with remainder 3 by 400 also has remainder 3 by 40, so these people see
            // an expiry exactly today.
            if (dueThisMonth && p.index % 400 == 3)
                due = m_today;
            // The shift is skipped if the new issue date would come before age 16.
            if (due.addYears(-years) >= p.csrq.addYears(16)) {
                expires = due;
                issued = due.addYears(-years);
            }
        }
        // The issue date fills two columns.
        if (!putLinked(m_zzxx, p,
                       {name, number, type.id, type.name, type.term, dateValue(issued),
                        dateValue(issued), dateValue(expires), authority, QString()},
                       true, error))
            return false;
    }
    return true;
}

bool Generator::writeContracts(const Person& p, QString* error)
{
    // Falls back to a contract type with the given name and term when the loaded types lack it.
    const auto type = [this](const QString& name, const QString& term) {
        return m_contractTypes.value(name, ContractType{name, term});
    };
    const auto number = [this](const QDate& signedOn) {
        // The counter is shared across all people and bumped for each number, so numbers stay
        // distinct within a run, e.g. HT2023-000042.
        return u"HT%1-%2"_s.arg(signedOn.year()).arg(++m_contractCounter, 6, 10, QLatin1Char('0'));
    };

    // An internship agreement before a first job with us.
    if (p.rzrq == p.cjgzrq && p.ygxs != u"退休返聘"_s && m_rng.chance(0.3)) {
        const ContractType intern = type(u"实习协议"_s, u"有期限"_s);
        const QDate start = p.rzrq.addMonths(-m_rng.between(3, 6));
        const QDate end = p.rzrq.addDays(-1);
        const QDate signedOn = start.addDays(-m_rng.between(0, 5));
        if (!putLinked(m_htxx, p,
                       {u"解除"_s, number(signedOn), intern.name, u"实习协议书"_s, intern.term, 0,
                        dateValue(signedOn), QVariant(), QVariant(), QVariant(), QVariant(),
                        dateValue(start), monthsBetween(start, end), dateValue(end),
                        roundTo100(p.wage * 0.5), QVariant(), u"实习期满转为正式录用"_s},
                       true, error))
            return false;
    }

    // Rehired retirees get a 12-month service contract. Others with 10 years' tenure get an
    // open-ended contract half the time. Everyone else gets a fixed term of 36, 24, 60 or 12
    // months (60, 15, 15 and 10 percent).
    const bool rehired = p.ygxs == u"退休返聘"_s;
    const int tenure = yearsBetween(p.rzrq, p.refDay);
    ContractType current;
    int term = 0;
    QString title = u"劳动合同书"_s;
    if (rehired) {
        current = type(u"劳务合同"_s, u"有期限"_s);
        term = 12;
        title = u"劳务合同书"_s;
    } else if (tenure >= 10 && m_rng.chance(0.5)) {
        current = type(u"无固定期限劳动合同"_s, u"无期限"_s);
        title = u"无固定期限劳动合同书"_s;
    } else {
        current = type(u"固定期限劳动合同"_s, u"有期限"_s);
        const double r = m_rng.real();
        term = r < 0.6 ? 36 : r < 0.75 ? 24 : r < 0.9 ? 60 : 12;
    }
    QDate start, end;
    if (term > 0) {
        // Renewed term after term since joining; the row holds the term now running.
        start = p.rzrq;
        // Example: joined 2018-03-01 on 36-month terms, reference day 2025-06-01. Terms start
        // 2021-03-01 and then 2024-03-01; 2027-03-01 is past, so the running term ends 2027-02-28.
        while (start.addMonths(term) <= p.refDay)
            start = start.addMonths(term);
        end = start.addMonths(term).addDays(-1);
        // Every index with remainder 11 by 50, plus 2 percent of others still employed, get an end
        // date in the current month. The start is moved back one term from that, but never before
        // joining.
        if (!p.left && (p.index % 50 == 11 || m_rng.chance(0.02))) {
            end = dayInCurrentMonth(p.rzrq.addDays(1));
            start = std::max(p.rzrq, end.addDays(1).addMonths(-term));
        }
    } else {
        // An open-ended contract starts 6 to 10 years after joining, never after the reference
        // day. It has no end, so its month count is null.
        start = std::min(p.rzrq.addYears(m_rng.between(6, 10)), p.refDay);
    }
    const QDate signedOn = start.addDays(-m_rng.between(0, 7));
    // Confirmed once the regular-staff date is on or before the reference day; rehired staff count
    // as confirmed at once.
    const bool confirmed = rehired || p.zzrq <= p.refDay;
    const QString state = p.left ? u"解除"_s : confirmed ? u"生效"_s : u"试用"_s;
    // Every contract except a rehired retiree's carries the probation start, length, last day and
    // a probation wage of 80 percent of pay, rounded to the hundred.
    const bool probation = !rehired;
    return putLinked(m_htxx, p,
                     {state, number(signedOn), current.name, title, current.term, confirmed ? 1 : 0,
                      dateValue(signedOn), probation ? dateValue(p.rzrq) : QVariant(),
                      probation ? QVariant(p.syqx) : QVariant(),
                      probation ? dateValue(p.zzrq.addDays(-1)) : QVariant(),
                      probation ? QVariant(roundTo100(p.wage * 0.8)) : QVariant(), dateValue(start),
                      end.isValid() ? QVariant(monthsBetween(start, end)) : QVariant(),
                      dateValue(end), p.wage, QVariant(), QString()},
                     true, error);
}

bool Generator::writeInsurance(const Person& p, QString* error)
{
    // Retired staff, interns and part-timers are not insured through the company.
    if (p.ygxs == u"退休返聘"_s || p.ygxs == u"实习生"_s || p.ygxs == u"兼职"_s)
        return true;
    // The wage is held within the contribution base limits: a 3000 wage pays on 4494 and a 40000
    // wage on 33000.
    const double base = std::clamp(p.wage, 4494.0, 33000.0);
    // Base times the rate, divided by 100 and rounded to cents: base 4494 at rate 0.5 gives 22.47.
    const auto amount = [&](int rate) { return std::round(base * m_rates[rate]) / 100.0; };
    const bool fund = m_rng.chance(0.85);
    const bool aid = m_rng.chance(0.3);
    // Joining after the 15th starts contributions the next month: joining on 2024-03-20 gives
    // 2024-04.
    const QDate firstMonth = p.rzrq.day() > 15 ? p.rzrq.addMonths(1) : p.rzrq;
    // Rates in dm_Bxxs order: pension, medical, housing fund (company and personal share each),
    // work injury, unemployment, maternity.
    return putLinked(m_bxxx, p,
                     {p.sfzh,
                      firstMonth.toString(u"yyyy-MM"_s),
                      p.left ? QVariant(p.refDay.toString(u"yyyy-MM"_s)) : QVariant(),
                      base,
                      1,
                      amount(0),
                      amount(1),
                      1,
                      amount(2),
                      amount(3),
                      1,
                      amount(6),
                      1,
                      amount(8),
                      1,
                      amount(7),
                      aid ? 1 : 0,
                      aid ? 10.0 : 0.0,
                      fund ? QVariant(m_rng.digits(12)) : QVariant(),
                      fund ? 1 : 0,
                      fund ? amount(4) : 0.0,
                      fund ? amount(5) : 0.0,
                      QString()},
                     true, error);
}

// Writes a random number of attendance entries, each on a random day within the last 90 days of
// employment up to the reference day.
bool Generator::writeAttendance(const Person& p, QString* error)
{
    static const int weights[] = {15, 15, 20, 18, 12, 8, 6, 3, 3};
    // The weights add up to 100, so the roll picks 0 to 8 entries. Roll 40: subtract 15, then 15,
    // leaving 10, which is below 20, so there are 2 entries.
    int roll = m_rng.below(100);
    int count = 0;
    while (count < 8 && roll >= weights[count])
        roll -= weights[count++];
    // The window is the 90 days ending on the reference day, cut to start no earlier than joining.
    // Someone who joins after the reference day gets no entries.
    const QDate from = std::max(p.refDay.addDays(-89), p.rzrq);
    if (from > p.refDay)
        return true;
    static const QStringList overtime = {u"生产任务紧急"_s, u"月末盘点"_s, u"设备检修"_s,
                                         u"赶制订单"_s};
    static const QStringList leave = {u"家中有事"_s, u"回老家办事"_s, u"孩子生病"_s};
    static const QStringList sick = {u"感冒发烧"_s, u"附医院证明"_s, u"住院治疗"_s};
    static const QStringList late = {u"交通拥堵"_s, u"忘记打卡"_s};
    for (int k = 0; k < count; ++k) {
        // Days are drawn independently, so two entries can share a day.
        const QDate day = dayIn(from, p.refDay);
        const QString item = m_kqChooser.pick(m_rng);
        // Late arrivals, early leaves and unmatched items count as 1.
        double value = 1;
        QString note;
        if (item == u"加班"_s) {
            // Overtime runs from 1 to 12 in half steps. Personal leave runs from 0.5 to 3 in half
            // steps; sick and annual leave from 1 to 5 whole days.
            value = m_rng.between(2, 24) / 2.0;
            if (m_rng.chance(0.1))
                note = m_rng.pick(overtime);
        } else if (item == u"事假"_s) {
            value = m_rng.between(1, 6) / 2.0;
            if (m_rng.chance(0.2))
                note = m_rng.pick(leave);
        } else if (item == u"病假"_s) {
            value = m_rng.between(1, 5);
            if (m_rng.chance(0.2))
                note = m_rng.pick(sick);
        } else if (item == u"年休假"_s) {
            value = m_rng.between(1, 5);
        } else if (item == u"迟到"_s || item == u"早退"_s) {
            if (m_rng.chance(0.2))
                note = m_rng.pick(late);
        } else if (item == u"旷工"_s) {
            value = m_rng.chance(0.5) ? 0.5 : 1.0;
        }
        QVariant start, end;
        if (isLeave(item)) {
            start = dateValue(day);
            // A leave covers ceil(value) days from its start: 2.5 spans the day and the two after
            // it, and 0.5 ends the same day.
            end = dateValue(day.addDays(std::max(0, int(std::ceil(value)) - 1)));
        }
        // The attendance table has no has-left column, so the flag is not appended.
        if (!putLinked(m_kqjl, p,
                       {item, value, start, end, dateValue(day), day.toString(u"yyyy-MM"_s),
                        note.isEmpty() ? QVariant() : QVariant(note)},
                       false, error))
            return false;
    }
    return true;
}

// Only people who have left get a record, dated on their reference day. The reason follows the
// departure type, and any type not listed falls back to personal reasons.
bool Generator::writeResignation(const Person& p, QString* error)
{
    if (!p.left)
        return true;
    QString reason;
    if (p.lzlx == u"辞职"_s)
        reason = m_rng.pick(leavingReasons());
    else if (p.lzlx == u"辞退"_s)
        reason =
            m_rng.chance(0.5) ? u"严重违反公司规章制度"_s : u"不能胜任工作，经培训仍不能胜任"_s;
    else if (p.lzlx == u"合同期满"_s)
        reason = u"劳动合同期满，双方不再续签"_s;
    else if (p.lzlx == u"退休"_s)
        reason = u"达到法定退休年龄"_s;
    else if (p.lzlx == u"自动离职"_s)
        reason = u"连续旷工三日以上，视为自动离职"_s;
    else if (p.lzlx == u"开除"_s)
        reason = u"严重违纪"_s;
    else
        reason = u"个人原因"_s;
    // The record of a resignation saved on the leaving day: both options ticked.
    return putLinked(
        m_lzxx, p, {p.lzlx, dateValue(p.refDay), reason, QString(), m_hrHead, m_hrDepartment, 1, 1},
        true, error);
}

} // namespace hrm::demo
