#pragma once

#include <QString>
#include <QStringView>

#include <bitset>

namespace hrm {

// The operators' rights: 42 codes "N01" to "N42". A right's number is 1 to 42; its flag sits at
// index number - 1 of RightFlags.
inline constexpr int RightCount = 42;
using RightFlags = std::bitset<RightCount>;

// The no-rights message box: warning icon, OK button.
inline constexpr QStringView NoRightsText =
    u"您没有此项操作的权限！\r\n\r\n如需操作请向管理员申请授权！";
inline constexpr QStringView NoRightsCaption = u"限制操作";

// "N07" for 7; empty when the number is not 1 to 42.
QString rightCode(int number);
// The right's label in the operator window ("奖惩信息查看" for 7); empty when out of range.
QString rightName(int number);
// 7 for "N07" or "n07"; 0 when the text is not one of the 42 codes.
int rightNumber(QStringView code);

// Whether the flags hold the right; false for an unknown code or number.
bool holdsRight(const RightFlags& flags, int number);
bool holdsRight(const RightFlags& flags, QStringView code);
// Sets or clears one flag; an unknown code or number changes nothing.
void setRight(RightFlags& flags, int number, bool held = true);
void setRight(RightFlags& flags, QStringView code, bool held = true);

// A right is held when its code occurs anywhere in the text, without regard to case; nothing
// else of the text matters ("n40" grants N40, so does "N01;N40").
RightFlags rightsFromString(const QString& rights);
// The codes of the held rights in code order, each followed by a comma ("N01,N02,N40,");
// empty when none is held.
QString rightsToString(const RightFlags& flags);

} // namespace hrm
