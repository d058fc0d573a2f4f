#include "core/shell/CompanyInfo.h"

#include "core/data/RecordWriter.h"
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
        const auto text = [&ds](const QString& column) { return ds.value(column).toString(); };
        info.Gsmc = text(u"Gsmc"_s);
        info.Gsfr = text(u"Gsfr"_s);
        info.Lxdh = text(u"Lxdh"_s);
        info.Czhm = text(u"Czhm"_s);
        info.Yzbm = text(u"Yzbm"_s);
        info.Email = text(u"Email"_s);
        info.URL = text(u"URL"_s);
        info.Lxdz = text(u"Lxdz"_s);
        info.Gsjj = text(u"Gsjj"_s);
        info.rowKey = ds.value(u"RowKey"_s);
    }
    ds.close();
    return info;
}

bool saveCompanyInfo(Database& db, const TCompanyInfo& info, QString* error)
{
    const QVariantMap values = {
        {u"Gsmc"_s, info.Gsmc}, {u"Gsfr"_s, info.Gsfr},   {u"Lxdh"_s, info.Lxdh},
        {u"Czhm"_s, info.Czhm}, {u"Email"_s, info.Email}, {u"URL"_s, info.URL},
        {u"Lxdz"_s, info.Lxdz}, {u"Yzbm"_s, info.Yzbm},   {u"Gsjj"_s, info.Gsjj}};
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
