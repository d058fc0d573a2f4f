#include "gui/stats/TfrmTjfx.h"

#include "core/data/DepartmentTree.h"
#include "core/db/TdmHRM.h"
#include "core/platform/Clock.h"
#include "gui/archive/TfrmYgxx.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/PrintPreview.h"
#include "gui/framework/TfrmExport.h"
#include "gui/stats/CountedEmployees.h"
#include "print/ListDocument.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>

#include <cmath>

#include <algorithm>

namespace hrm {

namespace {

// A count axis from 0 with ticks on whole numbers: nice numbers alone give steps of 0.2 under a
// small count, which the whole-number labels would show as a row of zeros.
void fitCounts(QValueAxis* axis, int top)
{
    axis->setRange(0, std::max(top, 1));
    axis->applyNiceNumbers();
    if (axis->max() <= 10) {
        const int whole = int(std::ceil(axis->max()));
        axis->setRange(0, whole);
        axis->setTickCount(whole + 1);
    }
}

} // namespace

using namespace Qt::Literals::StringLiterals;
using stats::Dimension;

namespace {

// Categories whose shares matter more than their sizes are drawn as a pie.
bool drawnAsPie(Dimension d)
{
    return d == Dimension::Sex || d == Dimension::Political || d == Dimension::Marital ||
           d == Dimension::EmploymentForm;
}

QString dimensionCaption(Dimension d)
{
    for (const stats::DimensionDef& def : stats::dimensions()) {
        if (def.dimension == d)
            return def.caption;
    }
    return {};
}

// A chart with its legend below and no frame margins to speak of.
QChart* newChart(const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

} // namespace

TfrmTjfx::TfrmTjfx(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TfrmTjfx"_s);
    setWindowTitle(u"人事统计分析"_s);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1100, 720);
    buildUi();
    fillDepartments();
    choose({Report::Structure, Dimension::Department});
}

void TfrmTjfx::buildUi()
{
    m_reports = new QTreeWidget(this);
    m_reports->setObjectName(u"tvReports"_s);
    m_reports->setHeaderHidden(true);
    m_reports->setMaximumWidth(200);
    auto* structure = new QTreeWidgetItem(m_reports, {u"人员结构"_s});
    structure->setFlags(Qt::ItemIsEnabled);
    for (const stats::DimensionDef& d : stats::dimensions()) {
        auto* item = new QTreeWidgetItem(structure, {d.caption});
        item->setData(0, Qt::UserRole, int(Report::Structure));
        item->setData(0, Qt::UserRole + 1, int(d.dimension));
    }
    auto* turnover = new QTreeWidgetItem(m_reports, {u"人员流动"_s});
    turnover->setData(0, Qt::UserRole, int(Report::Turnover));
    auto* due = new QTreeWidgetItem(m_reports, {u"到期提醒汇总"_s});
    due->setData(0, Qt::UserRole, int(Report::Due));
    m_reports->expandAll();
    connect(m_reports, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_filling || !item || !item->data(0, Qt::UserRole).isValid())
            return;
        choose({Report(item->data(0, Qt::UserRole).toInt()),
                Dimension(item->data(0, Qt::UserRole + 1).toInt())});
    });

    // The filter bar.
    m_department = new QComboBox(this);
    m_department->setObjectName(u"cbbBm"_s);
    m_department->setMinimumWidth(180);
    m_population = new QComboBox(this);
    m_population->setObjectName(u"cbbRyfw"_s);
    m_population->addItem(u"在职人员"_s, int(stats::Population::Serving));
    m_population->addItem(u"离职人员"_s, int(stats::Population::Left));
    m_population->addItem(u"全部人员"_s, int(stats::Population::Both));
    m_date = new QDateEdit(Clock::today(), this);
    m_date->setObjectName(u"dtpTjrq"_s);
    m_date->setDisplayFormat(u"yyyy-MM-dd"_s);
    m_date->setCalendarPopup(true);
    m_year = new QSpinBox(this);
    m_year->setObjectName(u"speNf"_s);
    m_year->setRange(1900, 9998);
    m_year->setValue(Clock::today().year());
    m_month = new QDateEdit(Clock::today(), this);
    m_month->setObjectName(u"dtpQsyf"_s);
    m_month->setDisplayFormat(u"yyyy-MM"_s);
    auto* exportButton = new QPushButton(u"导出"_s, this);
    exportButton->setObjectName(u"btnExport"_s);
    auto* printButton = new QPushButton(u"打印"_s, this);
    printButton->setObjectName(u"btnPrint"_s);
    auto* closeButton = new QPushButton(u"关闭"_s, this);
    closeButton->setObjectName(u"btnClose"_s);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"部门:"_s, this));
    bar->addWidget(m_department);
    m_populationLabel = new QLabel(u"人员:"_s, this);
    bar->addWidget(m_populationLabel);
    bar->addWidget(m_population);
    m_dateLabel = new QLabel(u"统计日期:"_s, this);
    bar->addWidget(m_dateLabel);
    bar->addWidget(m_date);
    m_yearLabel = new QLabel(u"统计年份:"_s, this);
    bar->addWidget(m_yearLabel);
    bar->addWidget(m_year);
    m_monthLabel = new QLabel(u"起始月份:"_s, this);
    bar->addWidget(m_monthLabel);
    bar->addWidget(m_month);
    bar->addStretch();
    bar->addWidget(exportButton);
    bar->addWidget(printButton);
    bar->addWidget(closeButton);

    m_model = new QStandardItemModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"grdTjfx"_s);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setToolTip(u"单击人数查看所统计的员工"_s);
    m_chartView = new QChartView(this);
    m_chartView->setObjectName(u"chtTjfx"_s);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumHeight(260);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_grid);
    split->addWidget(m_chartView);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    auto* right = new QVBoxLayout;
    right->addLayout(bar);
    right->addWidget(split, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_reports);
    layout->addLayout(right, 1);

    const auto changed = [this] {
        if (!m_filling)
            refresh();
    };
    connect(m_department, &QComboBox::currentIndexChanged, this, changed);
    connect(m_population, &QComboBox::currentIndexChanged, this, changed);
    connect(m_date, &QDateEdit::dateChanged, this, changed);
    connect(m_year, &QSpinBox::valueChanged, this, changed);
    connect(m_month, &QDateEdit::dateChanged, this, changed);
    connect(m_grid, &QTableView::clicked, this,
            [this](const QModelIndex& index) { drillDown(index.row(), index.column()); });
    connect(exportButton, &QPushButton::clicked, this, &TfrmTjfx::exportTable);
    connect(printButton, &QPushButton::clicked, this, &TfrmTjfx::print);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmTjfx::fillDepartments()
{
    m_filling = true;
    m_department->clear();
    m_department->addItem(u"所有部门"_s, 0);
    QList<DepartmentNode> nodes;
    QString error;
    if (!DepartmentTree(dmHRM().conn).load(&nodes, &error)) {
        MessageBox::error(this, error);
    } else {
        QList<int> depth(nodes.size(), 0);
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            depth[i] = nodes[i].parentIndex < 0 ? 1 : depth[nodes[i].parentIndex] + 1;
            m_department->addItem(QString(depth[i] * 2, u' ') + nodes[i].name, nodes[i].id);
        }
    }
    m_filling = false;
}

