/*
 * Checks the lunar calendar conversion against known dates, table entries, solar term days and the
 * command-line tool. Most tests feed Gregorian dates into LunarCalendar and compare its text or
 * LunarDate results with fixed values. They also test the day-count form directly: count 0 is the
 * first supported day. One test walks every supported day, checking that each lunar date follows
 * from the previous one. Another confirms that arguments far outside the tables give empty or
 * year-only results instead of failing.
 */
#include "core/calendar/LunarCalendar.h"
#include "core/calendar/LunarTables.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using hrm::LunarCalendar;
using hrm::LunarDate;
using hrm::LunarMonthDays;

class tst_LunarCalendar : public QObject
{
    Q_OBJECT
private slots:
    void line_data();
    void line();
    void publishedTableEntries();
    void solarTermDays_data();
    void solarTermDays();
    void termsCloseToMidnight();
    void monthAndYearDays();
    void dayCountsAtTheEdges();
    void everyDayFollowsTheDayBefore();
    void anyArgumentIsSafe();
    void hrmctlLunar();
};

// The line shown after "农历是：" for a date.
void tst_LunarCalendar::line_data()
{
    // Each row pairs a Gregorian date with the full text chineseLine must return, or an empty
    // string when the date is invalid.
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    // QString::fromUtf8 is needed because the expected texts are UTF-8 literals holding Chinese
    // characters.
    auto row = [](const char* name, QDate date, const char* expected) {
        QTest::newRow(name) << date << QString::fromUtf8(expected);
    };
    row("ordinary day", QDate(2006, 11, 26), "丙戌 狗年 十月初六");
    row("lunar new year 2006", QDate(2006, 1, 29), "丙戌 狗年 正月初一");
    // The year part follows the Gregorian year, not the lunar one. 28 January 2006 is still in
    // lunar 2005's twelfth month, yet it shows 丙戌, the same as the days after the new year.
    row("last day of lunar 2005", QDate(2006, 1, 28), "丙戌 狗年 十二月廿九");
    row("before new year keeps Gregorian year", QDate(2006, 1, 10), "丙戌 狗年 十二月十一");
    // On a solar term day the term name, with its two characters split by a space, takes the place
    // of the lunar month and day.
    row("solar term 小寒", QDate(2006, 1, 5), "丙戌 狗年 小 寒");
    row("solar term 冬至", QDate(2006, 12, 22), "丙戌 狗年 冬 至");
    // A leap month is written like its namesake with no leap marker. Here the leap seventh month
    // shows 七月, as the ordinary seventh would.
    row("leap 7th month, first day", QDate(2006, 8, 24), "丙戌 狗年 七月初一");
    row("twentieth day", QDate(2006, 12, 10), "丙戌 狗年 十月二十");
    row("thirtieth day, lunar 1900", QDate(1901, 2, 18), "辛丑 牛年 十二月三十");
    row("first supported day", QDate(1901, 1, 1), "辛丑 牛年 十一月十一");
    row("lunar 1900, 12th month", QDate(1901, 1, 20), "辛丑 牛年 十二月初一");
    // 19 February 1901 is lunar new year's day (day count 49 below), but the solar term is shown
    // instead of 正月初一.
    row("a solar term hides the new year", QDate(1901, 2, 19), "辛丑 牛年 雨 水");
    row("second day of lunar 1901", QDate(1901, 2, 20), "辛丑 牛年 正月初二");
    row("lunar new year 2000", QDate(2000, 2, 5), "庚辰 龙年 正月初一");
    row("立春 2000", QDate(2000, 2, 4), "庚辰 龙年 立 春");
    row("春分 on the last day of the 2nd month", QDate(2023, 3, 21), "癸卯 兔年 春 分");
    row("leap 2nd month 2023 begins", QDate(2023, 3, 22), "癸卯 兔年 二月初一");
    row("leap 2nd month 2023 ends", QDate(2023, 4, 19), "癸卯 兔年 二月廿九");
    row("leap 4th month 2020 begins", QDate(2020, 5, 23), "庚子 鼠年 四月初一");
    row("11th month 2033", QDate(2033, 11, 23), "癸丑 牛年 十一月初二");
    row("leap 11th month 2033 begins", QDate(2033, 12, 22), "癸丑 牛年 十一月初一");
    row("lunar new year 2034", QDate(2034, 2, 19), "甲寅 虎年 正月初一");
    // New moons a few minutes from midnight in China.
    row("new year 1954 (new moon 23:55)", QDate(1954, 2, 3), "甲午 马年 正月初一");
    row("new year 2027 (new moon 23:56)", QDate(2027, 2, 6), "丁未 羊年 正月初一");
    // The new moon falls at 00:07 on 3 February, so 2 February is still the thirtieth of the
    // twelfth month.
    row("day before new year 2030 (new moon 00:07)", QDate(2030, 2, 2), "庚戌 狗年 十二月三十");
    row("leap 6th month 1987", QDate(1987, 7, 26), "丁卯 兔年 六月初一");
    row("leap 2nd month 1917", QDate(1917, 3, 23), "丁巳 蛇年 二月初一");
    // 1912 to 1928 were reckoned in Beijing's local time: the new moon of 00:05 (UTC+8) on
    // 4 February 1916 fell on the 3rd.
    row("new year 1916, Beijing local time", QDate(1916, 2, 3), "丙辰 龙年 正月初一");
    row("4th month 1906", QDate(1906, 4, 24), "丙午 马年 四月初一");
    row("last day of lunar 2049", QDate(2050, 1, 22), "庚午 马年 十二月廿九");
    row("lunar new year 2050", QDate(2050, 1, 23), "庚午 马年 正月初一");
    row("last supported day", QDate(2050, 12, 31), "庚午 马年 十一月十八");
    // Outside the tables only the year text is shown, with no month or day.
    row("day before the tables", QDate(1900, 12, 31), "庚子 鼠年");
    row("day after the tables", QDate(2051, 1, 1), "辛未 羊年");
    row("far future", QDate(2100, 6, 1), "庚申 猴年");
    row("year 1", QDate(1, 1, 1), "辛酉 鸡年");
    row("1 BC (year -1)", QDate(-1, 6, 1), "己未 羊年");
    // An invalid QDate yields an empty string, not a year text.
    row("invalid date", QDate(), "");
}

