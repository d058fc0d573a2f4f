#pragma once

#include "core/data/SaveResult.h"
#include "core/platform/Clock.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace hrm {

class Database;

// An employee who leaves is moved, not deleted: the master row goes from rs_Ygxx to rs_Lzyg and
// every linked row is flagged and renumbered to the departure number, "L" + yyyymmdd of the day
// the resignation is saved + "_" + the old number. A reinstatement moves the employee back under
// the old number. Each runs its record and every statement after it in one transaction, so an
// employee is never left half-moved.

// "L20240315_00012" for 00012 on 15 March 2024.
QString departureNumber(const QString& yggh, const QDateTime& moment);
// The number before leaving: the departure number without its ten-character prefix; empty when
// the text is not a departure number.
QString numberBeforeLeaving(const QString& departureNumber);

// How a resignation or a reinstatement ended.
struct PersonnelMove
{
    SaveResult result; // the record written, or why nothing changed
    QString number;    // a new record: the employee's number now (departure or restored)
    bool ok() const { return result.state == SaveResult::State::Saved; }
};

// Saves a resignation record (rs_Lzxx). `values` are the record's columns: Yggh, the serving
// employee's number; Ygxm, Ygxb, BmID, Bmmc, Ygzw; Lzlx as typed (stored trimmed, while the
// employee's status takes it as typed); Lzrq, Lzyy, eNote, Pzr, Pzbm; JcHT and TjBX, whether the
// contracts are terminated and the insurance stopped with it.
//
// A new record (invalid key) is refused when the number is empty, the type blank, the number not
// one serving employee's, or its departure number already held by someone who has left. Else, in
// one transaction: the record under the departure number with LzFlag set, the master row moved
// to rs_Lzyg with the type as its status, the insurance rows' status, the contracts terminated
// (JcHT), the insurance stopped from the month of `moment` (TjBX), the has-left flag set and the
// employee renumbered to the departure number.
//
// The employee's name, sex, department and post in `values` are those the clerk picked: when
// another user changed them since, nothing is written and the message names the change.
//
// An existing record (its key) changes alone; its number stays. `loaded` is the record as the
// editor read it: one another user changed since is not written over (Changed, Deleted).
PersonnelMove saveResignation(Database& db, const QVariant& key, const QVariantMap& values,
                              const QDateTime& moment = Clock::now(),
                              const QVariantMap& loaded = {});

// What a reinstatement does besides the move.
struct ReinstatementOptions
{
    bool restoreContracts = true; // every contract back in force
    bool resumeInsurance = true;  // the insurance's stop month emptied
};

// Saves a reinstatement record (rs_Fzxx). `values` are the record's columns, except that Yggh
// is the departure number of the employee who comes back: Ygxm, Ygxb, BmID, Bmmc, Ygzw; Lzlx
// (trimmed), Lzrq, Lzyy; Fzlx (trimmed), Fzrq, Fzyy; eNote, Pzr, Pzbm.
//
// A new record is refused when the number is empty, the type blank, the number not that of an
// employee who has left, or the old number now held by a serving employee (the message names
// both). Else, in one transaction: the record under the old number, the master row moved back to
// rs_Ygxx with the status "正常出勤", the insurance rows' status, the contracts restored and the
// stop month emptied as `options` say, the has-left flag cleared and the old number restored.
//
// The employee's columns are checked against the employee who left as for a resignation.
//
// An existing record changes alone, checked against `loaded` as for a resignation; its number
// stays.
PersonnelMove saveReinstatement(Database& db, const QVariant& key, const QVariantMap& values,
                                const ReinstatementOptions& options = {},
                                const QVariantMap& loaded = {});

// Deletes an employee who has left (the rs_Lzyg row with the key) and every linked row under
// the row's number, resignation records included, in one transaction.
bool deleteLeftEmployee(Database& db, const QVariant& key, QString* error = nullptr);

// The newest resignation record under a number, every column; false with an empty error when
// there is none.
bool latestResignation(Database& db, const QString& yggh, QVariantMap* row,
                       QString* error = nullptr);

} // namespace hrm
