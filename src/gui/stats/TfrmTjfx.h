#pragma once

#include "core/stats/Statistics.h"

#include <QDialog>

#include <optional>

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QTreeWidget;

namespace hrm {

// "人事统计分析": the list of reports on the left; on the right the report's table over its
// chart, under a filter bar (department subtree, whom to count, the date, year or first month).
// A click on a bar, a slice, a point or a table cell opens a list of exactly the employees the
// cell counts. Every number comes from core (core/stats).
class TfrmTjfx : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTjfx(QWidget* parent = nullptr);

    // The reports of the list, in its order: the structure by each dimension, then joins and
    // leavers, then what falls due.
    enum class Report { Structure, Turnover, Due };
    struct Choice
    {
        Report report = Report::Structure;
        stats::Dimension dimension = stats::Dimension::Department;
    };
    void choose(const Choice& choice); // selects the report's entry and shows it
    Choice current() const { return m_choice; }

    // Runs the current report with the filter bar's values; false (the message shown, the table
    // empty) on a database error.
    bool refresh();

    QTableView* grid() const { return m_grid; }
    QStandardItemModel* model() const { return m_model; }
    QChartView* chartView() const { return m_chartView; }
    QString title() const; // "人员结构（学历）", the export's and the print's title

    // The employees the cell at (row, column) of the table counts, with a caption for their
    // list; std::nullopt when the cell counts no employees one by one (a total, a head count).
    struct Drill
    {
        stats::DrillTarget target;
        QString caption;
    };
    std::optional<Drill> drillFor(int row, int column, QString* why = nullptr) const;
    // Opens the cell's employees (modal): serving ones in the employee list narrowed to them,
    // where they can be edited; a cell that counts employees who have left in a read-only list.
    void drillDown(int row, int column);

    void exportTable(); // "导出"
    void print();       // "打印"

    // The filter bar.
    QComboBox* departmentBox() const { return m_department; }
    QComboBox* populationBox() const { return m_population; }
    QDateEdit* dateEdit() const { return m_date; }
    QSpinBox* yearBox() const { return m_year; }
    QDateEdit* monthEdit() const { return m_month; }

private:
    void buildUi();
    void fillDepartments();
    void updateFilterBar();
    int departmentId() const;
    void showTable(const stats::ReportTable& table, bool numbersFromColumn1 = true);
    void showStructureChart();
    void showTurnoverChart();
    void showDueChart();

    Choice m_choice;
    stats::StructureOptions m_structureOptions;
    stats::StructureReport m_structure;
    stats::TurnoverReport m_turnover;
    stats::DueReport m_due;
    int m_turnoverYear = 0;
    int m_turnoverDepartment = 0;
    QDate m_dueFrom;
    int m_dueDepartment = 0;

    QTreeWidget* m_reports = nullptr;
    QComboBox* m_department = nullptr;
    QComboBox* m_population = nullptr;
    QLabel* m_populationLabel = nullptr;
    QDateEdit* m_date = nullptr;
    QLabel* m_dateLabel = nullptr;
    QSpinBox* m_year = nullptr;
    QLabel* m_yearLabel = nullptr;
    QDateEdit* m_month = nullptr;
    QLabel* m_monthLabel = nullptr;
    QTableView* m_grid = nullptr;
    QStandardItemModel* m_model = nullptr;
    QChartView* m_chartView = nullptr;
    bool m_filling = false;
};

} // namespace hrm
