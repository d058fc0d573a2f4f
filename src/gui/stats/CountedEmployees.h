#pragma once

#include "core/stats/Statistics.h"
#include "gui/framework/RecordBrowser.h"

namespace hrm {

// The employees a statistics cell counts, serving, left or both, as a read-only list: the
// shared browser without add, change or delete, over the rows the drill-down's condition holds
// on. Serving employees alone open in the employee list itself, where they can be edited.
class CountedEmployees : public RecordBrowser
{
    Q_OBJECT
public:
    CountedEmployees(const stats::DrillTarget& target, const QString& caption,
                     QWidget* parent = nullptr);

    static BrowserConfig config(const stats::DrillTarget& target, const QString& caption);

    // A list to read: its delete button is hidden, and a call deletes nothing either.
    void deleteRecord() override {}
};

} // namespace hrm
