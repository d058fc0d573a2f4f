#pragma once

#include <QString>
#include <QVariantMap>

class QSqlRecord;

namespace hrm {

// The nine identifying fields of an employee: what a picker returns to the editor that opened
// it, what the employee editor hands to the archive editors it opens, and the copies every
// employee-linked row carries (the cascades keep them in step). The left-employee picker and the
// employee editor's hand-over leave status, education and ID number empty.
struct EmployeeHandOver
{
    QString zgzt; // employment status
    QString yggh; // employee number
    QString ygxm; // name
    QString ygxb; // sex
    int bmId = 0; // department identifier
    QString bmmc; // department name
    QString zw;   // post (Zw), copied into the linked rows' Ygzw
    QString xl;   // education (Xl), copied into the linked rows' Ygxl
    QString sfzh; // resident ID number

    bool isEmpty() const { return yggh.isEmpty(); }
    bool operator==(const EmployeeHandOver&) const = default;

    // From a row of rs_Ygxx or rs_Lzyg (column names without regard to case). `full` takes
    // all nine values, otherwise the six the left-employee picker hands over.
    static EmployeeHandOver fromRow(const QVariantMap& row, bool full = true);
    // All nine from a master row read from the database.
    static EmployeeHandOver fromRecord(const QSqlRecord& row);
};

} // namespace hrm
