#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace hrm {

class Database;

// A record about an employee (a resignation, a reinstatement, a transfer) copies columns of the
// employee's master row when the clerk picks them. Before a step that moves or changes that
// employee, the master row must still hold what was copied: otherwise the clerk decided on
// what another user has changed since.
struct CopiedColumn
{
    QString record;  // the record's column
    QString master;  // the master row's column it was copied from
    QString caption; // as the clerk reads it
};

// The name, sex, department and post, as the employee blocks of the records copy them.
const QList<CopiedColumn>& copiedEmployeeColumns();

// Inside the step's transaction: compares the master row of `masterTable` (rs_Ygxx or rs_Lzyg)
// with number `yggh` with the `columns` that `record` holds (a column the record lacks, as from
// hrmctl, is not compared). Gives true with `refusal` empty when nothing changed, or when no row
// has the number (the step's own checks say so); with `refusal` naming what changed (caption,
// stored and copied value) otherwise. False with `error` when the database failed.
bool checkPickedEmployee(Database& db, const QString& masterTable, const QString& yggh,
                         const QVariantMap& record, const QList<CopiedColumn>& columns,
                         QString* refusal, QString* error);

} // namespace hrm
