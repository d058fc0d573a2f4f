#pragma once

#include <QDate>
#include <QString>

namespace hrm {

class RegionCodes;

// A decoded resident ID number.
struct TIDNumInfo
{
    int kind = 0;       // 0: the old 15-digit form, 1: the 18-character form
    QString regionCode; // the first six characters
    QString regionName; // composed from the region file, empty when unknown
    QDate birthDate;
    int sex = 0;        // 1 male, 2 female, 0 unknown
    int checkState = 0; // 2 when the check character of an 18-character number was verified
};

// Decodes the number exactly as typed (not trimmed): 15 digits, or 17 digits and a digit, "X" or
// "x" whose check character (ISO 7064 MOD 11-2) is right; the birth date must be a real day.
// Fills everything but the region name. On failure `info` is left with every field empty.
bool decodeIdNumber(const QString& text, TIDNumInfo* info);

// The check character of the first 17 digits of an 18-character number ('0'-'9' or 'X').
QChar idNumberCheckChar(QStringView first17);

// What the ID number button of the employee editor fills in.
struct IdNumberFill
{
    bool ok = false;
    QString message;     // when not ok: the message to show (caption "错误")
    QString nativePlace; // the region name, or "未知"
    QDate birthDate;
    QString sex; // "男", "女" or "未知"
    TIDNumInfo info;
};

// The button's rule: a region file without entries stops before the number is looked at; a
// malformed number changes nothing; an unknown region still gives the birth date and sex.
IdNumberFill checkIdNumber(const QString& text, const RegionCodes& regions);
// The same with the program folder's region file.
IdNumberFill checkIdNumber(const QString& text);

} // namespace hrm
