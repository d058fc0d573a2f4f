#pragma once

#include "core/data/SaveResult.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace hrm {

class Database;

// The contribution rates of dm_Bxxs in percent, by column ("Yanglao_G"); a missing rate is 0.
using InsuranceRates = QMap<QString, double>;

// One kind of insurance on an insurance row (rs_Bxxx): its paid flag, its amount columns and
// the rate of each amount (empty for the medical aid, which has none and is typed by hand).
struct InsuranceKind
{
    QString flag;        // "Yanglaobx_F"
    QStringList amounts; // "Yanglaobx_G", "Yanglaobx_S"
    QStringList rates;   // "Yanglao_G", "Yanglao_S"; one per amount, or none
    bool calculated() const { return !rates.isEmpty(); }
};

// The kinds in the order a row is written: pension, work injury, maternity, unemployment,
// medical, medical aid, housing fund.
const QList<InsuranceKind>& insuranceKinds();
const InsuranceKind* insuranceKindOfFlag(const QString& flag);

// The rate columns of dm_Bxxs in their order, and what the rate dialog calls each of them.
const QStringList& insuranceRateColumns();
QString insuranceRateLabel(const QString& rateColumn);

// A number as the amount edits show it: plain decimal text, up to 15 significant digits, no
// exponent ("69.1356", "700", "0.000012").
QString plainNumberText(double value);
// The amount of base × rate ÷ 100 as shown; the base is a typed text, blank or unreadable as 0.
QString insuranceAmountText(const QString& baseText, double ratePercent);

// The texts of the amount edits by amount column. Recalculating writes into it; amounts typed
// by hand are whatever the caller put there, and stay until the next recalculation.
using InsuranceAmounts = QMap<QString, QString>;

// A change of the base or the recalculate button: every calculated amount from the base, ticked
// or not. The medical aid is never calculated.
void recalculateAll(InsuranceAmounts& amounts, const QString& baseText,
                    const InsuranceRates& rates);
// Ticking a kind calculates its amounts from the base, clearing it puts "0" into them. The
// medical aid's box changes nothing.
void applyTick(InsuranceAmounts& amounts, const QString& flag, bool ticked, const QString& baseText,
               const InsuranceRates& rates);

// The rates of the first row of dm_Bxxs; all 0 when it has none.
bool readInsuranceRates(Database& db, InsuranceRates* rates, QString* error = nullptr);
// Writes the rate dialog's texts (by rate column) into the first row of dm_Bxxs, creating it
// when there is none. Every text must be a number (blank is 0); a text that is not is refused
// naming its field, and nothing is written. `loaded` holds the rates the dialog read: when the
// stored ones differ now, nothing is written and the result is Changed (by rate column); an empty
// map writes without comparing.
SaveResult saveInsuranceRates(Database& db, const QMap<QString, QString>& texts,
                              const InsuranceRates& loaded);

// Saves an insurance row from the editor's values: the amounts of a kind whose flag is not
// set are stored as 0, a blank amount or base as 0. A changed row is checked against `loaded`,
// the row as the editor read it (saveRow).
SaveResult saveInsurance(Database& db, const QVariant& key, QVariantMap values,
                         const QVariantMap& loaded = {});

} // namespace hrm