int TfrmTjfx::departmentId() const
{
    return m_department->currentData().toInt();
}

void TfrmTjfx::updateFilterBar()
{
    const bool structure = m_choice.report == Report::Structure;
    m_populationLabel->setVisible(structure);
    m_population->setVisible(structure);
    m_dateLabel->setVisible(structure);
    m_date->setVisible(structure);
    m_yearLabel->setVisible(m_choice.report == Report::Turnover);
    m_year->setVisible(m_choice.report == Report::Turnover);
    m_monthLabel->setVisible(m_choice.report == Report::Due);
    m_month->setVisible(m_choice.report == Report::Due);
}

void TfrmTjfx::choose(const Choice& choice)
{
    m_choice = choice;
    m_filling = true;
    for (QTreeWidgetItemIterator it(m_reports); *it; ++it) {
        const QVariant report = (*it)->data(0, Qt::UserRole);
        if (report.isValid() && Report(report.toInt()) == choice.report &&
            (choice.report != Report::Structure ||
             Dimension((*it)->data(0, Qt::UserRole + 1).toInt()) == choice.dimension)) {
            m_reports->setCurrentItem(*it);
            break;
        }
    }
    m_filling = false;
    updateFilterBar();
    refresh();
}

QString TfrmTjfx::title() const
{
    switch (m_choice.report) {
    case Report::Structure:
        return u"人员结构（%1）"_s.arg(dimensionCaption(m_choice.dimension));
    case Report::Turnover:
        return u"%1年人员流动"_s.arg(m_turnoverYear);
    case Report::Due:
        return u"到期提醒汇总（%1起十二个月）"_s.arg(m_dueFrom.toString(u"yyyy-MM"_s));
    }
    return {};
}