void tst_LunarCalendar::line()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(LunarCalendar::chineseLine(date), expected);
}

// Entries of the published calendar, in their stored encoding.
void tst_LunarCalendar::publishedTableEntries()
{
    using namespace hrm::lunar;
    // kMonthSizes holds one entry per lunar year starting with 1901, so a year is found by its
    // offset from 1901.
    const auto sizes = [](int year) { return kMonthSizes[std::size_t(year - 1901)]; };
    QCOMPARE(sizes(1901), quint16(0x4AE0));
    QCOMPARE(sizes(1903), quint16(0x5268));
    QCOMPARE(sizes(2006), quint16(0xAAD8));
    QCOMPARE(sizes(2023), quint16(0x4DA8));
    QCOMPARE(sizes(2050), quint16(0x55B0));

    // Two years share each kLeapMonths byte, the even offset in the high nibble and the odd one in
    // the low nibble. For 2006 the offset is 105, giving byte 52 and, being odd, its low nibble,
    // 7.
    const auto leap = [](int year) {
        const int i = year - 1901;
        const quint8 b = kLeapMonths[std::size_t(i / 2)];
        return i % 2 == 0 ? b >> 4 : b & 0x0F;
    };
    const QList<QPair<int, int>> leaps = {{1901, 0}, {1903, 5}, {1906, 4},  {2006, 7},
                                          {2020, 4}, {2023, 2}, {2033, 11}, {2050, 3}};
    for (const auto& [year, month] : leaps)
        QCOMPARE(leap(year), month);

    // kSolarTerms gives each year 12 bytes, one per Gregorian month, starting at offset (year -
    // 1901) * 12.
    const auto terms = [](int year) {
        return QByteArray(
            reinterpret_cast<const char*>(&kSolarTerms[std::size_t(year - 1901) * 12]), 12);
    };
    QCOMPARE(terms(1901), QByteArray::fromHex("96 B4 96 A6 97 97 78 79 79 69 78 77"));
    QCOMPARE(terms(2006), QByteArray::fromHex("A5 B4 96 A5 A6 96 88 88 78 78 87 87"));
}

