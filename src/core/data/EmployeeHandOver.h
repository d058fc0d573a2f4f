#pragma once

#include <QString>
#include <QVariantMap>

namespace hrm {

// The employee values a picker returns to the editor that opened it, and the values the
// employee editor hands to the archive editors it opens. The left-employee picker and the
// employee editor leave status, education and ID number empty.
struct EmployeeHandOver
{
    QString zgzt; // employment status
    QString yggh; // employee number
    QString ygxm; // name
    QString ygxb; // sex
    int bmId = 0; // department identifier
    QString bmmc; // department name
    QString zw;   // post
    QString xl;   // education
    QString sfzh; // resident ID number

    bool isEmpty() const { return yggh.isEmpty(); }

    // From a row of rs_Ygxx or rs_Lzyg (column names without regard to case). `full` takes
    // all nine values, otherwise the six the left-employee picker hands over.
    static EmployeeHandOver fromRow(const QVariantMap& row, bool full = true);
};

} // namespace hrm
