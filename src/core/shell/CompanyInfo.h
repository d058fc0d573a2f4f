#pragma once

#include <QString>

namespace hrm {

class Database;

// The organisation that uses the program, as kept in xt_Sydw. The main window loads it once;
// the reminder print puts the name in its page footer.
struct TCompanyInfo
{
    QString Gsmc; // name
    QString Lxdh; // telephone
    QString Czhm; // fax
    QString Yzbm; // post code
    QString Email;
    QString URL;
    QString Lxdz; // address
};

// The process-wide record.
TCompanyInfo& companyInfo();

// Fills companyInfo() from the first row of xt_Sydw; an empty table empties it. False with the
// engine's text when the table cannot be read (the record is then left as it was).
bool loadCompanyInfo(Database& db, QString* error = nullptr);

} // namespace hrm