void tst_LunarCalendar::solarTermDays_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QList<int>>("days"); // the 24 term days, January's first to December's second
    QTest::newRow("1901") << 1901 << QList<int>{6, 21, 4, 19, 6, 21, 5, 21, 6, 22, 6, 22,
                                                8, 23, 8, 24, 8, 24, 9, 24, 8, 23, 8, 22};
    QTest::newRow("2006") << 2006 << QList<int>{5, 20, 4, 19, 6, 21, 5, 20, 5, 21, 6, 21,
                                                7, 23, 7, 23, 8, 23, 8, 23, 7, 22, 7, 22};
}

void tst_LunarCalendar::solarTermDays()
{
    QFETCH(int, year);
    QFETCH(QList<int>, days);
    QList<int> found;
    QList<int> numbers;
    // The loop covers every day of the year and stops once addDays crosses into January of the
    // next year.
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
        // solarTerm returns 0 on an ordinary day, so only term days are collected.
        if (const int term = LunarCalendar::solarTerm(d)) {
            found << d.day();
            numbers << term;
        }
    }
    QCOMPARE(found, days);
    QList<int> oneToTwentyFour;
    for (int i = 1; i <= 24; ++i)
        oneToTwentyFour << i;
    // The terms must come out numbered 1 to 24 in calendar order, with two in each month.
    QCOMPARE(numbers, oneToTwentyFour);
    QCOMPARE(LunarCalendar::solarTermName(1), QStringLiteral("小 寒"));
    QCOMPARE(LunarCalendar::solarTermName(24), QStringLiteral("冬 至"));
}

// Terms that came within a minute of midnight in China keep their published day.
void tst_LunarCalendar::termsCloseToMidnight()
{
    QCOMPARE(LunarCalendar::solarTerm(QDate(2021, 12, 21)), 24); // 23:59
    // The term is reported on one day only; the neighbouring day gets 0.
    QCOMPARE(LunarCalendar::solarTerm(QDate(2021, 12, 22)), 0);
    QCOMPARE(LunarCalendar::solarTerm(QDate(2008, 5, 21)), 10); // 00:01
    QCOMPARE(LunarCalendar::solarTerm(QDate(2008, 5, 20)), 0);
}

void tst_LunarCalendar::monthAndYearDays()
{
    // 1901: 29, 30, 29, 29, 30, 29, 30, 29, 30, 30, 30, 29 days.
    const QList<int> lengths1901 = {29, 30, 29, 29, 30, 29, 30, 29, 30, 30, 30, 29};
    // 1901 has no leap month, so every month's leapDays is 0.
    for (int m = 1; m <= 12; ++m)
        QCOMPARE(LunarCalendar::daysOfLunarMonth(1901, m), (LunarMonthDays{lengths1901[m - 1], 0}));
    QCOMPARE(LunarCalendar::daysOfLunarYear(1901), 354);

    // 2006 (0xAAD8, leap after the 7th): 30 29 30 29 30 29 30 | leap 29 | 30 30 29 30 30.
    QCOMPARE(LunarCalendar::daysOfLunarMonth(2006, 7), (LunarMonthDays{30, 29}));
    QCOMPARE(LunarCalendar::daysOfLunarMonth(2006, 8), (LunarMonthDays{30, 0}));
    QCOMPARE(LunarCalendar::daysOfLunarMonth(2006, 10), (LunarMonthDays{29, 0}));
    QCOMPARE(LunarCalendar::daysOfLunarMonth(2006, 12), (LunarMonthDays{30, 0}));
    QCOMPARE(LunarCalendar::daysOfLunarYear(2006), 385);
    QCOMPARE(LunarCalendar::daysOfLunarMonth(2023, 2), (LunarMonthDays{30, 29}));

    // Outside the tables.
    QCOMPARE(LunarCalendar::daysOfLunarMonth(1900, 5), (LunarMonthDays{30, 0}));
    QCOMPARE(LunarCalendar::daysOfLunarYear(1900), 360);
    QCOMPARE(LunarCalendar::daysOfLunarMonth(2051, 1), (LunarMonthDays{0, 0}));
    QCOMPARE(LunarCalendar::daysOfLunarYear(2051), 0);
    // Month numbers outside 1 to 12 give zeros even in a year inside the tables.
    QCOMPARE(LunarCalendar::daysOfLunarMonth(2006, 0), (LunarMonthDays{0, 0}));
    QCOMPARE(LunarCalendar::daysOfLunarMonth(2006, 13), (LunarMonthDays{0, 0}));
}

