/*
 * Configures the daily attendance browser over kq_Kqjl and the editor for one record. The editor
 * fills in the framework's hooks. created() fills the item combo with every item not of the
 * calculated type, and cleared() resets the value to 0. validate() insists on a valid attendance
 * date, and collect() derives the record's month from that date and stores a blank value as 0.
 */
#include "gui/attendance/TfrmKqjl.h"

#include "core/attendance/AttendanceMonth.h"
#include "core/db/Dataset.h"
#include "gui/framework/MessageBox.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString EditRight = u"N32"_s;

} // namespace

BrowserConfig TfrmKqjl::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmKqjl"_s;
    c.caption = u"日常考勤记录"_s;
    c.selectPart = u"select * from kq_Kqjl"_s;
    c.orderPart = u"order by ID Desc"_s;
    c.table = u"kq_Kqjl"_s;
    c.gridKey = u"frmKqjl_grdKqjl"_s;
    c.gridName = u"grdKqjl"_s;
    c.gridCaption = u"考勤记录信息列表"_s;
    c.editRight = EditRight;
    c.deleteQuestion.text = u"您确定要删除当前选中的【考勤信息】记录吗？"_s;
    // The delete question uses the information caption, not the default one.
    c.deleteQuestion.caption = MessageBox::captionInformation();
    c.findFields = {{u"员工工号"_s, u"Yggh"_s}, {u"员工姓名"_s, u"Ygxm"_s},
                    {u"员工性别"_s, u"Ygxb"_s}, {u"所属部门"_s, u"Bmmc"_s},
                    {u"员工职务"_s, u"ygZw"_s}, {u"所属月份"_s, u"Ssyf"_s},
                    {u"考勤项目"_s, u"Kqxm"_s}, {u"备注信息"_s, u"eNote"_s}};
    c.findTable = u"kq_Kqjl"_s;
    c.editor = [](QWidget* parent) { return new TfrmKqjlInfo(parent); };
    return c;
}

TfrmKqjl::TfrmKqjl(QWidget* parent) : RecordBrowser(config(), parent)
{
    // The browser opens maximized.
    setWindowState(windowState() | Qt::WindowMaximized);
}

EditorConfig TfrmKqjlInfo::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmKqjlInfo"_s;
    c.caption = u"日常考勤记录编辑"_s;
    c.table = u"kq_Kqjl"_s;
    c.editRight = EditRight;
    c.noEmployeeMessage = u"请正确选择要考勤的员工！"_s;
    c.firstField = u"cbbKqxm"_s;
    c.fields = {
        // The item's name is kept as typed or chosen; the summing matches it to an item.
        F::combo(u"cbbKqxm"_s, u"考勤项目:"_s, u"Kqxm"_s).required(u"请正确选择【考勤项目】！"_s),
        F::real(u"edtXmsz"_s, u"项目数值:"_s, u"Xmsz"_s),
        F::date(u"edtKsrq"_s, u"起始日期:"_s, u"Ksrq"_s),
        F::date(u"edtJsrq"_s, u"结束日期:"_s, u"Jsrq"_s),
        F::date(u"edtKqrq"_s, u"考勤日期:"_s, u"Kqrq"_s),
        F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s),
    };
    return c;
}

TfrmKqjlInfo::TfrmKqjlInfo(QWidget* parent) : RecordEditor(config(), parent) {}

void TfrmKqjlInfo::created()
{
    // Calculated items take no records.
    Dataset ds(database());
    // The type is bound rather than spliced into the SQL. Items whose Xmlx is null also drop out,
    // because comparing NULL with <> is never true.
    ds.setSql(u"select * from kq_Kqxm where Xmlx<>:_Xmlx"_s);
    ds.bind(u"_Xmlx"_s, QString::fromUtf8(CalculatedItemType));
    if (!ds.open()) {
        MessageBox::error(this, ds.lastError());
        // On failure the combo keeps whatever entries it had before.
        return;
    }
    QStringList names;
    while (ds.next())
        names << ds.value(u"Kqxm"_s).toString();
    auto* box = control<QComboBox>(u"cbbKqxm"_s);
    // Clearing first keeps entries from doubling if the hook runs again.
    box->clear();
    box->addItems(names);
    // No item is preselected, so the required check on cbbKqxm stops a save where no item was
    // chosen.
    box->setCurrentIndex(-1);
}

void TfrmKqjlInfo::cleared()
{
    // A new record starts at 0 rather than with an empty value.
    setFieldValue(*field(u"edtXmsz"_s), 0);
}

bool TfrmKqjlInfo::validate()
{
    // An empty or unparsable date gives an invalid QDate, which fails here.
    if (!fieldValue(*field(u"edtKqrq"_s)).toDate().isValid()) {
        MessageBox::error(this, u"【考勤日期】输入不正确，请重新输入！"_s,
                          MessageBox::captionInformation());
        control(u"edtKqrq"_s)->setFocus();
        return false;
    }
    return true;
}

// Ssyf is stored as yyyy-MM: a date in month 3 of a year gives that year followed by -03.
// validate() has already rejected invalid dates, which would format as an empty string.
void TfrmKqjlInfo::collect(QVariantMap& values)
{
    // The record belongs to the month of its attendance date.
    values.insert(u"Ssyf"_s, fieldValue(*field(u"edtKqrq"_s)).toDate().toString(u"yyyy-MM"_s));
    // A blank or whitespace-only value is stored as the number 0.0, so the column always gets a
    // number.
    if (values.value(u"Xmsz"_s).toString().trimmed().isEmpty())
        values.insert(u"Xmsz"_s, 0.0);
}

} // namespace hrm
