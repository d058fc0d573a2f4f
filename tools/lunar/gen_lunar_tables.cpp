// Generates src/core/calendar/LunarTables.cpp: month sizes and leap months of the lunar years
// 1901 to 2050 and the days of the 24 solar terms of the Gregorian years 1901 to 2050.
//
// Not part of the build. Needs libnova-dev (positions of the Sun and the Moon) and libicu-dev
// (ICU's Chinese calendar, only compared against). Build and run from the repository root:
//
//   g++ -std=c++17 -O2 -o /tmp/gen_lunar_tables tools/lunar/gen_lunar_tables.cpp
//       $(pkg-config --cflags --libs icu-i18n) -lnova     (one line)
//   /tmp/gen_lunar_tables > src/core/calendar/LunarTables.cpp
//
// The calendar is reckoned the way the published Chinese calendar is: every moment is taken as
// a calendar day in China's time (below); a month begins on the day of a new moon; the
// month that holds the winter solstice is the 11th; when 13 months begin between two such
// months, the first of them without a major solar term (a multiple of 30 degrees) is the leap
// month and carries the number of the month before it. Solar terms are the moments the Sun's
// apparent geocentric longitude reaches a multiple of 15 degrees. Sun: VSOP87 (libnova),
// precessed to the equinox of date, with nutation and aberration; Moon: ELP 2000-82B (libnova);
// Delta T: the polynomials of Espenak and Meeus.
//
// China's time: the calendars of 1912 to 1928 were reckoned in Beijing's local mean time
// (UTC+7:45:40), all others in China standard time (UTC+8). The published tables follow this:
// it puts the new year of 1916 on 3 February and the 10th months of 1914 and 1920 on 17 and
// 10 November, while in 1906 (still reckoned by the old court calendar) the 4th month begins
// on 24 April as UTC+8 gives it. --utc8-throughout reckons every year in UTC+8, to compare.
//
// On stderr the program lists the moments within ten minutes of midnight (where a published
// table may fairly differ by a day) and every month where ICU's Chinese calendar disagrees
// (ICU's own astronomy is coarse: it misplaces several new moons near midnight, e.g. the new
// years of 1954, 2027 and 2030, and the leap months of 1917, 1922 and 1987).

#include <libnova/lunar.h>
#include <libnova/nutation.h>
#include <libnova/solar.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2050;
constexpr int kYears = kLastYear - kFirstYear + 1;
constexpr double kJdUnixEpoch = 2440587.5; // 1970-01-01 00:00 UT

bool g_utc8Throughout = false;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long daysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(long z, int& y, int& m, int& d)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

void die(const char* what)
{
    std::fprintf(stderr, "gen_lunar_tables: %s\n", what);
    std::exit(1);
}

