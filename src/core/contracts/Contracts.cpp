#include "core/contracts/Contracts.h"

#include "core/data/RecordWriter.h"
#include "core/data/RowCheck.h"
#include "core/db/Database.h"

#include <QStringList>

#include <cmath>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Contracts = u"rs_Htxx"_s;
const QString Confirmations = u"rs_Htzz"_s;
const QString Renewals = u"rs_Htxq"_s;

// A column of a row whose names may be spelled in any case.
QVariant column(const QVariantMap& row, const QString& name)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

// Removes every spelling of a column, so that one value is written for it.
void take(QVariantMap& values, const QString& name)
{
    for (auto it = values.begin(); it != values.end();) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            it = values.erase(it);
        else
            ++it;
    }
}

bool isBlank(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// A number typed into a numeric edit: blank is 0; a text that is no number stays as it is, so
// that the writer refuses it with the column's name.
QVariant numberOrZero(const QVariant& v)
{
    return isBlank(v) ? QVariant(0) : v;
}

QVariant absoluteWage(const QVariant& v)
{
    if (isBlank(v))
        return 0.0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? QVariant(std::fabs(d)) : v;
}

const QStringList& employeeLink()
{
    static const QStringList c = {u"Yggh"_s, u"Ygxm"_s, u"Ygxb"_s, u"BmID"_s, u"Bmmc"_s, u"Ygzw"_s};
    return c;
}

} // namespace

QString contractRefusal(ContractAction action, const QString& htzt, bool confirmed)
{
    const bool terminated = htzt == ContractState::terminated();
    switch (action) {
    case ContractAction::Confirm:
        return confirmed ? u"只有处于试用状态的员工合同才能进行转正操作！"_s : QString();
    case ContractAction::ToProbation:
        return confirmed ? QString() : u"只有处于生效状态的员工合同才能进行转为试用操作！"_s;
    case ContractAction::Terminate:
        return terminated ? u"当前合同已经被解除！"_s : QString();
    case ContractAction::Restore:
        return terminated ? QString() : u"当前合同处于正常状态，无需恢复？"_s;
    case ContractAction::Renew:
        return terminated ? u"对不起，不能对“解除”状态中的合同进行续签！"_s : QString();
    }
    return {};
}

bool refusalIsError(ContractAction action)
{
    return action == ContractAction::Renew;
}

QString contractQuestion(ContractAction action)
{
    switch (action) {
    case ContractAction::Confirm:
        return u"您确定要将选中的合同进行“转正”操作吗？"_s;
    case ContractAction::ToProbation:
        return u"您确定要将选中的合同转为“试用”状态吗？"_s;
    case ContractAction::Terminate:
        return u"您确定要解除选中的合同吗？"_s;
    case ContractAction::Restore:
        return u"您确定要恢复当前选中的合同信息吗？"_s;
    case ContractAction::Renew:
        break;
    }
    return {};
}

ContractStepResult changeContractState(Database& db, const QVariant& htId, ContractAction action,
                                       const QDate& today, const QVariantMap& shown)
{
    ContractStepResult result;
    if (action == ContractAction::Renew) {
        result.message = u"续签不改变合同本身"_s;
        return result;
    }
    Transaction t(db);
    if (!t.started()) {
        result.message = t.error();
        return result;
    }
    // Read under the transaction, so the state tested is the state changed, and compared with
    // the state the clerk chose the action on.
    const RowCheck check = checkRow(db, Contracts, htId, shown);
    if (check.state == RowCheck::State::Failed || check.state == RowCheck::State::Deleted) {
        result.message = check.error.isEmpty() ? u"要修改的合同已不存在"_s : check.error;
        return result;
    }
    const QVariantMap& row = check.stored;
    const QString htzt = column(row, u"Htzt"_s).toString();
    if (check.state == RowCheck::State::Changed) {
        result.status = ContractStepResult::Status::Refused;
        result.message =
            u"该合同的状态已被其他用户修改（现在是“%1”），操作没有执行，请查看后再试"_s.arg(htzt);
        return result;
    }
    QString error;
    const bool confirmed = column(row, u"Sfzz"_s).toBool();
    const QString refusal = contractRefusal(action, htzt, confirmed);
    if (!refusal.isEmpty()) {
        result.status = ContractStepResult::Status::Refused;
        result.message = refusal;
        return result;
    }

    QVariantMap change;
    switch (action) {
    case ContractAction::Confirm:
        change = {{u"Sfzz"_s, true}, {u"Htzt"_s, ContractState::inForce()}};
        break;
    case ContractAction::ToProbation:
        change = {{u"Sfzz"_s, false}, {u"Htzt"_s, ContractState::probation()}};
        break;
    case ContractAction::Terminate:
        change = {{u"Htzt"_s, ContractState::terminated()}};
        break;
    case ContractAction::Restore:
        change = {{u"Htzt"_s, ContractState::inForce()}};
        break;
    case ContractAction::Renew:
        break;
    }
    if (!RecordWriter::update(db, Contracts, htId, change, &error)) {
        result.message = error;
        return result;
    }

    if (action == ContractAction::Confirm) {
        QVariantMap record;
        for (const QString& c : employeeLink())
            record.insert(c, column(row, c));
        for (const QString& c : {u"Htbh"_s, u"Htmc"_s, u"Syqjbgz"_s, u"Zzhjbgz"_s, u"eNote"_s})
            record.insert(c, column(row, c));
        record.insert(u"Sfzz"_s, true);
        record.insert(u"Zzrq"_s, today);
        // The row belongs to whoever the contract belongs to, serving or left.
        record.insert(u"LzFlag"_s, column(row, u"LzFlag"_s).toBool());
        if (!RecordWriter::insert(db, Confirmations, record, &result.confirmationKey, &error)) {
            result.message = error;
            return result;
        }
    }
    if (!t.commit(&error)) {
        result.message = error;
        return result;
    }
    result.status = ContractStepResult::Status::Done;
    return result;
}

