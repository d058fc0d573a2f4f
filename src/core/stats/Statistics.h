#pragma once

#include "core/data/BrowserStatement.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace hrm {

class Database;

// The personnel statistics: staff structure, joins and leavers by month, and what falls due in
// the next twelve months. Each report is one grouped statement; what C++ adds up afterwards is
// the handful of grouped rows (subtree totals, running headcounts), never employee rows. The
// window and hrmctl show the tables these functions give.
namespace stats {

// Whom the structure counts: serving employees (rs_Ygxx), those who have left (rs_Lzyg), or
// both.
enum class Population { Serving, Left, Both };

enum class Dimension {
    Department,
    Sex,
    Age,
    Education,
    Title,
    Political,
    Nationality,
    Marital,
    Seniority,
    EmploymentForm
};

struct DimensionDef
{
    Dimension dimension;
    QString key;     // what hrmctl's --by takes: the column, or "age", "seniority"
    QString caption; // the window's list: "部门", "年龄段"
};
const QList<DimensionDef>& dimensions();
std::optional<Dimension> dimensionFromKey(const QString& key); // without regard to case

// A report as rows of text: a header, one row per category or month, and the total line
// ("合计"). hrmctl prints it tab-separated; the window shows it as it is.
struct ReportTable
{
    QStringList header;
    QList<QStringList> rows; // the categories or months
    QStringList total;
    QString toTsv() const; // header, rows and total, a line each, cells separated by tabs
};

// A share as a percentage with one decimal, rounded half up: "12.5%"; "0.0%" of nothing.
QString percentText(qint64 part, qint64 whole);

inline QString emptyText()
{
    return QStringLiteral("（未填）");
}
// A birth or joining date after the reference date: no age at that date.
inline QString laterText()
{
    return QStringLiteral("（晚于统计日）");
}

// ---- Staff structure

struct StructureOptions
{
    Dimension by = Dimension::Department;
    QDate date;           // the reference date of ages and seniority
    int departmentId = 0; // the subtree counted; 0: all departments
    Population population = Population::Serving;
};

struct StructureRow
{
    QString label;   // the category; a department's name
    QVariant key;    // what the drill-down selects: the value, band number or department id
    int count = 0;   // employees in the category (a department: in the department itself)
    int subtree = 0; // a department with everything below it; otherwise equal to count
    int depth = 0;   // a department's depth under the counted subtree's top
    QString path;    // a department's names from the top down, "总公司/财务部"
};

struct StructureReport
{
    QList<StructureRow> rows;
    int total = 0;
    // `withSubtree` adds the column "含下级" (departments).
    ReportTable table(bool withSubtree = false) const;
};

bool structureReport(Database& db, const StructureOptions& options, StructureReport* report,
                     QString* error);
// The grouped statement the report runs, alone (benchmarks compare against it).
std::optional<SqlStatement> structureStatement(Database& db, const StructureOptions& options,
                                               QString* error);

// ---- Joins and leavers

struct TurnoverRow
{
    QString month; // "2024-03"; "合计" for the year
    int start = 0;
    int joined = 0; // joining date in the month, serving or left since
    int left = 0;   // resignation records with their leaving date in the month
    int transferred = 0;
    int end = 0;
    QString rateText() const; // left ÷ the average of start and end
};

struct TurnoverReport
{
    QList<TurnoverRow> months; // twelve
    TurnoverRow total;
    ReportTable table() const;
};

// The headcount at a day counts everyone who had joined by then, less the leaving dates and
// plus the reinstatements before it; an empty date counts as long ago.
bool turnoverReport(Database& db, int year, int departmentId, TurnoverReport* report,
                    QString* error);
std::optional<SqlStatement> turnoverStatement(Database& db, int year, int departmentId,
                                              QString* error);

// ---- What falls due

enum class DueKind { Contracts = 0, Confirmations, Certificates, Birthdays, Seniority };
inline constexpr int dueKindCount = 5;
using DueCounts = std::array<int, dueKindCount>;

struct DueRow
{
    QString month; // "2024-03"
    DueCounts counts{};
};

struct DueReport
{
    QList<DueRow> months; // twelve, from the first month on
    DueCounts total{};
    ReportTable table() const;
};

// The reminder list's rules counted by month: contracts and certificates of serving employees
// that end, confirmations (Zzrq), birthdays, and joining anniversaries of a later year.
bool dueReport(Database& db, const QDate& firstMonth, int departmentId, DueReport* report,
               QString* error);
std::optional<SqlStatement> dueStatement(Database& db, const QDate& firstMonth, int departmentId,
                                         QString* error);

// ---- Drill-down: the employees a cell counts

// A condition on employee rows and the rows it holds on: rs_Ygxx for serving employees, rs_Lzyg
// for those who have left, or both. The two tables share their layout, so one condition serves
// either.
struct DrillTarget
{
    SqlStatement condition;
    Population population = Population::Serving;
};

// The employee rows of a population as one list's select part, every column but the photo;
// both tables as one derived table "t" for Population::Both.
QString employeeRowsSelect(Population population);

// `subtree`: a department row with everything below it (its `subtree` count).
std::optional<DrillTarget> structureDrill(Database& db, const StructureOptions& options,
                                          const StructureRow& row, QString* error,
                                          bool subtree = false);
// `column`: 1 joined, 2 left, 3 transferred, employees serving now or not; the others give
// nullopt.
std::optional<DrillTarget> turnoverDrill(Database& db, int year, int month, int departmentId,
                                         int column, QString* error);
// Always serving employees: what falls due is counted of them only.
std::optional<DrillTarget> dueDrill(Database& db, const QDate& firstMonth, int monthIndex,
                                    DueKind kind, int departmentId, QString* error);

// A department's identifier by its name; an error when no department or several have it.
std::optional<int> departmentByName(Database& db, const QString& name, QString* error);

} // namespace stats
} // namespace hrm