// Delta T (TT - UT) in seconds: the polynomials of Espenak and Meeus for 1900 to 2050.
double deltaT(double jdUt)
{
    const double y = 2000.0 + (jdUt - 2451544.5) / 365.2425;
    double t;
    if (y < 1920) {
        t = y - 1900;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t -
               0.000197 * t * t * t * t;
    }
    if (y < 1941) {
        t = y - 1920;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    if (y < 1961) {
        t = y - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (y < 1986) {
        t = y - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (y < 2005) {
        t = y - 2000;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t +
               0.000651814 * t * t * t * t + 0.00002373599 * t * t * t * t * t;
    }
    t = y - 2000;
    return 62.92 + 0.32217 * t + 0.005589 * t * t;
}

constexpr double kRad = 3.14159265358979323846 / 180.0;
constexpr double kArcsec = 1.0 / 3600.0;

// libnova's VSOP87 gives the Sun on the ecliptic and equinox of J2000; solar terms are reckoned
// on the equinox of date (Meeus, ecliptic precession from J2000).
double precessFromJ2000(double lambda, double beta, double jde)
{
    const double t = (jde - 2451545.0) / 36525.0;
    const double eta = (47.0029 * t - 0.03302 * t * t + 0.000060 * t * t * t) * kArcsec;
    const double bigPi = 174.876384 - (869.8089 * t - 0.03536 * t * t) * kArcsec;
    const double p = (5029.0966 * t + 1.11113 * t * t - 0.000006 * t * t * t) * kArcsec;
    const double l0 = lambda * kRad;
    const double b0 = beta * kRad;
    const double e = eta * kRad;
    const double pi0 = bigPi * kRad;
    const double a = std::cos(e) * std::cos(b0) * std::sin(pi0 - l0) - std::sin(e) * std::sin(b0);
    const double b = std::cos(b0) * std::cos(pi0 - l0);
    return p + bigPi - std::atan2(a, b) / kRad;
}

double jde(double jdUt)
{
    return jdUt + deltaT(jdUt) / 86400.0;
}

double aberration(double radius)
{
    return 20.4898 / 3600.0 / radius;
}

double apparentSolarLongitude(double jdUt)
{
    const double t = jde(jdUt);
    ln_helio_posn sun;
    ln_get_solar_geom_coords(t, &sun);
    ln_nutation nutation;
    ln_get_nutation(t, &nutation);
    const double ofDate = precessFromJ2000(sun.L, sun.B, t);
    return std::fmod(ofDate + nutation.longitude - aberration(sun.R) + 720.0, 360.0);
}

// Moon's longitude less the Sun's, in (-180, 180]. Both in libnova's J2000 frame, so precession
// and nutation cancel; the Sun's aberration does not.
double elongation(double jdUt)
{
    const double t = jde(jdUt);
    ln_helio_posn sun;
    ln_get_solar_geom_coords(t, &sun);
    ln_lnlat_posn moon;
    ln_get_lunar_ecl_coords(t, &moon, 0);
    const double d = moon.lng - (sun.L - aberration(sun.R));
    return std::fmod(d + 900.0, 360.0) - 180.0;
}

// First moment after `lo` where f(t) - target crosses zero upwards, f advancing steadily.
template <typename F> double crossing(F angleFrom, double lo, double hi)
{
    if (!(angleFrom(lo) < 0) || angleFrom(hi) < 0)
        die("moment not bracketed");
    while (hi - lo > 1e-7) {
        const double mid = (lo + hi) / 2;
        (angleFrom(mid) < 0 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// Calendar day (days since 1970-01-01) of a moment, in China's reckoning.
long chinaDay(double jdUt, const char* what, int detail)
{
    double zoneHours = 8.0;
    const double fromUt = kJdUnixEpoch + daysFromCivil(1912, 1, 1) - 8.0 / 24;
    const double toUt = kJdUnixEpoch + daysFromCivil(1929, 1, 1) - 8.0 / 24;
    if (!g_utc8Throughout && jdUt >= fromUt && jdUt < toUt)
        zoneHours = 7.0 + 45.0 / 60 + 40.0 / 3600;
    const double local = jdUt - kJdUnixEpoch + zoneHours / 24.0;
    const long day = long(std::floor(local));
    const double minutes = (local - double(day)) * 1440.0;
    if (minutes < 10 || minutes > 1430) {
        int y, m, d;
        civilFromDays(day, y, m, d);
        std::fprintf(stderr, "note: %s %d at %d-%02d-%02d %02d:%05.2f\n", what, detail, y, m, d,
                     int(minutes / 60), std::fmod(minutes, 60.0));
    }
    return day;
}

// Day of solar term `term` of `year` (1 = 小寒 at 285 degrees ... 24 = 冬至 at 270 degrees).
long solarTermDay(int year, int term)
{
    const int month = (term + 1) / 2;
    const double target = std::fmod(285.0 + 15.0 * (term - 1), 360.0);
    const double start = kJdUnixEpoch + daysFromCivil(year, month, term % 2 ? 1 : 15) - 2;
    const double jd = crossing(
        [target](double t) {
            return std::fmod(apparentSolarLongitude(t) - target + 540.0, 360.0) - 180.0;
        },
        start, start + 31);
    const long day = chinaDay(jd, "solar term", year * 100 + term);
    int y, m, d;
    civilFromDays(day, y, m, d);
    if (y != year || m != month)
        die("solar term outside its month");
    return day;
}

// Days on which the new moons from `from` to `to` fall.
std::vector<long> newMoonDays(long from, long to)
{
    std::vector<long> days;
    double t = kJdUnixEpoch + from;
    double now = elongation(t);
    while (t < kJdUnixEpoch + to) {
        const double next = elongation(t + 1);
        if (now < 0 && next >= 0) {
            const double moment = crossing(elongation, t, t + 1);
            days.push_back(chinaDay(moment, "new moon", 0));
            t = moment + 27; // lunations last more than 29 days
            now = elongation(t);
        } else {
            t += 1;
            now = next;
        }
    }
    return days;
}

struct Month
{
    int number = 0; // 1 to 12
    bool leap = false;
    int days = 0;
    long first = 0; // its first day
};

// Lunar year (the Gregorian year its first month begins in) -> its months in order.
std::map<int, std::vector<Month>> chineseMonths(const std::map<int, std::vector<long>>& terms)
{
    const std::vector<long> starts =
        newMoonDays(daysFromCivil(kFirstYear - 2, 10, 1), daysFromCivil(kLastYear + 2, 3, 1));
    std::vector<long> majorTerms;
    for (const auto& [year, days] : terms)
        for (int term = 2; term <= 24; term += 2)
            majorTerms.push_back(days[term - 1]);
    std::sort(majorTerms.begin(), majorTerms.end());

    auto monthOf = [&starts](long day) {
        const auto it = std::upper_bound(starts.begin(), starts.end(), day);
        if (it == starts.begin() || it == starts.end())
            die("day outside the new moons");
        return int(it - starts.begin()) - 1;
    };
    auto hasMajorTerm = [&](int i) {
        const auto it = std::lower_bound(majorTerms.begin(), majorTerms.end(), starts[i]);
        return it != majorTerms.end() && *it < starts[i + 1];
    };

    std::vector<Month> all;
    for (int y = kFirstYear - 1; y <= kLastYear + 1; ++y) {
        // From the month of the winter solstice of y - 1 to the one of y.
        const int a = monthOf(terms.at(y - 1)[23]);
        const int b = monthOf(terms.at(y)[23]);
        int leapAt = -1;
        if (b - a == 13) {
            for (int i = a + 1; i < b && leapAt < 0; ++i)
                if (!hasMajorTerm(i))
                    leapAt = i;
            if (leapAt < 0)
                die("13 months without one lacking a major solar term");
        } else if (b - a != 12) {
            die("neither 12 nor 13 months between winter solstices");
        }
        int number = 11;
        for (int i = a; i < b; ++i) {
            const bool leap = i == leapAt;
            if (i > a && !leap)
                number = number % 12 + 1;
            all.push_back({number, leap, int(starts[i + 1] - starts[i]), starts[i]});
        }
    }

    std::map<int, std::vector<Month>> years;
    int lunarYear = 0;
    for (const Month& m : all) {
        if (m.number == 1 && !m.leap) {
            int y, mo, d;
            civilFromDays(m.first, y, mo, d);
            lunarYear = y;
        }
        if (lunarYear != 0)
            years[lunarYear].push_back(m);
    }
    return years;
}

// Reports every month whose first day ICU's Chinese calendar names differently.
void compareWithIcu(const std::map<int, std::vector<Month>>& years)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("UTC"), icu::Locale("zh_CN@calendar=chinese"), status));
    if (U_FAILURE(status))
        die("no Chinese calendar in ICU");
    int differences = 0;
    for (int y = kFirstYear; y <= kLastYear; ++y) {
        for (const Month& m : years.at(y)) {
            for (long day : {m.first, m.first + m.days - 1}) {
                cal->setTime(UDate(day) * 86400000.0 + 12 * 3600000.0, status);
                const int month = cal->get(UCAL_MONTH, status) + 1;
                const bool leap = cal->get(UCAL_IS_LEAP_MONTH, status) != 0;
                const int date = cal->get(UCAL_DATE, status);
                if (U_FAILURE(status))
                    die("ICU failed");
                const int expected = day == m.first ? 1 : m.days;
                if (month != m.number || leap != m.leap || date != expected) {
                    int gy, gm, gd;
                    civilFromDays(day, gy, gm, gd);
                    std::fprintf(stderr,
                                 "ICU differs: %d-%02d-%02d is %s%d-%d here, %s%d-%d in ICU\n", gy,
                                 gm, gd, m.leap ? "leap " : "", m.number, expected,
                                 leap ? "leap " : "", month, date);
                    ++differences;
                }
            }
        }
    }
    std::fprintf(stderr, "ICU differs on %d first or last days of months\n", differences);
}

} // namespace

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--utc8-throughout") == 0)
            g_utc8Throughout = true;
        else
            die("usage: gen_lunar_tables [--utc8-throughout]");
    }

    // Solar term days of the Gregorian years around the tables' range.
    std::map<int, std::vector<long>> terms;
    for (int y = kFirstYear - 2; y <= kLastYear + 2; ++y)
        for (int term = 1; term <= 24; ++term)
            terms[y].push_back(solarTermDay(y, term));

    const auto years = chineseMonths(terms);
    compareWithIcu(years);

    unsigned sizes[kYears] = {};
    int leaps[kYears] = {};
    for (int y = kFirstYear; y <= kLastYear; ++y) {
        const std::vector<Month>& months = years.at(y);
        if (months.size() != 12 && months.size() != 13)
            die("lunar year without 12 or 13 months");
        unsigned word = 0;
        int bit = 15;
        for (const Month& m : months) {
            if (m.days != 29 && m.days != 30)
                die("month neither 29 nor 30 days");
            if (m.leap)
                leaps[y - kFirstYear] = m.number;
            if (m.days == 30)
                word |= 1u << bit;
            --bit;
        }
        sizes[y - kFirstYear] = word;
    }

    unsigned char termBytes[kYears * 12] = {};
    for (int y = kFirstYear; y <= kLastYear; ++y) {
        for (int m = 1; m <= 12; ++m) {
            int day[2];
            for (int half = 0; half < 2; ++half) {
                int ty, tm;
                civilFromDays(terms[y][2 * (m - 1) + half], ty, tm, day[half]);
            }
            const int high = 15 - day[0];
            const int low = day[1] - 15;
            if (high < 1 || high > 15 || low < 1 || low > 15)
                die("solar term day out of its half of the month");
            termBytes[(y - kFirstYear) * 12 + m - 1] = (unsigned char)(high << 4 | low);
        }
    }

    std::printf("// Generated by tools/lunar/gen_lunar_tables.cpp; do not edit by hand.\n\n");
    std::printf("#include \"calendar/LunarTables.h\"\n\nnamespace hrm::lunar {\n\n");
    std::printf("const std::array<quint16, kTableYears> kMonthSizes = {\n");
    for (int i = 0; i < kYears; ++i)
        std::printf("%s0x%04X,%s", i % 10 == 0 ? "    " : " ", sizes[i], i % 10 == 9 ? "\n" : "");
    std::printf("};\n\n");
    std::printf("const std::array<quint8, kTableYears / 2> kLeapMonths = {\n");
    for (int i = 0; i < kYears; i += 2)
        std::printf("%s0x%X%X,%s", i % 20 == 0 ? "    " : " ", leaps[i], leaps[i + 1],
                    i % 20 == 18 || i + 2 >= kYears ? "\n" : "");
    std::printf("};\n\n");
    std::printf("const std::array<quint8, kTableYears * 12> kSolarTerms = {\n");
    for (int y = 0; y < kYears; ++y) {
        std::printf("   ");
        for (int m = 0; m < 12; ++m)
            std::printf(" 0x%02X,", termBytes[y * 12 + m]);
        std::printf(" // %d\n", kFirstYear + y);
    }
    std::printf("};\n\n} // namespace hrm::lunar\n");
    return 0;
}
