#include "core/shell/CompanyInfo.h"

#include "core/db/Dataset.h"

namespace hrm {

TCompanyInfo& companyInfo()
{
    static TCompanyInfo info;
    return info;
}

bool loadCompanyInfo(Database& db, QString* error)
{
    Dataset ds(db, QStringLiteral("qrySydw"));
    ds.setSql(QStringLiteral("select * from xt_Sydw"));
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    TCompanyInfo info;
    if (ds.next()) {
        info.Gsmc = ds.value(QStringLiteral("Gsmc")).toString();
        info.Lxdh = ds.value(QStringLiteral("Lxdh")).toString();
        info.Czhm = ds.value(QStringLiteral("Czhm")).toString();
        info.Yzbm = ds.value(QStringLiteral("Yzbm")).toString();
        info.Email = ds.value(QStringLiteral("Email")).toString();
        info.URL = ds.value(QStringLiteral("URL")).toString();
        info.Lxdz = ds.value(QStringLiteral("Lxdz")).toString();
    }
    ds.close();
    companyInfo() = info;
    return true;
}

} // namespace hrm
