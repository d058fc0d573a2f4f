/*
 * Applies the save rules of the personnel records. An assessment gets its month from its date
 * before the row is written. A reward, a penalty or a catalogue item gets its kind trimmed and its
 * amount parsed, rounded to two places and signed by the kind. Every save ends in saveRow with the
 * editor's loaded row, so the comparison with what was read stays there. Columns are found through
 * keyOf, so a value under a differently cased key is replaced, not written a second time.
 */
#include "core/personnel/PersonnelRecords.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace hrm::personnel {

using namespace Qt::Literals::StringLiterals;

namespace {

// The key under which `values` hold `column`, without regard to case; `column` when absent.
QString keyOf(const QVariantMap& values, const QString& column)
{
    // The first case-insensitive match wins. If the map holds two spellings of one column,
    // QVariantMap's key order decides which one is used.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    // Giving back the name as asked lets the caller insert a column the map did not hold yet.
    return column;
}

// Trims the kind, reads and signs the amount, and writes the row.
SaveResult saveSignedAmount(Database& db, const QString& table, const QVariant& key,
                            QVariantMap values, const QVariantMap& loaded)
{
    const QString kindKey = keyOf(values, u"Jclx"_s);
    const QString kind = values.value(kindKey).toString().trimmed();
    // The trimmed kind is written back, so the stored kind is the one signedAmount compared.
    values.insert(kindKey, kind);
    const QString amountKey = keyOf(values, u"Jcje"_s);
    double amount = 0;
    // A refused amount stops the save before anything is written.
    if (!parseAmount(values.value(amountKey), &amount))
        return SaveResult::failed(AmountMessage);
    // Example: PenaltyKind with "12.346" parses to 12.35 (round of 1234.6 is 1235) and is stored
    // as -12.35.
    values.insert(amountKey, signedAmount(kind, amount));
    return saveRow(db, table, key, values, loaded);
}

} // namespace

double signedAmount(const QString& kind, double amount)
{
    const QString k = kind.trimmed();
    // Testing zero first gives a plain 0 for both 0 and -0, so a penalty of 0 never becomes -0
    // through -std::abs.
    if (amount == 0)
        return 0;
    if (k == RewardKind)
        return std::abs(amount);
    if (k == PenaltyKind)
        return -std::abs(amount);
    // Any other kind, an empty one included, keeps the sign as typed.
    return amount;
}

bool parseAmount(const QVariant& typed, double* amount)
{
    double v = 0;
    // Numeric variants are taken as they are; every other variant, a string included, is parsed as
    // text.
    if (typed.typeId() == QMetaType::Double || typed.typeId() == QMetaType::Int ||
        typed.typeId() == QMetaType::LongLong) {
        v = typed.toDouble();
    } else {
        const QString text = typed.toString().trimmed();
        // Blank text leaves v at 0, so a blank amount reads as 0 and is not refused.
        if (!text.isEmpty()) {
            bool ok = false;
            // The C locale makes the point the decimal separator whatever the user's locale.
            v = QLocale::c().toDouble(text, &ok);
            if (!ok)
                return false;
        }
    }
    // A double variant can hold infinity or NaN; both are refused before rounding.
    if (!std::isfinite(v))
        return false;
    *amount = std::round(v * 100) / 100;
    return true;
}

QString assessmentMonth(const QVariant& date)
{
    QDate d;
    if (date.typeId() == QMetaType::QDate)
        d = date.toDate();
    else
        d = QDate::fromString(date.toString().trimmed(), u"yyyy-MM-dd"_s);
    // A text that does not parse in the yyyy-MM-dd format gives an invalid date and so an empty
    // month.
    return d.isValid() ? d.toString(u"yyyy-MM"_s) : QString();
}

SaveResult saveAssessment(Database& db, const QVariant& key, const QVariantMap& values,
                          const QVariantMap& loaded)
{
    // Any Ssyf the editor sent is overwritten with the derived month, under the key spelling it
    // came with.
    const QString month = assessmentMonth(values.value(keyOf(values, u"Khrq"_s)));
    if (month.isEmpty())
        return SaveResult::failed(AssessmentDateMessage);
    QVariantMap row = values;
    row.insert(keyOf(values, u"Ssyf"_s), month);
    return saveRow(db, u"rs_Khxx"_s, key, row, loaded);
}

SaveResult saveRewardPunishment(Database& db, const QVariant& key, const QVariantMap& values,
                                const QVariantMap& loaded)
{
    // Both saves share saveSignedAmount, so both tables keep their kind in Jclx and their amount
    // in Jcje.
    return saveSignedAmount(db, u"rs_Jcxx"_s, key, values, loaded);
}

SaveResult saveRewardItem(Database& db, const QVariant& key, const QVariantMap& values,
                          const QVariantMap& loaded)
{
    return saveSignedAmount(db, u"dm_Jcxm"_s, key, values, loaded);
}

} // namespace hrm::personnel
