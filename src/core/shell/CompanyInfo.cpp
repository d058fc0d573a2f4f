#include "core/shell/CompanyInfo.h"

#include "core/data/RecordWriter.h"
#include "core/data/RowValues.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

TCompanyInfo& companyInfo()
{
    static TCompanyInfo info;
    return info;
}

std::optional<TCompanyInfo> readCompanyInfo(Database& db, QString* error)
{
    Dataset ds(db, u"qrySydw"_s);
    ds.setSql(u"select * from xt_Sydw"_s);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return std::nullopt;
    }
    TCompanyInfo info;
    // The program uses the first row only.
    if (ds.next()) {
        QVariantMap row{{u"RowKey"_s, ds.value(u"RowKey"_s)}};
        for (const QString& column : companyInfoValues({}).keys())
            row.insert(column, ds.value(column));
        info = companyInfoFromRow(row);
    }
    ds.close();
    return info;
}

QVariantMap companyInfoValues(const TCompanyInfo& info)
{
    return {{u"Gsmc"_s, info.Gsmc}, {u"Gsfr"_s, info.Gsfr},   {u"Lxdh"_s, info.Lxdh},
            {u"Czhm"_s, info.Czhm}, {u"Email"_s, info.Email}, {u"URL"_s, info.URL},
            {u"Lxdz"_s, info.Lxdz}, {u"Yzbm"_s, info.Yzbm},   {u"Gsjj"_s, info.Gsjj}};
}

TCompanyInfo companyInfoFromRow(const QVariantMap& row)
{
    const auto text = [&row](const QString& column) { return rowValue(row, column).toString(); };
    TCompanyInfo info;
    info.Gsmc = text(u"Gsmc"_s);
    info.Gsfr = text(u"Gsfr"_s);
    info.Lxdh = text(u"Lxdh"_s);
    info.Czhm = text(u"Czhm"_s);
    info.Yzbm = text(u"Yzbm"_s);
    info.Email = text(u"Email"_s);
    info.URL = text(u"URL"_s);
    info.Lxdz = text(u"Lxdz"_s);
    info.Gsjj = text(u"Gsjj"_s);
    info.rowKey = rowValue(row, u"RowKey"_s);
    return info;
}

SaveResult changeCompanyInfo(Database& db, const TCompanyInfo& info, const TCompanyInfo& loaded)
{
    TCompanyInfo written = info;
    written.rowKey = loaded.rowKey;
    Transaction t(db);
    if (!t.started())
        return SaveResult::failed(t.error());
    if (auto refused = checkBeforeSave(db, u"xt_Sydw"_s, loaded.rowKey, companyInfoValues(loaded),
                                       companyInfoValues(info)))
        return *refused;
    QString error;
    if (!saveCompanyInfo(db, written, &error))
        return SaveResult::failed(error);
    const std::optional<TCompanyInfo> now = readCompanyInfo(db, &error);
    if (!now || !t.commit(&error))
        return SaveResult::failed(error.isEmpty() ? t.error() : error);
    SaveResult result = SaveResult::saved(now->rowKey);
    result.row = companyInfoValues(*now);
    result.row.insert(u"RowKey"_s, now->rowKey);
    return result;
}

bool saveCompanyInfo(Database& db, const TCompanyInfo& info, QString* error)
{
    const QVariantMap values = companyInfoValues(info);
    return info.rowKey.isNull()
               ? RecordWriter::insert(db, u"xt_Sydw"_s, values, nullptr, error)
               : RecordWriter::update(db, u"xt_Sydw"_s, info.rowKey, values, error);
}

bool loadCompanyInfo(Database& db, QString* error)
{
    const std::optional<TCompanyInfo> info = readCompanyInfo(db, error);
    if (!info)
        return false;
    companyInfo() = *info;
    return true;
}

} // namespace hrm
