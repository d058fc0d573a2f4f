#!/usr/bin/python3
"""Checks src/core/calendar/LunarTables.cpp against references that share nothing with the
generator: PyEphem (python3-ephem) for the new moons and the solar terms, and the month table of
Debian's python3-lunardate for the numbering of the months and the leap months. Not part of the
build. Run from the repository root:

    /usr/bin/python3 tools/lunar/check_tables.py

Every month must begin on the day of a new moon, in China's time (Beijing local mean time for
1912 to 1928, UTC+8 otherwise, as the generator reckons). Where the month table of lunardate
names a day differently, the difference is listed; it counts only when both ends of the month
agree and the months still differ in number or leap (a boundary difference is settled by the new
moon check). Solar terms must fall on their table day; one that differs only because it falls
within a minute of midnight is listed but not counted, and so is every term within ten minutes
of midnight. Exits 1 when a difference counts.
"""
import datetime
import math
import re
import sys

import ephem
import lunardate

FIRST, LAST = 1901, 2050
BEIJING_MEAN_TIME = (7 + 45 / 60 + 40 / 3600) * ephem.hour
CHINA_STANDARD_TIME = 8 * ephem.hour


def china_time(moment):
    """The local date and time of a moment (an ephem.Date) in China's reckoning."""
    zone = CHINA_STANDARD_TIME
    if ephem.Date(datetime.datetime(1912, 1, 1)) - CHINA_STANDARD_TIME <= moment < \
            ephem.Date(datetime.datetime(1929, 1, 1)) - CHINA_STANDARD_TIME:
        zone = BEIJING_MEAN_TIME
    return ephem.Date(moment + zone).datetime()


def read_tables(path="src/core/calendar/LunarTables.cpp"):
    text = open(path, encoding="utf-8").read()
    tables = []
    for name in ("kMonthSizes", "kLeapMonths", "kSolarTerms"):
        body = re.search(name + r"\s*=\s*\{(.*?)\};", text, re.S).group(1)
        body = re.sub(r"//[^\n]*", "", body)
        tables.append([int(v, 16) for v in re.findall(r"0x[0-9A-Fa-f]+", body)])
    return tables


def lunar_months(sizes, leaps, year):
    """[(month, leap, days)] of a lunar year, read the way the program reads the tables."""
    i = year - FIRST
    word = sizes[i]
    leap = (leaps[i // 2] >> 4) if i % 2 == 0 else (leaps[i // 2] & 0xF)
    months = []
    bit = 15
    for m in range(1, 13):
        months.append((m, False, 30 if word >> bit & 1 else 29))
        bit -= 1
        if m == leap:
            months.append((m, True, 30 if word >> bit & 1 else 29))
            bit -= 1
    if bit >= 0 and word & ((1 << (bit + 1)) - 1):
        raise SystemExit(f"{year}: bits set below the last month")
    return months


def check_months(sizes, leaps):
    errors = 0
    first = datetime.date(FIRST, 2, 19)  # 正月初一 of 1901
    for year in range(FIRST, LAST + 1):
        for month, leap, days in lunar_months(sizes, leaps, year):
            last = first + datetime.timedelta(days=days - 1)
            name = f"{year}-{month}{'L' if leap else ''}"

            new_moon = china_time(ephem.next_new_moon(ephem.Date(first) - 1.5))
            if new_moon.date() != first:
                print(f"{name}: table begins {first}, new moon {new_moon:%Y-%m-%d %H:%M:%S}")
                errors += 1

            a = lunardate.LunarDate.fromSolarDate(first.year, first.month, first.day)
            b = lunardate.LunarDate.fromSolarDate(last.year, last.month, last.day)
            same_ends = a.day == 1 and b.day == days and (a.month, a.isLeapMonth) == (
                b.month, b.isLeapMonth)
            if same_ends and (a.year, a.month, bool(a.isLeapMonth)) != (year, month, leap):
                print(f"{name} from {first}: lunardate names it {a}")
                errors += 1
            elif not same_ends:
                print(f"{name} from {first} ({days} days): lunardate has {a} to {b}; "
                      f"new moon {new_moon:%Y-%m-%d %H:%M:%S}")
            first = last + datetime.timedelta(days=1)
    ref = lunardate.LunarDate.fromSolarDate(first.year, first.month, first.day)
    if (ref.month, ref.day) != (1, 1):
        print(f"{first}: the day after lunar {LAST} is not 正月初一 but {ref}")
        errors += 1
    return errors


def apparent_longitude(when):
    sun = ephem.Sun(when)
    ecl = ephem.Ecliptic(ephem.Equatorial(sun.g_ra, sun.g_dec, epoch=when), epoch=when)
    return math.degrees(ecl.lon)


def term_moment(target, start):
    def behind(t):
        return (apparent_longitude(t) - target + 540.0) % 360.0 - 180.0 < 0

    lo, hi = start, start + 31
    assert behind(lo) and not behind(hi)
    while hi - lo > 1e-6:
        mid = (lo + hi) / 2
        if behind(mid):
            lo = mid
        else:
            hi = mid
    return ephem.Date((lo + hi) / 2)


def check_terms(terms):
    errors = 0
    for year in range(FIRST, LAST + 1):
        for month in range(1, 13):
            byte = terms[(year - FIRST) * 12 + month - 1]
            table_days = (15 - (byte >> 4), 15 + (byte & 0xF))
            for half in range(2):
                term = 2 * month - 1 + half
                target = (285.0 + 15.0 * (term - 1)) % 360.0
                start = ephem.Date(datetime.datetime(year, month, 15 if half else 1)) - 2
                moment = term_moment(target, float(start))
                local = china_time(moment)
                minutes = local.hour * 60 + local.minute + local.second / 60
                if min(minutes, 1440 - minutes) < 10:
                    print(f"{year}-{month:02} term {term}: {local:%Y-%m-%d %H:%M:%S}, "
                          f"close to midnight")
                if (local.year, local.month, local.day) != (year, month, table_days[half]):
                    close = min(minutes, 1440 - minutes) < 1
                    print(f"{year}-{month:02} term {term}: table day {table_days[half]}, "
                          f"reference {local:%Y-%m-%d %H:%M:%S}"
                          + (" (within a minute of midnight: not counted)" if close else ""))
                    errors += 0 if close else 1
    return errors


def main():
    sizes, leaps, terms = read_tables()
    assert len(sizes) == 150 and len(leaps) == 75 and len(terms) == 1800
    errors = check_months(sizes, leaps)
    print(f"lunar months: {errors} difference(s)")
    term_errors = check_terms(terms)
    print(f"solar terms: {term_errors} difference(s)")
    return 1 if errors + term_errors else 0


if __name__ == "__main__":
    sys.exit(main())
