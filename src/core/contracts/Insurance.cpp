#include "core/contracts/Insurance.h"

#include "core/data/RecordWriter.h"
#include "core/data/RowCheck.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"

#include <cmath>
#include <optional>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Rows = u"rs_Bxxx"_s;
const QString RateTable = u"dm_Bxxs"_s;

double numberOf(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

QVariant column(const QVariantMap& row, const QString& name)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

void put(QVariantMap& values, const QString& name, const QVariant& value)
{
    for (auto it = values.begin(); it != values.end();) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            it = values.erase(it);
        else
            ++it;
    }
    values.insert(name, value);
}

bool isBlank(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

const QList<InsuranceKind>& insuranceKinds()
{
    static const QList<InsuranceKind> kinds = {
        {u"Yanglaobx_F"_s, {u"Yanglaobx_G"_s, u"Yanglaobx_S"_s}, {u"Yanglao_G"_s, u"Yanglao_S"_s}},
        {u"Gongshangbx_F"_s, {u"Gongshangbx"_s}, {u"Gongshang"_s}},
        {u"Shengyubx_F"_s, {u"Shengyubx"_s}, {u"Shengyu"_s}},
        {u"Shiyebx_F"_s, {u"Shiyebx"_s}, {u"Shiye"_s}},
        {u"Yiliaobx_F"_s, {u"Yiliaobx_G"_s, u"Yiliaobx_S"_s}, {u"Yiliao_G"_s, u"Yiliao_S"_s}},
        {u"Yiliaojiuzhu_F"_s, {u"Yiliaojiuzhu"_s}, {}},
        {u"Gjj_F"_s, {u"Gjj_G"_s, u"Gjj_S"_s}, {u"Gjj_G"_s, u"Gjj_S"_s}},
    };
    return kinds;
}

const InsuranceKind* insuranceKindOfFlag(const QString& flag)
{
    for (const InsuranceKind& k : insuranceKinds()) {
        if (k.flag.compare(flag, Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}

const QStringList& insuranceRateColumns()
{
    static const QStringList c = {u"Yanglao_G"_s, u"Yanglao_S"_s, u"Yiliao_G"_s,
                                  u"Yiliao_S"_s,  u"Gjj_G"_s,     u"Gjj_S"_s,
                                  u"Gongshang"_s, u"Shiye"_s,     u"Shengyu"_s};
    return c;
}

QString insuranceRateLabel(const QString& rateColumn)
{
    static const QMap<QString, QString> labels = {
        {u"yanglao_g"_s, u"养老保险公司支付比例"_s}, {u"yanglao_s"_s, u"养老保险个人支付比例"_s},
        {u"yiliao_g"_s, u"医疗保险公司支付比例"_s},  {u"yiliao_s"_s, u"医疗保险个人支付比例"_s},
        {u"gjj_g"_s, u"公积金公司支付比例"_s},       {u"gjj_s"_s, u"公积金个人支付比例"_s},
        {u"gongshang"_s, u"工伤保险支付比例"_s},     {u"shiye"_s, u"失业保险支付比例"_s},
        {u"shengyu"_s, u"生育保险支付比例"_s}};
    return labels.value(rateColumn.toLower(), rateColumn);
}

QString plainNumberText(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return u"0"_s;
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'e'))
        return text;
    // Very large or very small: the same 15 digits, written out without an exponent.
    const int exponent = int(std::floor(std::log10(std::fabs(value))));
    text = QString::number(value, 'f', qMax(0, 14 - exponent));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

QString insuranceAmountText(const QString& baseText, double ratePercent)
{
    return plainNumberText(numberOf(baseText) * ratePercent / 100.0);
}

void recalculateAll(InsuranceAmounts& amounts, const QString& baseText, const InsuranceRates& rates)
{
    for (const InsuranceKind& k : insuranceKinds()) {
        for (int i = 0; i < k.rates.size(); ++i)
            amounts[k.amounts.at(i)] = insuranceAmountText(baseText, rates.value(k.rates.at(i)));
    }
}

void applyTick(InsuranceAmounts& amounts, const QString& flag, bool ticked, const QString& baseText,
               const InsuranceRates& rates)
{
    const InsuranceKind* k = insuranceKindOfFlag(flag);
    if (!k || !k->calculated())
        return;
    for (int i = 0; i < k->amounts.size(); ++i)
        amounts[k->amounts.at(i)] =
            ticked ? insuranceAmountText(baseText, rates.value(k->rates.at(i))) : u"0"_s;
}

bool readInsuranceRates(Database& db, InsuranceRates* rates, QString* error)
{
    rates->clear();
    for (const QString& c : insuranceRateColumns())
        rates->insert(c, 0.0);
    Dataset ds(db);
    // The first row, the one the rate dialog writes.
    ds.setSql(u"select * from dm_Bxxs order by RowKey"_s);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    if (ds.next()) {
        for (const QString& c : insuranceRateColumns())
            rates->insert(c, ds.value(c).toDouble());
    }
    return true;
}

SaveResult saveInsuranceRates(Database& db, const QMap<QString, QString>& texts,
                              const InsuranceRates& loaded)
{
    QVariantMap values;
    for (const QString& c : insuranceRateColumns()) {
        const QString text = texts.value(c).trimmed();
        bool ok = true;
        const double d = text.isEmpty() ? 0.0 : text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return SaveResult::failed(u"“%1”必须是数字！"_s.arg(insuranceRateLabel(c)));
        values.insert(c, d);
    }
    QString error;
    Transaction t(db);
    if (!t.started())
        return SaveResult::failed(t.error());
    // The first row is the one everybody reads; the table may be empty after an initialisation.
    const std::optional<QVariant> first =
        db.scalar(u"select min(RowKey) from dm_Bxxs"_s, {}, &error);
    if (!error.isEmpty())
        return SaveResult::failed(error);
    QVariant key = first.value_or(QVariant());
    // The rates as read for the dialog, compared as the dialog shows them (no value reads 0), so
    // another administrator's change in between is asked about instead of written over.
    if (!loaded.isEmpty()) {
        InsuranceRates now;
        if (!readInsuranceRates(db, &now, &error))
            return SaveResult::failed(error);
        RowCheck check;
        check.state = RowCheck::State::Unchanged;
        for (const QString& c : insuranceRateColumns()) {
            check.stored.insert(c, now.value(c));
            if (now.value(c) != loaded.value(c))
                check.changes.append({c, now.value(c), loaded.value(c)});
        }
        if (!check.changes.isEmpty()) {
            check.state = RowCheck::State::Changed;
            return SaveResult::refused(key, check);
        }
    }
    const bool ok = key.isNull() || !key.isValid()
                        ? RecordWriter::insert(db, RateTable, values, &key, &error)
                        : RecordWriter::update(db, RateTable, key, values, &error);
    if (!ok || !t.commit(&error))
        return SaveResult::failed(error);
    return SaveResult::saved(key);
}

SaveResult saveInsurance(Database& db, const QVariant& key, QVariantMap values,
                         const QVariantMap& loaded)
{
    if (isBlank(column(values, u"Jfjs"_s)))
        put(values, u"Jfjs"_s, 0.0);
    for (const InsuranceKind& k : insuranceKinds()) {
        const bool paid = column(values, k.flag).toBool();
        put(values, k.flag, paid);
        for (const QString& a : k.amounts) {
            const QVariant typed = column(values, a);
            put(values, a, !paid || isBlank(typed) ? QVariant(0.0) : typed);
        }
    }
    return saveRow(db, Rows, key, values, loaded);
}

} // namespace hrm