void tst_LunarCalendar::dayCountsAtTheEdges()
{
    // Day count 0 is 1 January 1901. Count 19 is 20 January, the first of the twelfth month, and
    // count 49 is 19 February, lunar new year 1901, matching the rows of line_data.
    QCOMPARE(LunarCalendar::lunarDateOfDayCount(0), (LunarDate{1900, 11, 11, false}));
    QCOMPARE(LunarCalendar::lunarDateOfDayCount(18), (LunarDate{1900, 11, 29, false}));
    QCOMPARE(LunarCalendar::lunarDateOfDayCount(19), (LunarDate{1900, 12, 1, false}));
    QCOMPARE(LunarCalendar::lunarDateOfDayCount(48), (LunarDate{1900, 12, 30, false}));
    QCOMPARE(LunarCalendar::lunarDateOfDayCount(49), (LunarDate{1901, 1, 1, false}));
    // The leap seventh month of 2006 runs from 24 August to 21 September (29 days), and the
    // ordinary eighth month begins the day after.
    QCOMPARE(LunarCalendar::lunarDate(QDate(2006, 8, 24)), (LunarDate{2006, 7, 1, true}));
    QCOMPARE(LunarCalendar::lunarDate(QDate(2006, 9, 21)), (LunarDate{2006, 7, 29, true}));
    QCOMPARE(LunarCalendar::lunarDate(QDate(2006, 9, 22)), (LunarDate{2006, 8, 1, false}));

    // The tables end with lunar 2050, whose last day is in 2051.
    qint64 end = 49;
    for (int y = 1901; y <= 2050; ++y)
        end += LunarCalendar::daysOfLunarYear(y);
    QVERIFY(LunarCalendar::lunarDateOfDayCount(end - 1).isValid());
    QCOMPARE(LunarCalendar::lunarDateOfDayCount(end - 1).year, 2050);
    QVERIFY(!LunarCalendar::lunarDateOfDayCount(end).isValid());
    QVERIFY(!LunarCalendar::lunarDateOfDayCount(-1).isValid());
    // The extreme qint64 values must come back invalid rather than overflow while converting.
    QVERIFY(!LunarCalendar::lunarDateOfDayCount(std::numeric_limits<qint64>::max()).isValid());
    QVERIFY(!LunarCalendar::lunarDateOfDayCount(std::numeric_limits<qint64>::min()).isValid());
}

