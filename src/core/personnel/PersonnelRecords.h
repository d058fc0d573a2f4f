#pragma once

#include "core/data/SaveResult.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace hrm {

class Database;

// The rules of the assessments (rs_Khxx), title evaluations (rs_Zcpd), rewards and penalties
// (rs_Jcxx) and the catalogue of reward and penalty items (dm_Jcxm). Each save writes one row
// in one transaction; the editors check the right and the required fields before.
namespace personnel {

inline const QString RewardKind = QStringLiteral("奖励");
inline const QString PenaltyKind = QStringLiteral("惩罚");

// The messages of the rules below.
inline const QString AssessmentDateMessage = QStringLiteral("请正确输入“考核日期”！");
inline const QString AmountMessage = QStringLiteral("“奖惩金额”必须是数字！");

// An amount as it is stored for a kind: a reward is positive and a penalty negative whatever
// sign was typed; any other kind keeps the amount as entered. Never a negative zero.
double signedAmount(const QString& kind, double amount);

// Reads an amount as typed: blank is 0, a number (a point for decimals) is rounded to the fen;
// anything else is refused with false.
bool parseAmount(const QVariant& typed, double* amount);

// The month an assessment belongs to, "yyyy-mm", from its date (a QDate or a "yyyy-mm-dd"
// text); empty when the date is empty or not a date.
QString assessmentMonth(const QVariant& date);

// The saves below are SaveOperations: `loaded` is the row as the editor read it (empty: write
// without comparing, as for a new row).

// Writes an assessment; Ssyf follows from Khrq. Refused when Khrq is not a date.
SaveResult saveAssessment(Database& db, const QVariant& key, const QVariantMap& values,
                          const QVariantMap& loaded = {});

// Writes a reward or penalty; Jclx is trimmed and Jcje is read and signed by the kind. Refused
// when Jcje is not a number.
SaveResult saveRewardPunishment(Database& db, const QVariant& key, const QVariantMap& values,
                                const QVariantMap& loaded = {});

// Writes a catalogue item, its amount signed by the same rule.
SaveResult saveRewardItem(Database& db, const QVariant& key, const QVariantMap& values,
                          const QVariantMap& loaded = {});

} // namespace personnel
} // namespace hrm
