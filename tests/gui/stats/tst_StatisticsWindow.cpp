/*
 * Qt Test case for the statistics window TfrmTjfx, run against a small database built once in
 * initTestCase: four employees, all hired 2024-05-10, one with no education and no birth date.
 * Each test builds a fresh window, picks a report with choose, and checks the table model, the
 * chart series and the employee list opened from a count cell. Drill-down lists are answered
 * through test::answerNextDialog, which is set up before the click that opens them. Slots run in
 * declaration order, so the leaver rows added by the last test are seen by no other test.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/db/TdmHRM.h"
#include "gui/archive/TfrmYgxx.h"
#include "gui/stats/CountedEmployees.h"
#include "gui/stats/TfrmTjfx.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

class tst_StatisticsWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void structureShowsTableAndChart();
    void drillDownOpensTheCountedEmployees();
    void monthReportsDrawLines();
    void leaversOpenInAReadOnlyList();

private:
    // Created in initTestCase and reset in cleanupTestCase, so the temporary home lives exactly as
    // long as the database opened inside it.
    std::unique_ptr<test::TempHome> m_home;
};

namespace {

// Reads the text of every column of one model row, for comparing a whole row at once. Every cell
// of that row must hold an item, because item() is dereferenced without a check.
QStringList tableRow(QStandardItemModel* m, int row)
{
    QStringList cells;
    for (int c = 0; c < m->columnCount(); ++c)
        cells << m->item(row, c)->text();
    return cells;
}

} // namespace

void tst_StatisticsWindow::initTestCase()
{
    // The home comes first so that the relative database path below is created inside it.
    m_home = std::make_unique<test::TempHome>();
    QString error;
    QVERIFY2(dmHRM().create(test::newDatabase(u"database/DidED.db"_s), u"pw"_s, &error),
             qPrintable(error));
    // The same string is bound to both Yggh and Ygxm through ":y". A null pointer becomes a null
    // QVariant, so S4 has no Xl and no Csrq; that is the source of the empty-value row in the
    // education report.
    test::setRights(u"N01,N02"_s);
    Database& db = dmHRM().conn;
    // Sex totals are 男 3 and 女 1; education totals are 本科 2, 大专 1 and empty 1; every Rzrq is
    // 2024-05-10. The reports below are checked against these counts.
    const char* employees[][4] = {
        {"S1", "男", "本科", "1990-05-01"},
        {"S2", "女", "本科", "1985-05-20"},
        {"S3", "男", "大专", "1970-01-01"},
        {"S4", "男", nullptr, nullptr},
    };
    for (const auto& e : employees) {
        QVERIFY(
            db.exec(u"insert into rs_Ygxx (Yggh, Ygxm, Ygxb, Xl, Csrq, Rzrq) "
                    u"values (:y, :y, :s, :x, :c, :r)"_s,
                    {{"y", QString::fromUtf8(e[0])},
                     {"s", QString::fromUtf8(e[1])},
                     {"x", e[2] ? QVariant(QString::fromUtf8(e[2])) : QVariant()},
                     {"c", e[3] ? QVariant(QDate::fromString(QString::fromUtf8(e[3]), Qt::ISODate))
                                : QVariant()},
                     {"r", QDate(2024, 5, 10)}}));
    }
}

void tst_StatisticsWindow::cleanupTestCase()
{
    // The database is closed before the temporary home is removed, so its file is not still open
    // when the folder goes.
    dmHRM().close();
    m_home.reset();
}

void tst_StatisticsWindow::structureShowsTableAndChart()
{
    TfrmTjfx w;
    w.choose({TfrmTjfx::Report::Structure, stats::Dimension::Sex});
    // Two sex values plus the total line give 3 rows. 男 is 3 of the 4 employees, so 3 / 4 shows as
    // "75.0%"; the total line, row 2, shows 4 and "100.0%".
    QCOMPARE(w.model()->rowCount(), 3);
    QCOMPARE(tableRow(w.model(), 0), (QStringList{u"男"_s, u"3"_s, u"75.0%"_s}));
    QCOMPARE(tableRow(w.model(), 2), (QStringList{u"合计"_s, u"4"_s, u"100.0%"_s}));
    // Sex is a share: a pie of two slices.
    QChart* chart = w.chartView()->chart();
    QCOMPARE(chart->series().size(), 1);
    auto* pie = qobject_cast<QPieSeries*>(chart->series().first());
    QVERIFY(pie);
    QCOMPARE(pie->count(), 2);

    // Education: bars, one per row, the empty value included.
    w.choose({TfrmTjfx::Report::Structure, stats::Dimension::Education});
    auto* bars = qobject_cast<QBarSeries*>(w.chartView()->chart()->series().value(0));
    QVERIFY(bars);
    // The bar set has 3 entries, one for each of 本科, 大专 and the empty value. The total line adds a
    // fourth table row but no bar.
    QCOMPARE(bars->barSets().first()->count(), 3);
    // The empty value is S4 alone: 1 of 4, shown as "25.0%".
    QCOMPARE(tableRow(w.model(), 2), (QStringList{u"（未填）"_s, u"1"_s, u"25.0%"_s}));
    QCOMPARE(w.title(), u"人员结构（学历）"_s);
}

void tst_StatisticsWindow::drillDownOpensTheCountedEmployees()
{
    TfrmTjfx w;
    w.choose({TfrmTjfx::Report::Structure, stats::Dimension::Education});
    // The date is after every hire date of 2024-05-10, so all four employees count on that date.
    w.dateEdit()->setDate(QDate(2024, 6, 30));
    QStringList listed;
    QString caption;
    // The handler runs when the list opens. It loads the list, records the Yggh column and the
    // caption, and then rejects the list so that the click returns.
    test::answerNextDialog<TfrmYgxx>([&](TfrmYgxx& list) {
        list.openList();
        listed = test::column(list.grid(), u"Yggh"_s);
        caption = list.windowTitle();
        list.reject();
    });
    // A click on the first row's count: 本科.
    const QModelIndex cell = w.model()->index(0, 1);
    // Emitting the view's clicked signal directly has the same effect as a mouse click on the
    // cell, without needing the window to be shown.
    w.grid()->clicked(cell);
    // Sorted because only the set of listed numbers is checked, not their order.
    listed.sort();
    QCOMPARE(listed, (QStringList{u"S1"_s, u"S2"_s}));
    QVERIFY2(caption.endsWith(u"：本科"_s), qPrintable(caption));

    // The total line counts no one cell: nothing opens.
    QVERIFY(!w.drillFor(w.model()->rowCount() - 1, 1));
}

void tst_StatisticsWindow::monthReportsDrawLines()
{
    TfrmTjfx w;
    // Month reports use the year box: rows 0 to 11 are January to December, and one more row makes
    // 13.
    w.yearBox()->setValue(2024);
    w.choose({TfrmTjfx::Report::Turnover, {}});
    QCOMPARE(w.model()->rowCount(), 13);
    // Row 4 is May, whose third cell is 4, matching the four hire dates of 2024-05-10.
    QCOMPARE(tableRow(w.model(), 4).mid(0, 3), (QStringList{u"2024-05"_s, u"0"_s, u"4"_s}));
    QCOMPARE(w.chartView()->chart()->series().size(), 3);
    QVERIFY(qobject_cast<QLineSeries*>(w.chartView()->chart()->series().first()));

    // The Due report is driven by the month edit instead of the year box, yet it also returns 13
    // rows; row 12 is the "合计" total.
    w.monthEdit()->setDate(QDate(2024, 6, 1));
    w.choose({TfrmTjfx::Report::Due, {}});
    QCOMPARE(w.model()->rowCount(), 13);
    QCOMPARE(w.chartView()->chart()->series().size(), 5);
    QCOMPARE(tableRow(w.model(), 12).value(0), u"合计"_s);
}

void tst_StatisticsWindow::leaversOpenInAReadOnlyList()
{
    // L1 and L2 left in July 2024; S1 left in July too and has come back.
    Database& db = dmHRM().conn;
    // Leavers are stored in rs_Lzyg with an Xl value (L1 本科, L2 大专) and a Rzrq long before the
    // leaving month.
    for (const char* number : {"L1", "L2"}) {
        QVERIFY(db.exec(u"insert into rs_Lzyg (Yggh, Ygxm, Xl, Rzrq) values (:y, :y, :x, :r)"_s,
                        {{"y", QString::fromLatin1(number)},
                         {"x", QByteArray(number) == "L1" ? u"本科"_s : u"大专"_s},
                         {"r", QDate(2020, 1, 1)}}));
    }
    // S1 gets a leaving row in rs_Lzxx but stays in rs_Ygxx. It is therefore counted among July's
    // leavings, yet is absent from the leaver structure below.
    for (const char* number : {"L1", "L2", "S1"}) {
        QVERIFY(db.exec(u"insert into rs_Lzxx (Yggh, Lzrq) values (:y, :d)"_s,
                        {{"y", QString::fromLatin1(number)}, {"d", QDate(2024, 7, 10)}}));
    }
    // The helper opens the counted-employees list for one cell and returns its sorted numbers. If
    // any of the New, Modify or Delete buttons would show, it returns "editable" instead, so a
    // failed comparison shows the reason. isVisibleTo is used because it answers whether a button
    // would show with the list, regardless of whether the list is on screen.
    const auto listed = [](TfrmTjfx& w, int row, int column) {
        QStringList numbers;
        bool readOnly = false;
        test::answerNextDialog<CountedEmployees>([&](CountedEmployees& list) {
            list.openList();
            numbers = test::column(list.grid(), u"Yggh"_s);
            readOnly = !list.toolButton(u"btnNew"_s)->isVisibleTo(&list) &&
                       !list.toolButton(u"btnModif"_s)->isVisibleTo(&list) &&
                       !list.toolButton(u"btnDel"_s)->isVisibleTo(&list);
            list.reject();
        });
        w.grid()->clicked(w.model()->index(row, column));
        numbers.sort();
        return readOnly ? numbers : QStringList{u"editable"_s};
    };

    TfrmTjfx w;
    w.yearBox()->setValue(2024);
    w.choose({TfrmTjfx::Report::Turnover, {}});
    // Row 6 is July, and its fourth cell counts the three leavings dated 2024-07-10.
    QCOMPARE(tableRow(w.model(), 6).value(3), u"3"_s); // July's leavings
    QCOMPARE(listed(w, 6, 3), (QStringList{u"L1"_s, u"L2"_s, u"S1"_s}));

    // The structure of those who have left: 本科 is L1 alone.
    w.dateEdit()->setDate(QDate(2024, 12, 31));
    // The population box stores each Population value as item data, so the entry for leavers is
    // found by that value and not by its text.
    w.populationBox()->setCurrentIndex(w.populationBox()->findData(int(stats::Population::Left)));
    w.choose({TfrmTjfx::Report::Structure, stats::Dimension::Education});
    // findItems searches column 0 for an exact match by default, which finds the 本科 row wherever
    // the report places it.
    const QList<QStandardItem*> found = w.model()->findItems(u"本科"_s);
    QCOMPARE(found.size(), 1);
    QCOMPARE(tableRow(w.model(), found.first()->row()).value(1), u"1"_s);
    QCOMPARE(listed(w, found.first()->row(), 1), QStringList{u"L1"_s});
}

QTEST_MAIN(tst_StatisticsWindow)
#include "tst_StatisticsWindow.moc"