bool TfrmTjfx::refresh()
{
    QString error;
    bool ok = false;
    switch (m_choice.report) {
    case Report::Structure:
        m_structureOptions = {m_choice.dimension, m_date->date(), departmentId(),
                              stats::Population(m_population->currentData().toInt())};
        ok = stats::structureReport(dmHRM().conn, m_structureOptions, &m_structure, &error);
        if (ok) {
            showTable(m_structure.table(m_choice.dimension == Dimension::Department));
            showStructureChart();
        }
        break;
    case Report::Turnover:
        m_turnoverYear = m_year->value();
        m_turnoverDepartment = departmentId();
        ok = stats::turnoverReport(dmHRM().conn, m_turnoverYear, m_turnoverDepartment, &m_turnover,
                                   &error);
        if (ok) {
            showTable(m_turnover.table());
            showTurnoverChart();
        }
        break;
    case Report::Due:
        m_dueFrom = QDate(m_month->date().year(), m_month->date().month(), 1);
        m_dueDepartment = departmentId();
        ok = stats::dueReport(dmHRM().conn, m_dueFrom, m_dueDepartment, &m_due, &error);
        if (ok) {
            showTable(m_due.table());
            showDueChart();
        }
        break;
    }
    if (!ok) {
        m_model->clear();
        m_chartView->setChart(newChart(title()));
        MessageBox::error(this, error);
    }
    return ok;
}

void TfrmTjfx::showTable(const stats::ReportTable& table, bool numbersFromColumn1)
{
    m_model->clear();
    m_model->setHorizontalHeaderLabels(table.header);
    const auto addRow = [&](const QStringList& cells, bool total) {
        QList<QStandardItem*> items;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            auto* item = new QStandardItem(cells[c]);
            if (c > 0 && numbersFromColumn1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (total) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            items << item;
        }
        m_model->appendRow(items);
    };
    for (const QStringList& row : table.rows)
        addRow(row, false);
    addRow(table.total, true);
    m_grid->resizeColumnsToContents();
    if (m_grid->columnWidth(0) < 160)
        m_grid->setColumnWidth(0, 160);
}