SaveResult saveContract(Database& db, const QVariant& key, QVariantMap values,
                        const QVariantMap& loaded)
{
    const bool confirmed = column(values, u"Sfzz"_s).toBool();
    take(values, u"Htzt"_s);
    // The state follows "是否转正" only when the contract is made; then only the buttons move it.
    if (!key.isValid())
        values.insert(u"Htzt"_s, confirmed ? ContractState::inForce() : ContractState::probation());
    for (const QString& wage : {u"Syqjbgz"_s, u"Zzhjbgz"_s}) {
        const QVariant v = absoluteWage(column(values, wage));
        take(values, wage);
        values.insert(wage, v);
    }
    for (const QString& term : {u"Syqx"_s, u"Htqx"_s}) {
        const QVariant v = numberOrZero(column(values, term));
        take(values, term);
        values.insert(term, v);
    }
    const QVariant file = column(values, u"FileDir"_s);
    take(values, u"FileDir"_s);
    values.insert(u"FileDir"_s, file.toString().trimmed());
    return saveRow(db, Contracts, key, values, loaded);
}

QString renewalKind(const QString& htzt)
{
    return htzt + u"续签"_s;
}

QVariantMap renewalFromContract(const QVariantMap& contract)
{
    QVariantMap r;
    for (const QString& c : employeeLink())
        r.insert(c, column(contract, c));
    for (const QString& c : {u"Htbh"_s, u"Htlx"_s, u"Htmc"_s})
        r.insert(c, column(contract, c).toString());
    r.insert(u"Scqyrq"_s, column(contract, u"Qyrq"_s));
    r.insert(u"Scdqrq"_s, column(contract, u"Dqrq"_s));
    const QVariant term = column(contract, u"Htqx"_s);
    r.insert(u"Schtqx"_s, term.isNull() ? QVariant(0) : QVariant(term.toInt()));
    r.insert(u"Bchtqx"_s, term.isNull() ? QVariant(0) : QVariant(term.toInt()));
    r.insert(u"Xqlx"_s, renewalKind(column(contract, u"Htzt"_s).toString()));
    r.insert(u"Xqrq"_s, QString());
    r.insert(u"Bcsxrq"_s, QString());
    r.insert(u"Bcdqrq"_s, QString());
    r.insert(u"LzFlag"_s, column(contract, u"LzFlag"_s).toBool());
    return r;
}

SaveResult saveRenewal(Database& db, QVariantMap values)
{
    if (isBlank(column(values, u"Yggh"_s)))
        return SaveResult::failed(u"请正确选择要续签的员工合同信息！"_s);
    if (isBlank(column(values, u"Htmc"_s)))
        return SaveResult::failed(u"请正确输入“合同名称”！"_s);
    if (isBlank(column(values, u"Xqrq"_s)))
        return SaveResult::failed(u"请正确输入“续签日期”！"_s);
    for (const QString& term : {u"Schtqx"_s, u"Bchtqx"_s}) {
        const QVariant v = numberOrZero(column(values, term));
        take(values, term);
        values.insert(term, v);
    }
    return saveRow(db, Renewals, {}, values, {});
}

} // namespace hrm
