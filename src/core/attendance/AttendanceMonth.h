#pragma once

#include "core/platform/Progress.h"

#include <QString>

namespace hrm {

class Database;

// How a step on an attendance month ended. Refused: the step's own checks stopped it (the
// month exists, is locked, a record names no item, a formula is wrong) and nothing changed.
// Failed: the database failed and nothing changed either; `message` holds the system's text
// and `detail` the database's.
struct MonthResult
{
    enum class Status { Done, Refused, Failed };
    Status status = Status::Failed;
    QString message; // Done: the completion message, empty where the step shows none
    QString detail;
    int rows = 0;    // rows created (month creation), records summed (summing)
    int skipped = 0; // summing: records whose employee has no row in the month and has left

    bool ok() const { return status == Status::Done; }
};

inline constexpr const char* CalculatedItemType = "自动计算项目";
inline constexpr const char* RecordedItemType = "平时录入项目";

// The message of a locked month, shown when summing, calculation or zeroing is refused.
QString lockedMonthText();

// The refusal of summing, calculation or zeroing a month that has no month row: its summary
// rows would belong to no month that the months window can list, lock or delete.
QString missingMonthText(const QString& month);

// Whether the month is locked: its month row says so or one of its summary rows carries Sd.
bool isMonthLocked(Database& db, const QString& month, bool* locked, QString* error = nullptr);
bool monthExists(Database& db, const QString& month, bool* exists, QString* error = nullptr);

// Creates the month: one summary row for every serving employee, in one statement, and the
// month row "正常". A month that exists is refused; without serving employees nothing is
// created (Done with rows 0). All of it or nothing.
MonthResult createMonth(Database& db, const QString& month);

// Deletes the month's summary rows and its month row, locked or not; its records stay.
MonthResult deleteMonth(Database& db, const QString& month);

// Locks or unlocks the month: its summary rows' Sd and its month row's Sfsd and Sdzt.
MonthResult setMonthLocked(Database& db, const QString& month, bool locked);

// Sets Kq1..Kq60 of every summary row of the month to 0. Refused when the month does not exist
// or is locked (as are summing and calculation), checked in the step's own transaction.
MonthResult zeroMonth(Database& db, const QString& month);

// Zeroes the month and adds up its attendance records per employee and item into the items'
// columns: one aggregate over the month's records, written in one update. Refused, changing
// nothing, when the month is locked or a record names no item. A record whose employee has no
// row in the month: a serving employee gets the row as month creation would make it; otherwise
// the record is left out and counted in `skipped`. `progress` hears of each step done.
MonthResult sumMonth(Database& db, const QString& month, const Progress& progress = {});

// Evaluates the calculated items' formulas for every summary row of the month, in item number
// order; a formula sees the values of the items before it as just calculated and those after
// it as they were. A wrong formula or an empty one refuses the whole step naming the item; a row
// the formula cannot be evaluated on (a division by zero, the square root of a negative number,
// a result out of range) refuses it naming the item and the employee.
MonthResult calculateMonth(Database& db, const QString& month);

} // namespace hrm
