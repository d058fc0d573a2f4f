#include "gui/personnel/TfrmYgfz.h"

#include "core/db/TdmHRM.h"
#include "gui/admin/TfrmSjzd.h"
#include "gui/framework/EmployeePickers.h"
#include "gui/framework/MessageBox.h"
#include "gui/personnel/TfrmYglz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

void openReinstatementTypes(RecordBrowser& browser)
{
    const QList<TfrmSjzd::Dictionary>& all = TfrmSjzd::dictionaries();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).table.compare(u"dm_Fzlx"_s, Qt::CaseInsensitive) == 0)
            TfrmSjzd::run(&browser, i);
    }
}

// The left-employee picker, with the newest resignation record of the chosen employee: its
// type, date and reason fill the leaving group. Without a record they are emptied, so that
// nothing of an employee chosen before stays in the group.
std::optional<QVariantMap> pickLeftEmployee(QWidget* parent)
{
    const std::optional<EmployeeHandOver> e = TfrmLzygList::pick(parent);
    if (!e)
        return std::nullopt;
    QVariantMap row{{u"Yggh"_s, e->yggh}, {u"Ygxm"_s, e->ygxm}, {u"Ygxb"_s, e->ygxb},
                    {u"BmID"_s, e->bmId}, {u"Bmmc"_s, e->bmmc}, {u"Zw"_s, e->zw}};
    QVariantMap record;
    QString error;
    if (latestResignation(dmHRM().conn, e->yggh, &record, &error)) {
        for (const QString& column : {u"Lzlx"_s, u"Lzrq"_s, u"Lzyy"_s})
            row.insert(column, record.value(column));
    } else if (!error.isEmpty()) {
        MessageBox::error(parent, error);
    }
    return row;
}

} // namespace

BrowserConfig TfrmYgfz::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmYgfz"_s;
    c.caption = u"员工复职管理"_s;
    c.selectPart = u"select * from Rs_Fzxx"_s;
    c.orderPart = u"order by Yggh"_s;
    c.table = u"rs_Fzxx"_s;
    c.gridKey = u"frmYgfz_grdFzxx"_s;
    c.gridName = u"grdFzxx"_s;
    c.gridCaption = u"员工复职信息列表"_s;
    c.editRight = u"N18"_s;
    c.deleteQuestion = DeleteQuestion::yesNo(u"您确定要删除选中的员工复职信息吗？"_s,
                                             MessageBox::captionInformation());
    c.findFields = {
        {u"员工工号"_s, u"Yggh"_s}, {u"员工姓名"_s, u"Ygxm"_s}, {u"员工性别"_s, u"Ygxb"_s},
        {u"所属部门"_s, u"Bmmc"_s}, {u"员工职务"_s, u"Ygzw"_s}, {u"复职类型"_s, u"Fzlx"_s},
        {u"复职原因"_s, u"Fzyy"_s}, {u"离职类型"_s, u"Lzlx"_s}, {u"离职原因"_s, u"Lzyy"_s},
        {u"批准人"_s, u"Pzr"_s},    {u"批准部门"_s, u"Pzbm"_s}, {u"备注信息"_s, u"eNote"_s}};
    c.findTable = u"rs_Fzxx"_s;
    c.editor = [](QWidget* parent) { return new TfrmYgfzInfo(parent); };
    // The reinstatement types open for anyone who sees the window; their changes check the
    // right.
    c.tools = {{u"btnSetMenu"_s,
                u"设置"_s,
                BrowserTool::Place::Before,
                openReinstatementTypes,
                {{u"复职类型设置(&L)"_s, openReinstatementTypes, u"actFzlx"_s},
                 BrowserMenuEntry::gridSettings(u"表格显示项设置(&G)"_s)},
                u"btnSet"_s}};
    c.hiddenTools = {u"btnSet"_s};
    return c;
}

TfrmYgfz::TfrmYgfz(QWidget* parent) : RecordBrowser(config(), parent) {}

