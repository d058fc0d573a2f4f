/*
 * Sets up the monthly attendance summary browser over kq_Kqhz. Its grid has fixed employee
 * columns, then one column per shown attendance item, read from kq_Kqxm. A filter box picks the
 * month. Three tool buttons run summing, calculation and zeroing from AttendanceMonth on that
 * month, but only after mayChange confirms the right, a non-empty month and that the month exists.
 * Each step reports its MonthResult and then reloads the grid at the current key and row. The new,
 * modify, delete and settings tools are hidden, so rows change only through these steps.
 */
#include "gui/attendance/TfrmKqhz.h"

#include "core/attendance/AttendanceMonth.h"
#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/ProgressRunner.h"

#include <QComboBox>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString EditRight = u"N34"_s;

GridColumnSetting gridColumn(int order, const QString& field, const QString& caption, int width)
{
    GridColumnSetting c;
    c.order = order;
    c.field = field;
    c.caption = caption;
    c.width = width;
    return c;
}

// The fixed columns, then one for every shown item in number order.
QList<GridColumnSetting> summaryColumns()
{
    // The seven fixed columns take orders 0 to 6, so the first item column gets order 7.
    QList<GridColumnSetting> columns{
        gridColumn(0, u"Ssyf"_s, u"所属月份"_s, 60), gridColumn(1, u"Sd"_s, u"锁定"_s, 40),
        gridColumn(2, u"Yggh"_s, u"工号"_s, 60),     gridColumn(3, u"Ygxm"_s, u"姓名"_s, 80),
        gridColumn(4, u"Ygxb"_s, u"性别"_s, 40),     gridColumn(5, u"Bmmc"_s, u"所属部门"_s, 120),
        gridColumn(6, u"Ygzw"_s, u"职务"_s, 100)};
    Dataset ds(dmHRM().conn);
    ds.setSql(u"select * from kq_Kqxm where sfxs=true order by xmxh"_s);
    // If the item query fails, an unparented error box is shown and the fixed columns are still
    // returned, so the grid opens without item columns.
    if (!ds.open()) {
        MessageBox::error(nullptr, ds.lastError());
        return columns;
    }
    while (ds.next()) {
        const int number = ds.value(u"Xmxh"_s).toInt();
        // Only numbers 1 to 60 have a Kq column, the same range the item editor enforces; Xmxh 12,
        // for example, maps to the field Kq12.
        if (number < 1 || number > 60)
            continue;
        // The order is the list's current size, so the items follow Xmxh order after the fixed
        // columns. Each item's width comes from its Xskd.
        columns << gridColumn(int(columns.size()), u"Kq%1"_s.arg(number),
                              ds.value(u"Kqxm"_s).toString(), ds.value(u"Xskd"_s).toInt());
    }
    return columns;
}

// Shows how a step ended: a refusal as information, a failure as an error with the database's
// text, a completion message where the step has one.
void report(QWidget* parent, const MonthResult& r)
{
    // The detail is appended on its own line only when it is present. A refusal or success with an
    // empty message shows nothing.
    if (r.status == MonthResult::Status::Failed)
        MessageBox::error(parent, r.detail.isEmpty() ? r.message : r.message + u"\n"_s + r.detail);
    else if (!r.message.isEmpty())
        MessageBox::information(parent, r.message);
}

} // namespace

