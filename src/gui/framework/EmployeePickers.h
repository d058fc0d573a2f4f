#pragma once

#include "core/data/EmployeeHandOver.h"
#include "gui/framework/RecordBrowser.h"

#include <optional>

namespace hrm {

// The find entries of the serving-employee lists: the 33 columns of the master record.
QList<FindField> employeeFindFields();

// "员工信息列表": picks a serving employee for an editor. Hands over all nine values.
class TfrmYgxxList : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmYgxxList(QWidget* parent = nullptr);
    static BrowserConfig config();

    // The chosen employee; valid after the picker closed with OK.
    EmployeeHandOver handOver() const { return EmployeeHandOver::fromRow(chosenRow(), true); }
    // Shows the picker modally; the employee when one was chosen.
    static std::optional<EmployeeHandOver> pick(QWidget* parent);
};

// "离职员工信息列表": picks an employee who has left (the reinstatement editor). Its settings
// button and find panel do nothing; it hands over six values, without status, education and
// ID number.
class TfrmLzygList : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmLzygList(QWidget* parent = nullptr);
    static BrowserConfig config();

    EmployeeHandOver handOver() const { return EmployeeHandOver::fromRow(chosenRow(), false); }
    static std::optional<EmployeeHandOver> pick(QWidget* parent);
};

} // namespace hrm
