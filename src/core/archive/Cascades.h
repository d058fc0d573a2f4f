#pragma once

#include "core/data/EmployeeHandOver.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace hrm {

class Dataset;

// The nine identifying fields whose copies every employee-linked row carries.
using TManBaseInfo = EmployeeHandOver;

// The tables each operation works on, in the order its statements run. The lists differ on
// purpose: training rows keep the old number and never leave, attendance rows carry no has-left
// mark, and only renumbering touches the master tables.
namespace cascade {
const QStringList& propagationTables(); // 21 tables
const QStringList& renumberTables();    // 21 tables, rs_Ygxx and rs_Lzyg first
const QStringList& purgeTables();       // 19 tables
const QStringList& hasLeftTables();     // 17 tables
} // namespace cascade

// Each operation runs its statements one after another on `query` (the caller's dataset, whose
// text and parameters it replaces) inside one transaction of the query's database: all of them
// take effect or none does. Transactions nest, so a caller may wrap several operations in its
// own. On failure `error` receives the database's text and the later statements are not run.

// Copies all nine fields of `info` into every row of the propagation tables that carries
// `oldYggh`. The new number is written trimmed of blanks, as the master row holds it.
bool propagateManBaseInfo(Dataset& query, const TManBaseInfo& info, const QString& oldYggh,
                          QString* error = nullptr);

// The employee editor's step after saving: runs the propagation, with the loaded number as the
// old one, only when one of the nine fields differs from what was loaded. `ran` tells whether it
// did.
bool propagateIfChanged(Dataset& query, const TManBaseInfo& loaded, const TManBaseInfo& current,
                        QString* error = nullptr, bool* ran = nullptr);

// Replaces the employee number `oldYggh` by `newYggh` in the master tables and the linked ones.
bool renumberEmployee(Dataset& query, const QString& oldYggh, const QString& newYggh,
                      QString* error = nullptr);

// Deletes every linked row of the employee. The master row is the caller's to delete first.
bool purgeEmployeeRows(Dataset& query, const QString& yggh, QString* error = nullptr);

// Sets or clears LzFlag on the employee's linked rows.
bool setHasLeftFlag(Dataset& query, bool hasLeft, const QString& yggh, QString* error = nullptr);

} // namespace hrm