EditorConfig TfrmYgfzInfo::config(const std::function<ReinstatementOptions()>& options)
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmYgfzInfo"_s;
    c.caption = u"员工复职信息编辑"_s;
    c.table = u"rs_Fzxx"_s;
    c.editRight = u"N18"_s;
    c.employeeBlock = false; // its own header: the pick also fills the leaving group
    c.firstField = u"cbbFzlx"_s;
    QList<EditorField> header =
        employeeHeaderFields(EmployeePicker::Left, u"请正确选择要复职的员工信息！"_s);
    header.first().pick = pickLeftEmployee;
    header.first()
        .fill(u"Lzlx"_s, u"cbbLzlx"_s)
        .fill(u"Lzrq"_s, u"edtLzrq"_s)
        .fill(u"Lzyy"_s, u"mmoLzyy"_s);
    for (EditorField& f : header)
        f.inFrame(u"员工信息"_s);
    c.fields = header;
    const QString leaving = u"离职信息"_s;
    c.fields << F::combo(u"cbbLzlx"_s, u"离职类型:"_s, u"Lzlx"_s).trim().inFrame(leaving)
             << F::date(u"edtLzrq"_s, u"离职时间:"_s, u"Lzrq"_s).inFrame(leaving)
             << F::memo(u"mmoLzyy"_s, u"离职原因:"_s, u"Lzyy"_s).inFrame(leaving)
             << F::combo(u"cbbFzlx"_s, u"复职类型:"_s, u"Fzlx"_s, u"dm_Fzlx"_s)
                    .required(u"请正确选择“复职类型”！"_s)
                    .trim()
             << F::date(u"edtFzrq"_s, u"复职时间:"_s, u"Fzrq"_s)
             << F::memo(u"mmoFzyy"_s, u"复职原因:"_s, u"Fzyy"_s)
             // Not columns of the record: what the reinstatement does besides the move. They
             // keep their state for the next record.
             << F::check(u"chkHT"_s, u"同时恢复相关合同"_s, {}).keep()
             << F::check(u"chkBX"_s, u"同时恢复所有保险"_s, {}).keep()
             << F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s)
             << F::approver(u"btnEdtPzr"_s, u"批 准 人:"_s, u"Pzr"_s, u"edtPzbm"_s).noTyping()
             << F::readOnly(u"edtPzbm"_s, u"批准部门:"_s, u"Pzbm"_s);
    c.confirmSave = false; // a new record says what it did; a changed one says nothing
    c.save = [options](Database& db, const QVariant& key, const QVariantMap& values,
                       const QVariantMap& loaded) {
        const PersonnelMove move = saveReinstatement(
            db, key, values, options ? options() : ReinstatementOptions{}, loaded);
        if (!key.isValid() && move.ok())
            return SaveResult::saved(move.result.key, doneText());
        return move.result;
    };
    return c;
}

TfrmYgfzInfo::TfrmYgfzInfo(QWidget* parent)
    : RecordEditor(config([this] { return options(); }), parent)
{
    markOptionBoxes(*this);
    control<QComboBox>(u"cbbLzlx"_s)->setEnabled(false);
    control<QPlainTextEdit>(u"mmoLzyy"_s)->setReadOnly(true);
}

ReinstatementOptions TfrmYgfzInfo::options() const
{
    return {control<QCheckBox>(u"chkHT"_s)->isChecked(),
            control<QCheckBox>(u"chkBX"_s)->isChecked()};
}

void TfrmYgfzInfo::cleared()
{
    // The employee is back once saved: the next record starts with nobody chosen.
    setEmployee({});
    if (!m_boxesTicked) {
        m_boxesTicked = true;
        for (const QString& name : {u"chkHT"_s, u"chkBX"_s})
            control<QCheckBox>(name)->setChecked(true);
    }
    showEmployeePicker(*this, true);
}

void TfrmYgfzInfo::loaded(const QVariantMap& row)
{
    Q_UNUSED(row)
    showEmployeePicker(*this, false);
}

} // namespace hrm
