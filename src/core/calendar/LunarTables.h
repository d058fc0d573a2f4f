#pragma once

#include <QtGlobal>

#include <array>

// The generated tables behind LunarCalendar (LunarTables.cpp, made by
// tools/lunar/gen_lunar_tables.cpp). Read them only through LunarCalendar, which checks bounds.
namespace hrm::lunar {

inline constexpr int kTableFirstYear = 1901;
inline constexpr int kTableLastYear = 2050;
inline constexpr int kTableYears = kTableLastYear - kTableFirstYear + 1;

// One word per lunar year: month m (1 to 12) has 30 days when bit 16 - m is set, 29 when clear.
// In a year with leap month L the leap month takes bit 15 - L and the months after it move one
// bit down. Unused low bits are 0.
extern const std::array<quint16, kTableYears> kMonthSizes;

// Four bits per lunar year, two years a byte (1901 + 2k the high half of byte k, 1902 + 2k the
// low half): the month the leap month follows, 0 for none.
extern const std::array<quint8, kTableYears / 2> kLeapMonths;

// Twelve bytes per Gregorian year: the month's first solar term falls on day 15 minus the high
// half, its second on day 15 plus the low half (China standard time).
extern const std::array<quint8, kTableYears * 12> kSolarTerms;

} // namespace hrm::lunar
