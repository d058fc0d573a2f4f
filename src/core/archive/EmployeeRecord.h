#pragma once

#include "core/archive/Cascades.h"
#include "core/data/SaveResult.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace hrm {

class Database;

// Whole years from a day to `now` as the employee editor shows them beside a date: the days
// from the date's midnight to now, a started day counting whole, divided by 365 without the
// remainder. -1 for an invalid date.
int yearsSince(const QDate& date, const QDateTime& now);

// Whether a serving employee (rs_Ygxx) has the number; employees who have left do not count.
bool servingNumberExists(Database& db, const QString& yggh, bool* exists, QString* error = nullptr);

// How saving an employee ended.
struct EmployeeSaveOutcome
{
    enum class Status { Saved, NumberTaken, Failed, Collided };
    Status status = Status::Failed;
    QVariant key;            // the row key of the saved row
    bool propagated = false; // the nine identifying fields were carried into the linked rows
    QString error;           // the database's text when Failed
    SaveResult collision;    // Collided: the row changed (Changed) or went (Deleted) since loaded
    QVariantMap row;         // Saved: the row as written, for the next save to compare with

    bool ok() const { return status == Status::Saved; }
};

// Writes a master row of rs_Ygxx: appends it when `key` is invalid, else changes the row with
// the key. `values` hold the columns by name; Yggh is written trimmed.
//
// `loaded` is the row as the editor read it (empty for a new row). A changed row that no longer
// holds `loaded` in the columns written is refused with Collided (checkBeforeSave). A new row, or
// a changed row whose number differs from the loaded one, is refused with NumberTaken when a
// serving employee already has the number. For a changed row whose nine identifying fields
// differ from `loaded`, the change is carried into every employee-linked row with the loaded
// number as the old one. The checks, the write and the propagation run in one transaction
// under the database's write lock: two programs cannot both save one number, and a failed
// propagation leaves the master row as it was.
EmployeeSaveOutcome saveEmployee(Database& db, const QVariant& key, QVariantMap values,
                                 const QVariantMap& loaded);

// Deletes the serving employee with the row key and purges the employee's linked rows by the
// deleted row's number, in one transaction.
bool deleteEmployee(Database& db, const QVariant& key, QString* error = nullptr);

} // namespace hrm
