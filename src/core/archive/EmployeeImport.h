#pragma once

#include "core/archive/SpreadsheetReader.h"
#include "core/db/Schema.h"
#include "core/platform/Progress.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace hrm {

class Database;

// One row of the import mapping (xt_Sjdr): a column of the target table that a spreadsheet
// column may fill.
struct ImportTarget
{
    QString xh;      // number shown in the first column of the mapping grid
    QString field;   // the column, spelt as the schema spells it
    QString caption; // the column's caption shown to the user (ColName)
};

// How an import ended. `sheetRow` and `column` name the cell a failure is about (0 and empty
// when it is about no cell).
struct ImportOutcome
{
    enum class Status { Imported, Cancelled, Failed };
    Status status = Status::Failed;
    int rows = 0;     // rows appended; 0 unless Imported
    int sheetRow = 0; // the spreadsheet's row number
    QString column;   // the caption of the target column
    QString error;    // the whole message for the user

    bool ok() const { return status == Status::Imported; }
};

// Rows done and rows in all, reported every few hundred rows and at the end; returning false
// cancels the import and nothing of it is kept.

// Appends the rows of a spreadsheet to an employee table (rs_Ygxx) as the mapping table
// allows: the target columns come only from xt_Sjdr and are checked against the table's real
// columns before anything runs. Sheet and header names are only ever compared with, never
// written into, a statement; every value is bound.
//
// One spreadsheet row gives one new row, in order, without checks of required columns or of
// duplicate employee numbers. Values are converted to the columns' types; a value that a date,
// number or boolean column cannot take stops the import with a message naming the row and the
// column, and the whole import runs in one transaction, so a stopped or cancelled import
// leaves the table as it was.
class EmployeeImport
{
public:
    explicit EmployeeImport(Database& db, const QString& table = QStringLiteral("rs_ygxx"));

    // Reads "select * from xt_Sjdr where bgID=:_bgID" for the table, in the order the database
    // returns the rows. Refuses a mapping that names a column the table does not have or one
    // that cannot be filled from a spreadsheet (the row key, a picture), names a column twice,
    // or has more than maxSheetColumns rows. On failure no target is kept.
    bool loadMapping(QString* error = nullptr);
    const QList<ImportTarget>& targets() const { return m_targets; }
    int targetIndex(const QString& fieldOrCaption) const; // without regard to case; -1

    // Reads the first worksheet of a file through and assigns to each target the column whose
    // header equals its caption. Only its layout is kept: run() reads the rows again as it
    // inserts them, so memory does not grow with the rows.
    bool openFile(const QString& fileName, QString* error = nullptr);
    void setSheet(Sheet sheet); // the same with a sheet read elsewhere, rows and all
    const Sheet& sheet() const { return m_sheet; }

    // The header assigned to each target, parallel to targets(); empty for "not set".
    const QStringList& assignment() const { return m_assignment; }
    void assign(int targetIndex, const QString& header);
    void clearAssignment(); // every target "not set"
    void assignByCaption(); // each target the header equal to its caption, if any
    int assignedCount() const;

    // Whether run() also gives the appended rows their department identifiers: a row whose
    // identifier would be 0 gets the lowest identifier of a department of its name in dm_bmxx
    // (read once, before the first row), or keeps 0 when there is none. The rows and their
    // departments are kept together or not at all.
    void setFixDepartments(bool on) { m_fixDepartments = on; }

    // Appends every sheet row. Needs a loaded mapping and a sheet; an assigned header that the
    // sheet does not have stops it before the first row.
    ImportOutcome run(const Progress& progress = {});

    // The department fix-up after an import: every row of `table` with department identifier 0
    // whose department name is not the root's ("所有部门") gets the lowest identifier of a
    // department of that name in dm_bmxx, or keeps 0 when there is none. One statement in one
    // transaction; `updated` receives the number of rows changed.
    static bool fixDepartments(Database& db, const QString& table, int* updated = nullptr,
                               QString* error = nullptr);

private:
    static QString departmentKey(const QString& name);
    static bool departmentIdsByName(Database& db, QHash<QString, int>* ids, QString* error);

    Database& m_db;
    QString m_fileName; // the file openFile() read; empty for a sheet given whole
    QString m_table;
    const TableDef* m_def = nullptr;
    QList<ImportTarget> m_targets;
    Sheet m_sheet;
    QStringList m_assignment;
    bool m_fixDepartments = false;
};

// The value a cell gives a column of the given type, as it is bound: text columns get the
// cell's text, date columns a QDate (from a date cell, or a text "yyyy-mm-dd", "yyyy/m/d",
// "yyyy.m.d", "yyyymmdd" or "yyyy年m月d日", a time after it being ignored), number columns a
// number. An empty cell, and the empty date "0000-00-00", give no value in a date, number or
// boolean column and an empty text in a text column. False, with `problem` saying what the
// column expected, when the cell does not fit.
bool importValue(const SheetCell& cell, ColumnType type, QVariant* value, QString* problem);

} // namespace hrm
