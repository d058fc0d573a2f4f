#pragma once

#include "core/data/SaveResult.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace hrm {

class Database;

// The organisation that uses the program, as kept in the first row of xt_Sydw. The main window
// loads it once; the details window edits it; printed pages put the name in their footer.
struct TCompanyInfo
{
    QString Gsmc; // name
    QString Gsfr; // legal representative
    QString Lxdh; // telephone
    QString Czhm; // fax
    QString Yzbm; // post code
    QString Email;
    QString URL;
    QString Lxdz;    // address
    QString Gsjj;    // introduction
    QVariant rowKey; // of the row read; null when the table has none yet
};

// The process-wide record.
TCompanyInfo& companyInfo();

// The details as stored now: the first row of xt_Sydw, empty when there is none; nullopt with
// the engine's text when the table cannot be read.
std::optional<TCompanyInfo> readCompanyInfo(Database& db, QString* error = nullptr);

// Writes the details to the row they were read from, or adds the first row.
bool saveCompanyInfo(Database& db, const TCompanyInfo& info, QString* error = nullptr);

// The details window's save: `info` over the row `loaded` was read from, in one transaction
// that first checks the row still holds `loaded` (checkBeforeSave); adds the first row when
// `loaded` came from an empty table.
SaveResult changeCompanyInfo(Database& db, const TCompanyInfo& info, const TCompanyInfo& loaded);

// The details as columns of xt_Sydw, and back from a row read whole.
QVariantMap companyInfoValues(const TCompanyInfo& info);
TCompanyInfo companyInfoFromRow(const QVariantMap& row);

// Fills companyInfo() from the stored details. False with the engine's text when the table
// cannot be read (the record is then left as it was).
bool loadCompanyInfo(Database& db, QString* error = nullptr);

} // namespace hrm