void TfrmTjfx::showStructureChart()
{
    QChart* chart = newChart(title());
    const QList<stats::StructureRow>& rows = m_structure.rows;
    if (drawnAsPie(m_choice.dimension)) {
        auto* pie = new QPieSeries(chart);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows[i].count == 0)
                continue;
            QPieSlice* slice = pie->append(rows[i].label + u' ' +
                                               stats::percentText(rows[i].count, m_structure.total),
                                           rows[i].count);
            slice->setLabelVisible(true);
            connect(slice, &QPieSlice::clicked, this, [this, i] { drillDown(int(i), 1); });
        }
        chart->addSeries(pie);
        chart->legend()->setAlignment(Qt::AlignRight);
    } else {
        auto* set = new QBarSet(u"人数"_s, chart);
        QStringList labels;
        // Departments: the top level of the counted subtree (the departments under the one
        // chosen), each with everything below it; the table has the rest.
        QList<int> shown;
        const bool departments = m_choice.dimension == Dimension::Department;
        const int level = m_structureOptions.departmentId == 0 ? 0 : 1;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!departments || rows[i].depth == level)
                shown << int(i);
        }
        if (shown.isEmpty() && !rows.isEmpty())
            shown << 0;
        // A bar chart across the page draws its first category at the bottom: departments go in
        // from the last so that they read down in the table's order.
        if (departments)
            std::reverse(shown.begin(), shown.end());
        for (int i : std::as_const(shown)) {
            *set << (departments ? rows[i].subtree : rows[i].count);
            labels << rows[i].label;
        }
        // Departments are many and their names long: they read best down the side.
        const bool across = m_choice.dimension == Dimension::Department;
        QAbstractBarSeries* bars =
            across ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries(chart))
                   : new QBarSeries(chart);
        bars->append(set);
        bars->setLabelsVisible(true);
        chart->addSeries(bars);
        auto* categories = new QBarCategoryAxis(chart);
        categories->append(labels);
        chart->addAxis(categories, across ? Qt::AlignLeft : Qt::AlignBottom);
        bars->attachAxis(categories);
        auto* counts = new QValueAxis(chart);
        counts->setLabelFormat(u"%d"_s);
        chart->addAxis(counts, across ? Qt::AlignBottom : Qt::AlignLeft);
        bars->attachAxis(counts);
        fitCounts(counts, int(std::ceil(counts->max())));
        chart->legend()->hide();
        connect(set, &QBarSet::clicked, this, [this, shown, departments](int index) {
            if (index >= 0 && index < shown.size())
                drillDown(shown[index], departments ? 3 : 1); // 3: the subtree column
        });
    }
    m_chartView->setChart(chart);
}

namespace {

// Lines over the twelve months; a click on a point gives the month and the series' table column.
void monthLines(QChart* chart, const QStringList& months,
                const QList<std::pair<QString, QList<int>>>& series,
                const std::function<void(int month, int seriesIndex)>& clicked)
{
    auto* x = new QBarCategoryAxis(chart);
    x->append(months);
    chart->addAxis(x, Qt::AlignBottom);
    auto* y = new QValueAxis(chart);
    y->setLabelFormat(u"%d"_s);
    chart->addAxis(y, Qt::AlignLeft);
    int top = 1;
    for (qsizetype s = 0; s < series.size(); ++s) {
        auto* line = new QLineSeries(chart);
        line->setName(series[s].first);
        line->setPointsVisible(true);
        for (qsizetype i = 0; i < series[s].second.size(); ++i) {
            line->append(double(i), series[s].second[i]);
            top = std::max(top, series[s].second[i]);
        }
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
        QObject::connect(line, &QLineSeries::clicked, chart,
                         [clicked, s](const QPointF& p) { clicked(qRound(p.x()), int(s)); });
    }
    fitCounts(y, top);
}

} // namespace

void TfrmTjfx::showTurnoverChart()
{
    QChart* chart = newChart(title());
    QStringList months;
    QList<int> joined, left, transferred;
    for (const stats::TurnoverRow& row : m_turnover.months) {
        months << row.month.right(2) + u"月"_s;
        joined << row.joined;
        left << row.left;
        transferred << row.transferred;
    }
    // Table columns: 2 joined, 3 left, 4 transferred.
    monthLines(chart, months, {{u"入职"_s, joined}, {u"离职"_s, left}, {u"调动"_s, transferred}},
               [this](int month, int s) { drillDown(month, s + 2); });
    m_chartView->setChart(chart);
}

