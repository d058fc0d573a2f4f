#pragma once

#include "print/FlowDocument.h"
#include "print/ListDocument.h"

#include <QStringList>
#include <QVariant>

#include <memory>

namespace hrm {
class Database;
}

namespace hrm::print {

// One employee's master row: in the serving employees (rs_Ygxx) or those who have left
// (rs_Lzyg).
struct EmployeeRef
{
    QString table;
    QVariant key;
};

// The employees with the given numbers, serving ones first, then those who have left; a number
// no one has is an error naming it. A number two rows share gives both.
bool findEmployees(Database& db, const QStringList& numbers, QList<EmployeeRef>* found,
                   QString* error);

// Each employee's file, starting on a page of its own: the organisation, the photo at the top
// right, every master field that holds a value under its caption (the custom fields under the
// captions the office gave them), then family, work and study history, rewards and
// punishments, certificates, contracts and insurance as ruled tables.
std::unique_ptr<FlowDocument> employeeFile(Database& db, const QList<EmployeeRef>& employees,
                                           QString* error);

// The employee list as printed: the serving employees (or, with `left`, those who have left),
// optionally of one department and the departments below it (by name).
struct RosterFilter
{
    QString department;
    bool left = false;
};
std::unique_ptr<ListDocument> roster(Database& db, const RosterFilter& filter, QString* error);

} // namespace hrm::print