// Walks every supported day: the lunar day goes up by one or starts a new month of 29 or 30
// days; months follow in order with the leap month after its namesake; each Gregorian year has
// its 24 solar terms in order; month lengths agree with daysOfLunarMonth.
void tst_LunarCalendar::everyDayFollowsTheDayBefore()
{
    // The walk starts from the first supported day, which lies in lunar 1900, before any table
    // year.
    LunarDate prev = LunarCalendar::lunarDate(LunarCalendar::firstDate());
    QCOMPARE(prev, (LunarDate{1900, 11, 11, false}));
    int termsThisYear = 0;
    int lastTerm = 0;
    int newYears = 0;
    for (QDate d = LunarCalendar::firstDate().addDays(1); d <= LunarCalendar::lastDate();
         d = d.addDays(1)) {
        const LunarDate cur = LunarCalendar::lunarDate(d);
        bool follows;
        // Inside a month, the year, month and leap flag stay the same and the day goes up by
        // exactly one.
        if (cur.day != 1) {
            follows = cur.year == prev.year && cur.month == prev.month && cur.leap == prev.leap &&
                      cur.day == prev.day + 1;
        } else {
            // A new month may only begin after day 29 or 30 of the month before.
            follows = prev.day == 29 || prev.day == 30;
            // The length check is skipped in lunar 1900. daysOfLunarMonth reports 30 for any month
            // there, while lunar 1900's eleventh month ends on day 29 (day count 18).
            if (prev.year >= 1901) {
                const LunarMonthDays md = LunarCalendar::daysOfLunarMonth(prev.year, prev.month);
                follows = follows && prev.day == (prev.leap ? md.leapDays : md.days);
            }
            // A leap month must follow the ordinary month of the same number in the same year.
            if (cur.leap) {
                follows = follows && cur.year == prev.year && cur.month == prev.month && !prev.leap;
            } else if (cur.month == 1) {
                // The first month must follow the twelfth month of the previous lunar year; each
                // one counts as a new year.
                follows = follows && cur.year == prev.year + 1 && prev.month == 12;
                ++newYears;
            } else {
                follows = follows && cur.year == prev.year && cur.month == prev.month + 1;
            }
        }
        // Every supported day must also give a non-empty chineseDateText.
        if (!follows || !cur.isValid() || LunarCalendar::chineseDateText(d).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1: %2-%3%4-%5 after %6-%7%8-%9")
                                 .arg(d.toString(Qt::ISODate))
                                 .arg(cur.year)
                                 .arg(cur.month)
                                 .arg(cur.leap ? "L" : "")
                                 .arg(cur.day)
                                 .arg(prev.year)
                                 .arg(prev.month)
                                 .arg(prev.leap ? "L" : "")
                                 .arg(prev.day)));

        // On 1 January the year just ended must have had all 24 terms; then the counters restart.
        if (d.month() == 1 && d.day() == 1) {
            QCOMPARE(termsThisYear, 24);
            termsThisYear = 0;
            lastTerm = 0;
        }
        if (const int term = LunarCalendar::solarTerm(d)) {
            QCOMPARE(term, lastTerm + 1);
            lastTerm = term;
            ++termsThisYear;
        }
        prev = cur;
    }
    // The last Gregorian year is checked here because no later 1 January is reached.
    QCOMPARE(termsThisYear, 24);
    // 150 new years, one for each lunar year from 1901 to 2050, fall within the supported range.
    QCOMPARE(newYears, 150);
}

