#pragma once

#include "core/data/BrowserStatement.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace hrm {

class Database;

// Pieces the statistics statements are made of. Column names come from the reports' code only;
// dates and numbers are bound.
namespace stats {

// "(BmID=3 or BmID=7)" for a department and everything below it, read from the tree now; an
// empty text for all departments (0).
std::optional<QString> departmentCondition(Database& db, int departmentId, QString* error);

// The non-empty conditions joined by "and"; empty when there are none.
QString conditions(const QStringList& terms);
// " where ..." of conditions(), or nothing.
QString wherePart(const QStringList& terms);

// The band of a date column at the reference date: 0 for no date, 6 for a date after `day`,
// 1 for a date after bounds[0], 2 after bounds[1], 3 after bounds[2], 4 after bounds[3], else 5.
// Bound as _SRef and _SB1.._SB4.
SqlStatement bandExpression(const QString& column, const QDate& day, const QList<QDate>& bounds);

// "select <column> as d, count(*) as n from <table> where ... group by <column>": the rows
// counted by the distinct values of one column. Over the column's narrow index the engine reads
// no wide row, and what a report then computes of a value (a date's month, an age band) it
// computes once a value rather than once an employee.
QString valueCounts(const QString& column, const QString& table, const QStringList& terms);

// Month buckets of a date column within a year bound as _SY0 (1 January) and _SY1 (the next
// 1 January): 0 for no date or one before the year, 1..12 for its month, 13 after the year.
QString yearBucket(const QString& column);

} // namespace stats
} // namespace hrm
