#include "core/calendar/LunarCalendar.h"

#include "core/calendar/LunarTables.h"

#include <algorithm>

namespace hrm {

namespace {

static_assert(LunarCalendar::FirstYear == lunar::kTableFirstYear &&
              LunarCalendar::LastYear == lunar::kTableLastYear);

constexpr int kDayCountLunar1901 = 49; // 1901-02-19, 正月初一 of lunar 1901

bool inTables(int year)
{
    return year >= lunar::kTableFirstYear && year <= lunar::kTableLastYear;
}

// Callers check inTables(year) first; the indexes below stay inside the arrays.
int leapMonthOf(int year)
{
    const int i = year - lunar::kTableFirstYear;
    const quint8 pair = lunar::kLeapMonths[std::size_t(i / 2)];
    return i % 2 == 0 ? pair >> 4 : pair & 0x0F;
}

quint16 monthSizesOf(int year)
{
    return lunar::kMonthSizes[std::size_t(year - lunar::kTableFirstYear)];
}

quint8 solarTermByteOf(int year, int month)
{
    return lunar::kSolarTerms[std::size_t((year - lunar::kTableFirstYear) * 12 + month - 1)];
}

// Floor modulo, so that years before 4 (and negative ones) still land inside the name lists.
int cycleIndex(int year, int length)
{
    const qint64 r = (qint64(year) - 4) % length;
    return int(r < 0 ? r + length : r);
}

const QString& stems()
{
    static const QString s = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
    return s;
}

const QString& branches()
{
    static const QString s = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
    return s;
}

const QString& animals()
{
    static const QString s = QStringLiteral("鼠牛虎兔龙蛇马羊猴鸡狗猪");
    return s;
}

const QString& digits()
{
    static const QString s = QStringLiteral("一二三四五六七八九十");
    return s;
}

// Day counts of the first day of each lunar year in the tables, and of the day after the last.
const std::array<qint64, lunar::kTableYears + 1>& yearStarts()
{
    static const auto starts = [] {
        std::array<qint64, lunar::kTableYears + 1> s{};
        s[0] = kDayCountLunar1901;
        for (int i = 0; i < lunar::kTableYears; ++i)
            s[std::size_t(i) + 1] =
                s[std::size_t(i)] + LunarCalendar::daysOfLunarYear(lunar::kTableFirstYear + i);
        return s;
    }();
    return starts;
}

} // namespace

bool LunarCalendar::isSupported(const QDate& date)
{
    return date.isValid() && date >= firstDate() && date <= lastDate();
}

QString LunarCalendar::chineseYearText(int year)
{
    QString text;
    text += stems().at(cycleIndex(year, 10));
    text += branches().at(cycleIndex(year, 12));
    text += u' ';
    text += animals().at(cycleIndex(year, 12));
    text += u'年';
    return text;
}

QString LunarCalendar::chineseDateText(const QDate& date)
{
    if (!isSupported(date))
        return {};
    const int term = solarTerm(date);
    if (term != 0)
        return solarTermName(term);
    const LunarDate lunar = lunarDate(date);
    return lunarMonthName(lunar.month) + lunarDayName(lunar.day);
}

QString LunarCalendar::chineseLine(const QDate& date)
{
    if (!date.isValid())
        return {};
    const QString yearText = chineseYearText(date.year());
    if (!isSupported(date))
        return yearText;
    return yearText + u' ' + chineseDateText(date);
}

LunarMonthDays LunarCalendar::daysOfLunarMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return {};
    if (year < lunar::kTableFirstYear)
        return {30, 0};
    if (!inTables(year))
        return {};
    const int leap = leapMonthOf(year);
    const quint16 sizes = monthSizesOf(year);
    const int bit = 16 - month - (leap > 0 && month > leap ? 1 : 0);
    LunarMonthDays result;
    result.days = (sizes >> bit) & 1 ? 30 : 29;
    if (month == leap)
        result.leapDays = (sizes >> (bit - 1)) & 1 ? 30 : 29;
    return result;
}

int LunarCalendar::daysOfLunarYear(int year)
{
    int total = 0;
    for (int month = 1; month <= 12; ++month) {
        const LunarMonthDays days = daysOfLunarMonth(year, month);
        total += days.days + days.leapDays;
    }
    return total;
}

qint64 LunarCalendar::dayCount(const QDate& date)
{
    return firstDate().daysTo(date);
}

LunarDate LunarCalendar::lunarDateOfDayCount(qint64 days)
{
    if (days < 0)
        return {};
    // Before the first new year in the tables: the 11th month of lunar 1900 began on
    // 1900-12-22 and its 12th (30 days) on 1901-01-20.
    if (days < kDayCountLunar1901) {
        if (days <= 18)
            return {1900, 11, int(days) + 11, false};
        return {1900, 12, int(days) - 18, false};
    }

    // Whole lunar years first, then month by month.
    const auto& starts = yearStarts();
    if (days >= starts.back())
        return {};
    const auto next = std::upper_bound(starts.begin(), starts.end(), days);
    const int year = lunar::kTableFirstYear + int(next - starts.begin()) - 1;
    qint64 n = days - *(next - 1);
    for (int month = 1; month <= 12; ++month) {
        const LunarMonthDays md = daysOfLunarMonth(year, month);
        if (n < md.days)
            return {year, month, int(n) + 1, false};
        n -= md.days;
        if (md.leapDays > 0) {
            if (n < md.leapDays)
                return {year, month, int(n) + 1, true};
            n -= md.leapDays;
        }
    }
    return {}; // not reached: n was less than the year's days
}

LunarDate LunarCalendar::lunarDate(const QDate& date)
{
    if (!isSupported(date))
        return {};
    return lunarDateOfDayCount(dayCount(date));
}

int LunarCalendar::solarTerm(int year, int month, int day)
{
    if (!inTables(year) || month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    const quint8 byte = solarTermByteOf(year, month);
    if (day < 15)
        return day == 15 - (byte >> 4) ? 2 * month - 1 : 0;
    return day == 15 + (byte & 0x0F) ? 2 * month : 0;
}

int LunarCalendar::solarTerm(const QDate& date)
{
    if (!isSupported(date))
        return 0;
    return solarTerm(date.year(), date.month(), date.day());
}

QString LunarCalendar::solarTermName(int term)
{
    static const char16_t* const names[24] = {
        u"小 寒", u"大 寒", u"立 春", u"雨 水", u"惊 蛰", u"春 分", u"清 明", u"谷 雨",
        u"立 夏", u"小 满", u"芒 种", u"夏 至", u"小 暑", u"大 暑", u"立 秋", u"处 暑",
        u"白 露", u"秋 分", u"寒 露", u"霜 降", u"立 冬", u"小 雪", u"大 雪", u"冬 至"};
    if (term < 1 || term > 24)
        return {};
    return QString::fromUtf16(names[term - 1]);
}

QString LunarCalendar::lunarMonthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    static const QString numbers = QStringLiteral("正二三四五六七八九十");
    const QString number =
        month <= 10 ? QString(numbers.at(month - 1)) : u'十' + QString(digits().at(month - 11));
    return number + u'月';
}

QString LunarCalendar::lunarDayName(int day)
{
    if (day < 1 || day > 30)
        return {};
    if (day <= 10)
        return u'初' + QString(digits().at(day - 1));
    if (day < 20)
        return u'十' + QString(digits().at(day - 11));
    if (day == 20)
        return QStringLiteral("二十");
    if (day < 30)
        return u'廿' + QString(digits().at(day - 21));
    return QStringLiteral("三十");
}

} // namespace hrm
