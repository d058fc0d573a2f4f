#pragma once

#include <QDate>
#include <QString>

namespace hrm {

// A day of the Chinese lunar calendar. A lunar year is named by the Gregorian year in which its
// first month begins. A leap month carries the number of the month it follows.
struct LunarDate
{
    int year = 0;
    int month = 0; // 1 to 12; 0 for no date
    int day = 0;   // 1 to 30
    bool leap = false;

    bool isValid() const { return month != 0; }
    friend bool operator==(const LunarDate&, const LunarDate&) = default;
};

// Days of a lunar month and of the leap month that follows it (0 when none follows).
struct LunarMonthDays
{
    int days = 0;
    int leapDays = 0;
    friend bool operator==(const LunarMonthDays&, const LunarMonthDays&) = default;
};

// The Chinese lunar calendar and the 24 solar terms for the Gregorian dates 1901-01-01 to
// 2050-12-31, read from fixed tables. Every function accepts any argument: outside the tables it
// answers with an empty or zero value and never reads past them.
class LunarCalendar
{
public:
    static constexpr int FirstYear = 1901;
    static constexpr int LastYear = 2050;

    static QDate firstDate() { return QDate(FirstYear, 1, 1); }
    static QDate lastDate() { return QDate(LastYear, 12, 31); }
    // A valid date from 1901-01-01 to 2050-12-31.
    static bool isSupported(const QDate& date);

    // Stem and branch of the year, a blank, its animal and "年": 2006 gives "丙戌 狗年". Works for
    // any year number; the main window passes the Gregorian year.
    static QString chineseYearText(int year);
    // The solar term's name on a solar-term day ("冬 至"), otherwise the lunar month and day
    // ("十月初六"); empty outside the supported dates.
    static QString chineseDateText(const QDate& date);
    // The line the main window shows after "农历是：": the year text of the date's Gregorian
    // year, a blank and the date text; outside the supported dates the year text alone, and
    // empty for an invalid date.
    static QString chineseLine(const QDate& date);

    // Days of lunar month `month` of lunar year `year` and of the leap month after it. Before
    // 1901 every month counts 30 days with no leap month; after 2050, or for a month outside 1
    // to 12, both are 0.
    static LunarMonthDays daysOfLunarMonth(int year, int month);
    // Sum over the twelve months and the leap month; 360 before 1901, 0 after 2050.
    static int daysOfLunarYear(int year);

    // Days from 1901-01-01 to `date`; the count lunarDateOfDayCount takes.
    static qint64 dayCount(const QDate& date);
    // Lunar date of the day `days` after 1901-01-01. The days before the lunar new year of 1901
    // (19 February) belong to lunar 1900. Invalid for a negative count and past lunar 2050.
    static LunarDate lunarDateOfDayCount(qint64 days);
    // Lunar date of a supported date; invalid otherwise.
    static LunarDate lunarDate(const QDate& date);

    // Number 1 (小寒) to 24 (冬至) of the solar term on that day, or 0.
    static int solarTerm(int year, int month, int day);
    static int solarTerm(const QDate& date);
    // "小 寒" ... "冬 至" for 1 to 24; empty otherwise.
    static QString solarTermName(int term);

    // "正月" ... "十月", "十一月", "十二月"; empty outside 1 to 12.
    static QString lunarMonthName(int month);
    // "初一" … "初十", "十一" … "十九", "二十", "廿一" … "廿九", "三十"; empty outside 1 to 30.
    static QString lunarDayName(int day);
};

} // namespace hrm
