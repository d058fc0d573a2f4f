/*
 * Drives the attendance-month list: a ShortList over kq_Kqyf, newest key first, beside a column of
 * buttons that call the add, open, delete, lock and unlock actions, with the last button rejecting
 * the dialog. Every action except adding reads the current row's key through currentMonth and does
 * nothing when that key is empty. Database work goes through createMonth, deleteMonth and
 * setMonthLocked on the shared dmHRM connection. Their MonthResult goes to showFailure, and the
 * list is then reloaded so the grid shows the stored state.
 */
#include "gui/attendance/TfrmKqyf.h"

#include "core/attendance/AttendanceMonth.h"
#include "core/db/TdmHRM.h"
#include "gui/attendance/TfrmKqhz.h"
#include "gui/attendance/TfrmXjKqhzYf.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ShortList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// Fills one grid column setting from its order, field, caption and width; the constructor uses it
// for the month and state columns.
GridColumnSetting gridColumn(int order, const QString& field, const QString& caption, int width)
{
    GridColumnSetting c;
    c.order = order;
    c.field = field;
    c.caption = caption;
    c.width = width;
    return c;
}

// A Failed result shows an error with the message, plus the detail on its own line when there is
// one. A Refused result shows the message as information. Any other status shows nothing.
void showFailure(QWidget* parent, const MonthResult& r)
{
    if (r.status == MonthResult::Status::Failed)
        MessageBox::error(parent, r.detail.isEmpty() ? r.message : r.message + u"\n"_s + r.detail,
                          MessageBox::captionInformation());
    else if (r.status == MonthResult::Status::Refused)
        MessageBox::information(parent, r.message);
}

} // namespace

TfrmKqyf::TfrmKqyf(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TfrmKqyf"_s);
    setWindowTitle(u"考勤月份"_s);
    resize(360, 320);
    m_list = new ShortList(this, u"grdKqxm"_s, u"RowKey"_s);
    m_list->gridView()->setColumns(
        {gridColumn(0, u"Kqyf"_s, u"考勤月份"_s, 100), gridColumn(1, u"Sdzt"_s, u"状态"_s, 80)});
    m_list->setStatement(u"select * from kq_Kqyf Order by Kqyf Desc"_s);

    auto* buttons = new QVBoxLayout;
    const QList<std::pair<QString, QString>> names{
        {u"RzbtnAdd"_s, u"新建考勤月份"_s}, {u"Rzbtn1"_s, u"打开考勤信息"_s},
        {u"Rzbtn2"_s, u"删除考勤信息"_s},   {u"Rzbtn3"_s, u"锁定考勤月份"_s},
        {u"Rzbtn4"_s, u"解锁考勤月份"_s},   {u"Rzbtn5"_s, u"退出(&E)"_s}};
    // Kept parallel to names, so index i of both lists makes one button. The nullptr in the last
    // place marks the exit button, which is wired to reject instead of to a member action.
    const QList<void (TfrmKqyf::*)()> actions{&TfrmKqyf::addMonth,    &TfrmKqyf::openMonth,
                                              &TfrmKqyf::deleteMonth, &TfrmKqyf::lockMonth,
                                              &TfrmKqyf::unlockMonth, nullptr};
    for (qsizetype i = 0; i < names.size(); ++i) {
        QPushButton* b = plainButton(this, names.at(i).first, names.at(i).second);
        buttons->addWidget(b);
        if (actions.at(i))
            connect(b, &QPushButton::clicked, this, actions.at(i));
        else
            connect(b, &QPushButton::clicked, this, &QDialog::reject);
    }
    buttons->addStretch();

    // A busy notice, hidden until addMonth runs createMonth and hidden again once it returns.
    m_busy = new QLabel(u"数据运算中，请稍候..."_s, this);
    m_busy->setObjectName(u"pnlJd"_s);
    m_busy->setAlignment(Qt::AlignCenter);
    m_busy->setFrameShape(QFrame::Panel);
    m_busy->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(m_list->view(), 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_busy);
    // The grid is filled only after every widget is placed.
    m_list->reload();
}

QString TfrmKqyf::currentMonth() const
{
    const int row = m_list->currentRow();
    // A negative row means there is no current row, so an empty key comes back. Every caller
    // treats an empty key as nothing to act on.
    if (row < 0)
        return {};
    return m_list->model()->record(row).value(u"Kqyf"_s).toString();
}

void TfrmKqyf::addMonth()
{
    QString key;
    {
        TfrmXjKqhzYf dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        key = dialog.monthKey();
    }
    m_busy->show();
    // Lets the busy label paint before createMonth holds the event loop.
    QApplication::processEvents();
    const MonthResult r = createMonth(dmHRM().conn, key);
    m_busy->hide();
    showFailure(this, r);
    m_list->reload(QVariant(), 0);
    // The new month becomes the current row.
    for (int row = 0; row < m_list->rowCount(); ++row) {
        // The stored Kqyf text must equal the key exactly as typed. When creation failed or the
        // key was stored in another form, no row matches and the selection stays where the reload
        // left it.
        if (m_list->model()->record(row).value(u"Kqyf"_s).toString() == key) {
            m_list->view()->selectRow(row);
            break;
        }
    }
}

void TfrmKqyf::openMonth()
{
    const QString key = currentMonth();
    if (key.isEmpty())
        return;
    // The summary window is modal and lives on this stack frame. It gets the month before exec.
    TfrmKqhz window(this);
    window.setMonth(key);
    window.exec();
}

void TfrmKqyf::deleteMonth()
{
    const QString key = currentMonth();
    if (key.isEmpty())
        return;
    // Ok is the default button, so Enter confirms; any other answer cancels.
    if (MessageBox::question(this, u"您确定要删除【"_s + key + u"】的考勤信息吗！"_s,
                             MessageBox::captionInformation(),
                             QMessageBox::Ok | QMessageBox::Cancel,
                             QMessageBox::Ok) != QMessageBox::Ok)
        return;
    // The hrm:: qualifier calls the free deleteMonth function, not this member of the same name.
    showFailure(this, hrm::deleteMonth(dmHRM().conn, key));
    m_list->reload();
}

void TfrmKqyf::lockMonth()
{
    setLocked(true);
}

void TfrmKqyf::unlockMonth()
{
    setLocked(false);
}

// The shared body of lock and unlock: one confirmation text for each direction, then
// setMonthLocked with the flag. A failure is reported, and the reload shows the new state column.
void TfrmKqyf::setLocked(bool locked)
{
    const QString key = currentMonth();
    if (key.isEmpty())
        return;
    const QString text =
        locked ? u"您确定要锁定【"_s + key + u"】的考勤信息吗？\n锁定之后不能再修改！"_s
               : u"您确定要解锁【"_s + key + u"】的考勤信息吗？\n解锁之后将允许修改！"_s;
    if (MessageBox::question(this, text, MessageBox::captionInformation(),
                             QMessageBox::Ok | QMessageBox::Cancel,
                             QMessageBox::Ok) != QMessageBox::Ok)
        return;
    showFailure(this, setMonthLocked(dmHRM().conn, key, locked));
    m_list->reload();
}

} // namespace hrm
