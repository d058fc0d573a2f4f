#pragma once

#include "core/platform/Progress.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <functional>

namespace hrm {

class Database;

// What to generate. The same options on the same kind of database give the same rows.
struct DemoOptions
{
    int employees = 100; // in all; about one in fifty of them has left
    quint64 seed = 1;
    // The day the data is made for (ages, seniority, certificates and contracts that expire
    // this month, attendance of the last three months); invalid means today.
    QDate today;
    // Region file for the ID numbers' division codes; empty means the program folder's
    // database/regioncode.dat. Without a usable file a small built-in list serves.
    QString regionFile;
};

struct DemoResult
{
    enum class Status {
        Done,
        HasEmployees, // the database holds employees already; nothing was written
        Failed        // `error` holds the engine's text; nothing was written
    };
    Status status = Status::Failed;
    QString error;
    int employees = 0; // generated in all, those who have left included
    int left = 0;      // of them, moved to rs_Lzyg with a departure number
    int departments = 0;
    qint64 linkedRows = 0;             // rows of the employee-linked tables
    QMap<QString, qint64> rowsByTable; // every table written, with its row count
    qint64 existingEmployees = 0;      // with HasEmployees: rows of rs_Ygxx and rs_Lzyg
    bool ok() const { return status == Status::Done; }
};

// Called now and then with the number of employees written so far and the total.

// Fills a database made by this program, which must hold no employee yet, with a department
// tree and employees who look real: Chinese names, valid ID numbers whose birth date and sex
// agree with the row, dictionary values, derived age and seniority, and their family, work and
// study history, certificates, contracts, insurance and attendance records, about ten linked
// rows per employee, each carrying its employee's link columns. A few employees have left as
// a resignation leaves them: master row in rs_Lzyg under the departure number, linked rows
// renumbered and flagged. Everything is written in one transaction with statements prepared
// once, so a hundred thousand employees take well under a few minutes on SQLite.
DemoResult generateDemoData(Database& db, const DemoOptions& options,
                            const Progress& progress = {});

} // namespace hrm