BrowserConfig TfrmKqhz::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmKqhz"_s;
    c.caption = u"考勤档案汇总管理"_s;
    c.selectPart = u"select * from kq_Kqhz"_s;
    c.orderPart = u"order by Ssyf Desc"_s;
    c.table = u"kq_Kqhz"_s;
    c.gridName = u"grdKqhz"_s;
    c.gridCaption = u"考勤汇总信息列表"_s;
    c.findFields = {{u"所属月份"_s, u"Ssyf"_s}, {u"员工工号"_s, u"Yggh"_s},
                    {u"员工姓名"_s, u"Ygxm"_s}, {u"员工性别"_s, u"Ygxb"_s},
                    {u"所属部门"_s, u"Bmmc"_s}, {u"员工职务"_s, u"Ygzw"_s}};
    c.findTable = u"kq_Kqhz"_s;
    // The function itself is stored, not its result, so kq_Kqxm is read each time the browser
    // calls it rather than once here.
    c.columns = summaryColumns;
    // The box lists the months in kq_Kqyf and filters the grid on Ssyf.
    c.filterBox = {u"cbbKqyf"_s, u"考勤月份:"_s, u"Ssyf"_s, u"select Kqyf from kq_Kqyf"_s};
    // With these tools hidden, rows are written only by the three steps below.
    c.hiddenTools = {u"btnNew"_s, u"btnModif"_s, u"btnDel"_s, u"btnSet"_s};
    c.settingsEnabled = false;
    // Tool callbacks receive a RecordBrowser&; this downcast lets them reach the step methods of
    // TfrmKqhz.
    const auto self = [](RecordBrowser& b) { return static_cast<TfrmKqhz*>(&b); };
    // All three buttons are placed before btnFind, in this order.
    c.tools = {
        {u"btnSjhz"_s,
         u"数据汇总"_s,
         BrowserTool::Place::Before,
         [self](RecordBrowser& b) { self(b)->sumData(); },
         {},
         u"btnFind"_s},
        {u"btnKqjs"_s,
         u"考勤计算"_s,
         BrowserTool::Place::Before,
         [self](RecordBrowser& b) { self(b)->calculateData(); },
         {},
         u"btnFind"_s},
        {u"btnSjql"_s,
         u"数据清零"_s,
         BrowserTool::Place::Before,
         [self](RecordBrowser& b) { self(b)->zeroData(); },
         {},
         u"btnFind"_s},
    };
    return c;
}

TfrmKqhz::TfrmKqhz(QWidget* parent) : RecordBrowser(config(), parent)
{
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmKqhz::setMonth(const QString& month)
{
    openList(); // the box's entries first, or filling them would drop the month again
    filterBox()->setEditText(month);
}

QString TfrmKqhz::month() const
{
    // The text is trimmed, so a box holding only blanks counts as empty in mayChange.
    return filterBox()->currentText().trimmed();
}

bool TfrmKqhz::mayChange(const QString& emptyMonthMessage)
{
    // The right is checked first, so a clerk without it gets the no-rights notice even when no
    // month is chosen.
    if (!loginInfo().hasRight(EditRight)) {
        showNoRights(this);
        return false;
    }
    if (month().isEmpty()) {
        MessageBox::information(this, emptyMonthMessage);
        filterBox()->setFocus();
        return false;
    }
    // Asked before the step starts; the step asks again in its own transaction.
    bool exists = false;
    QString error;
    // A false return means the query itself failed, with the reason in error; a month that is not
    // found is reported separately below.
    if (!monthExists(dmHRM().conn, month(), &exists, &error)) {
        MessageBox::error(this, error);
        return false;
    }
    if (!exists) {
        MessageBox::information(this, missingMonthText(month()));
        filterBox()->setFocus();
        return false;
    }
    return true;
}

void TfrmKqhz::sumData()
{
    if (!mayChange(u"请选择要汇总的考勤月份！"_s))
        return;
    MonthResult r;
    {
        // The inner block ends the ProgressRunner's life, and whatever it shows, before report()
        // opens a message box.
        ProgressRunner progress(
            this, {u"数据汇总"_s, u"考勤数据汇总中，请稍候..."_s, false, 500, u"prgSjhz"_s});
        // Only summing receives a progress callback; calculation and zeroing run without one.
        r = sumMonth(dmHRM().conn, month(), progress.callback());
    }
    report(this, r);
    // The grid reloads after every outcome, including a failure, and keeps the current key and
    // row.
    reload(currentKey(), currentRow());
}

void TfrmKqhz::calculateData()
{
    if (!mayChange(u"请选择要计算的考勤月份！"_s))
        return;
    const MonthResult r = calculateMonth(dmHRM().conn, month());
    report(this, r);
    reload(currentKey(), currentRow());
}

void TfrmKqhz::zeroData()
{
    if (!mayChange(u"请选择要清零的考勤月份！"_s))
        return;
    const MonthResult r = zeroMonth(dmHRM().conn, month());
    report(this, r);
    reload(currentKey(), currentRow());
}

} // namespace hrm
