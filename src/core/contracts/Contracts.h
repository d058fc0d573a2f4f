#pragma once

#include "core/data/SaveResult.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace hrm {

class Database;

// The states of a contract (rs_Htxx.Htzt). With the confirmed flag Sfzz they make its state.
namespace ContractState {
inline QString inForce()
{
    return QStringLiteral("生效");
}
inline QString probation()
{
    return QStringLiteral("试用");
}
inline QString terminated()
{
    return QStringLiteral("解除");
}
} // namespace ContractState

// What the contract window's buttons do to the current contract.
enum class ContractAction {
    Confirm,     // "转正": to ("生效", confirmed), with a confirmation record
    ToProbation, // "转为试用": to ("试用", not confirmed)
    Terminate,   // "解除": Htzt "解除", the confirmed flag kept
    Restore,     // "恢复": Htzt "生效", the confirmed flag kept
    Renew        // "续签": writes a renewal record, the contract stays as it is
};

// Why an action is refused on a contract in state (htzt, confirmed); empty when it is allowed.
// A renewal's refusal is an error, the others are information (see refusalIsError).
QString contractRefusal(ContractAction action, const QString& htzt, bool confirmed);
bool refusalIsError(ContractAction action);
// The question asked before the action; empty for a renewal, which asks none.
QString contractQuestion(ContractAction action);

// How a state change ended.
struct ContractStepResult
{
    enum class Status { Done, Refused, Failed };
    Status status = Status::Failed;
    QString message;          // Refused: the refusal; Failed: the database's text
    QVariant confirmationKey; // Confirm: the rs_Htzz row written

    bool ok() const { return status == Status::Done; }
};

// Applies `action` (not Renew) to the contract with the row key `htId`, reading its state
// afresh. "转正" writes the contract and its confirmation record (dated `today`, the contract's
// employee, number, name, wages and remarks copied) in one transaction: both or neither.
// `shown` holds the columns the clerk decided on (Htzt, Sfzz as the window read them): when
// another user changed them since, the action is refused and nothing changes.
ContractStepResult changeContractState(Database& db, const QVariant& htId, ContractAction action,
                                       const QDate& today, const QVariantMap& shown = {});

// Saves a contract from the editor's values: a new contract starts "生效" when Sfzz is true and
// "试用" otherwise; a changed one keeps its Htzt whatever Sfzz says. Both wages are stored as
// their absolute value, a blank term or wage as 0, FileDir trimmed. A changed contract is
// checked against `loaded`, the row as the editor read it (saveRow).
SaveResult saveContract(Database& db, const QVariant& key, QVariantMap values,
                        const QVariantMap& loaded = {});

// The kind of a renewal of a contract in state `htzt`: "生效续签" or "试用续签".
QString renewalKind(const QString& htzt);

// The values a renewal starts from, taken from the contract row (columns by any case): the
// employee, number, type and name, the previous signing date, end date and term, the renewed
// term equal to the previous one, the kind; the renewal's own dates empty.
QVariantMap renewalFromContract(const QVariantMap& contract);

// Appends a renewal (rs_Htxq). Refused without employee, contract name or renewal date (Xqrq);
// a blank renewed term is read as 0. The contract is not touched.
SaveResult saveRenewal(Database& db, QVariantMap values);

} // namespace hrm