void TfrmTjfx::showDueChart()
{
    QChart* chart = newChart(title());
    QStringList months;
    QList<std::pair<QString, QList<int>>> series;
    const stats::ReportTable table = m_due.table();
    for (qsizetype k = 0; k < stats::dueKindCount; ++k)
        series.append({table.header[k + 1], {}});
    for (const stats::DueRow& row : m_due.months) {
        months << row.month;
        for (int k = 0; k < stats::dueKindCount; ++k)
            series[k].second << row.counts[std::size_t(k)];
    }
    monthLines(chart, months, series, [this](int month, int s) { drillDown(month, s + 1); });
    m_chartView->setChart(chart);
}

std::optional<TfrmTjfx::Drill> TfrmTjfx::drillFor(int row, int column, QString* why) const
{
    QString error;
    std::optional<stats::DrillTarget> target;
    QString what;
    switch (m_choice.report) {
    case Report::Structure:
        if (row < 0 || row >= m_structure.rows.size())
            return std::nullopt;
        target =
            stats::structureDrill(dmHRM().conn, m_structureOptions, m_structure.rows[row], &error,
                                  // the column "含下级" of a department counts its subtree
                                  m_choice.dimension == Dimension::Department && column == 3);
        what = m_structure.rows[row].path;
        break;
    case Report::Turnover:
        if (row < 0 || row >= 12 || column < 2 || column > 4)
            return std::nullopt;
        target = stats::turnoverDrill(dmHRM().conn, m_turnoverYear, row + 1, m_turnoverDepartment,
                                      column - 1, &error);
        what = m_turnover.months[row].month + u' ' +
               m_model->headerData(column, Qt::Horizontal).toString();
        break;
    case Report::Due:
        if (row < 0 || row >= 12 || column < 1 || column > stats::dueKindCount)
            return std::nullopt;
        target = stats::dueDrill(dmHRM().conn, m_dueFrom, row, stats::DueKind(column - 1),
                                 m_dueDepartment, &error);
        what =
            m_due.months[row].month + u' ' + m_model->headerData(column, Qt::Horizontal).toString();
        break;
    }
    if (!target) {
        if (why)
            *why = error;
        return std::nullopt;
    }
    const QString list =
        target->population == stats::Population::Serving ? u"员工信息管理"_s : u"员工名单"_s;
    return Drill{*target, u"%1 — %2：%3"_s.arg(list, title(), what)};
}

void TfrmTjfx::drillDown(int row, int column)
{
    QString error;
    const std::optional<Drill> drill = drillFor(row, column, &error);
    if (!drill) {
        if (!error.isEmpty())
            MessageBox::error(this, error);
        return;
    }
    if (drill->target.population != stats::Population::Serving) {
        CountedEmployees list(drill->target, drill->caption, this);
        list.exec();
        return;
    }
    BrowserConfig config = TfrmYgxx::config();
    config.condition = drill->target.condition.sql;
    config.conditionParams = drill->target.condition.params;
    config.caption = drill->caption;
    TfrmYgxx list(config, this);
    list.exec();
}

void TfrmTjfx::exportTable()
{
    TfrmExport::run(this, m_grid, title());
}

void TfrmTjfx::print()
{
    // The report's table under its chart, with the organisation and the filter in the header.
    QStringList header;
    const QString organisation = print::organisationLine(dmHRM().conn);
    if (!organisation.isEmpty())
        header << organisation;
    if (m_choice.report == Report::Structure) {
        header << u"部门：%1"_s.arg(m_department->currentText())
               << u"人员：%1"_s.arg(m_population->currentText())
               << u"统计日：%1"_s.arg(m_date->date().toString(u"yyyy-MM-dd"_s));
    }
    const QImage chart = m_chartView ? m_chartView->grab().toImage() : QImage();
    PrintPreview::run(print::tableDocument(title(), header.join(u"    "_s), m_grid->model(), chart),
                      this);
}

} // namespace hrm