// No argument reads outside the tables or overflows.
void tst_LunarCalendar::anyArgumentIsSafe()
{
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    // The years include both int extremes and years on both sides of the tables, and are crossed
    // with months just as extreme.
    for (int year : {kMin, -4, -1, 0, 3, 4, 1900, 2051, kMax}) {
        // The year text is always two cycle characters, a space, and two characters for the animal
        // and 年, making 5.
        QCOMPARE(LunarCalendar::chineseYearText(year).size(), 5);
        for (int month : {kMin, -1, 0, 1, 12, 13, kMax}) {
            const LunarMonthDays md = LunarCalendar::daysOfLunarMonth(year, month);
            QVERIFY(md.days == 0 || md.days == 30);
            // The sixth of any month outside the tables, or of an invalid month, has no solar
            // term.
            QCOMPARE(LunarCalendar::solarTerm(year, month, 6), 0);
        }
    }
    // Years 4, 3 and 0 as plain ints map to neighbouring names in the cycle. With the rows for
    // year 1 and 1 BC in line_data, -1, 0 and 1 also come out as consecutive names.
    QCOMPARE(LunarCalendar::chineseYearText(4), QStringLiteral("甲子 鼠年"));
    QCOMPARE(LunarCalendar::chineseYearText(3), QStringLiteral("癸亥 猪年"));
    QCOMPARE(LunarCalendar::chineseYearText(0), QStringLiteral("庚申 猴年"));
    // Day numbers outside 1 to 31 give 0 in a table year, while the real term day 5 January 2006
    // gives 1.
    for (int day : {kMin, -1, 0, 32, kMax})
        QCOMPARE(LunarCalendar::solarTerm(2006, 1, day), 0);
    QCOMPARE(LunarCalendar::solarTerm(2006, 1, 5), 1);
    QCOMPARE(LunarCalendar::solarTerm(QDate()), 0);
    QVERIFY(LunarCalendar::chineseDateText(QDate()).isEmpty());
    QVERIFY(LunarCalendar::chineseDateText(QDate(2051, 1, 5)).isEmpty());
    QVERIFY(!LunarCalendar::lunarDate(QDate()).isValid());
    // A date just before the tables has no LunarDate even though chineseLine still prints its
    // year.
    QVERIFY(!LunarCalendar::lunarDate(QDate(1900, 12, 31)).isValid());
    QVERIFY(LunarCalendar::solarTermName(0).isEmpty());
    QVERIFY(LunarCalendar::solarTermName(25).isEmpty());
    QVERIFY(LunarCalendar::lunarMonthName(13).isEmpty());
    QVERIFY(LunarCalendar::lunarDayName(31).isEmpty());
    QCOMPARE(LunarCalendar::lunarMonthName(11), QStringLiteral("十一月"));
    QCOMPARE(LunarCalendar::lunarDayName(15), QStringLiteral("十五"));
    QCOMPARE(LunarCalendar::lunarDayName(21), QStringLiteral("廿一"));
    // Far outside the tables; the day count from 1901 no longer fits an int.
    const QDate first(-1000000, 1, 1);
    const QDate last(1000000, 12, 31);
    QVERIFY(first.isValid() && last.isValid());
    // Dates a million years away fall back to the year text, like any date outside the tables.
    QCOMPARE(LunarCalendar::chineseLine(first), LunarCalendar::chineseYearText(first.year()));
    QCOMPARE(LunarCalendar::chineseLine(last), LunarCalendar::chineseYearText(last.year()));
}

void tst_LunarCalendar::hrmctlLunar()
{
    QTemporaryDir home;
    QProcess p;
    // Runs the program named by HRM_HRMCTL with a fresh home folder and three dates: one good, one
    // impossible (month 13) and one after the tables.
    p.start(QStringLiteral(HRM_HRMCTL),
            {QStringLiteral("--home"), home.path(), QStringLiteral("lunar"),
             QStringLiteral("2006-11-26"), QStringLiteral("2006-13-01"),
             QStringLiteral("2051-01-01")});
    QVERIFY(p.waitForFinished(60000));
    // Exit code 1 reports that at least one date could not be read, while the other dates are
    // still printed.
    QCOMPARE(p.exitCode(), 1);
    // Each printed line is the ISO date, a tab, and the same text chineseLine gives. The
    // out-of-table date still gets its year text.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             QStringLiteral("2006-11-26\t丙戌 狗年 十月初六\n2051-01-01\t辛未 羊年\n"));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // The bad argument produces exactly one error line, which quotes it.
    QCOMPARE(err.count(u'\n'), 1);
    QVERIFY(err.contains(QLatin1String("2006-13-01")));

    // Calling "lunar" with no dates at all ends with exit code 2, set apart from the bad-date
    // case.
    p.start(QStringLiteral(HRM_HRMCTL),
            {QStringLiteral("--home"), home.path(), QStringLiteral("lunar")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
}

QTEST_GUILESS_MAIN(tst_LunarCalendar)
#include "tst_LunarCalendar.moc"
