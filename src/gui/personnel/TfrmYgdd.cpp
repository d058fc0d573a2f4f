/*
 * Builds the transfer browser over rs_Ygdd and its editor, both under right N10. The editor asks,
 * in collect, whether the employee's master record should follow the transfer. It stores the
 * answer in a bool shared with the save closure made in config, which hands it to transfer::save.
 * validate runs transfer::check first and focuses the field at fault, so the order is check, then
 * question, then save.
 */
#include "gui/personnel/TfrmYgdd.h"

#include "core/personnel/Transfers.h"
#include "gui/framework/MessageBox.h"
#include "gui/personnel/PersonnelWindows.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

BrowserConfig TfrmYgdd::config()
{
    BrowserConfig c = personnelBrowser(
        {u"TfrmYgdd"_s, u"员工调动管理"_s, u"select * from Rs_Ygdd "_s, u"order by DdID Desc"_s,
         u"rs_Ygdd"_s, u"grdYgdd"_s, u"员工调动信息列表"_s, u"查看离职人员调动信息"_s, u"N10"_s},
        {{u"原部门"_s, u"Ybmmc"_s},
         {u"原职务"_s, u"Yzw"_s},
         {u"新部门"_s, u"Xbmmc"_s},
         {u"新职务"_s, u"Xzw"_s},
         {u"调动类型"_s, u"Ddlx"_s},
         {u"批准人"_s, u"Pzr"_s},
         {u"批准部门"_s, u"Pzbm"_s},
         {u"备注信息"_s, u"eNote"_s}},
        [](QWidget* parent) { return new TfrmYgddInfo(parent); });
    // The button and its entry open the dictionary on "调动类型".
    addPersonnelSettings(c, u"调动类型设置(&L)"_s, 22, true);
    return c;
}

TfrmYgdd::TfrmYgdd(QWidget* parent) : RecordBrowser(config(), parent) {}

EditorConfig TfrmYgddInfo::config(const std::shared_ptr<bool>& updateArchive)
{
    using F = EditorField;
    // The closure keeps the shared pointer rather than the bool's value, so it reads the answer
    // collect writes later; a null pointer counts as No.
    const SaveOperation save = [updateArchive](Database& db, const QVariant& key,
                                               const QVariantMap& values,
                                               const QVariantMap& loaded) {
        return transfer::save(db, key, values, updateArchive && *updateArchive, loaded);
    };
    // The held department and post (BmID, Bmmc, Ygzw) start from the picked employee's; a
    // newly picked employee starts without a new department, so that the held department is
    // never the one chosen for somebody else.
    EditorConfig c = personnelEditor(
        u"TfrmYgddInfo"_s, u"员工调动信息编辑"_s, u"rs_Ygdd"_s, u"N10"_s, {},
        {
            F::employee(u"btnEdtYggh"_s, u"员工工号:"_s, u"Yggh"_s)
                .required(transfer::NoEmployeeMessage)
                .fill(u"Ygxm"_s, u"edtYgxm"_s)
                .fill(u"Ygxb"_s, u"hidYgxb"_s)
                .fill(u"BmID"_s, u"hidBmID"_s)
                .fill(u"Bmmc"_s, u"hidBmmc"_s)
                .fill(u"Zw"_s, u"hidYgzw"_s)
                .fill(u"Bmmc"_s, u"edtYBmmc"_s)
                .fill(u"Zw"_s, u"edtYzw"_s)
                .fill(u"Xbmmc"_s, u"btnEdtXbmmc"_s),
            F::readOnly(u"edtYgxm"_s, u"员工姓名:"_s, u"Ygxm"_s),
            F::hidden(u"hidYgxb"_s, u"Ygxb"_s, QString()),
            F::hidden(u"hidBmID"_s, u"BmID"_s, 0),
            F::hidden(u"hidBmmc"_s, u"Bmmc"_s, QString()),
            F::hidden(u"hidYgzw"_s, u"Ygzw"_s, QString()),
            F::readOnly(u"edtYBmmc"_s, u"原 部 门:"_s, u"YBmmc"_s),
            F::readOnly(u"edtYzw"_s, u"原 职 务:"_s, u"Yzw"_s),
            F::department(u"btnEdtXbmmc"_s, u"新 部 门:"_s, u"Xbmmc"_s, u"hidBmID"_s)
                .fill(u"Bmmc"_s, u"hidBmmc"_s),
            F::combo(u"cbbXzw"_s, u"新 职 务:"_s, u"Xzw"_s, u"dm_Zw"_s),
            F::combo(u"cbbDdlx"_s, u"调动类型:"_s, u"Ddlx"_s, u"dm_Ddlx"_s),
            F::date(u"edtDqrq"_s, u"调动时间:"_s, u"Ddrq"_s),
            F::approver(u"btnEdtPzr"_s, u"批 准 人:"_s, u"Pzr"_s, u"edtPzbm"_s),
            F::edit(u"edtPzbm"_s, u"批准部门:"_s, u"Pzbm"_s),
            F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s),
        },
        save);
    // The archive question already told the clerk that the transfer is saved.
    c.confirmSave = false;
    return c;
}

// The public constructor makes the shared flag, starting false, that the save closure and collect
// both reach.
TfrmYgddInfo::TfrmYgddInfo(QWidget* parent) : TfrmYgddInfo(std::make_shared<bool>(false), parent) {}

// The same pointer goes into the config's save and into m_updateArchive; that is how the answer
// reaches the save.
TfrmYgddInfo::TfrmYgddInfo(const std::shared_ptr<bool>& updateArchive, QWidget* parent)
    : RecordEditor(config(updateArchive), parent), m_updateArchive(updateArchive)
{}

// Gathers a column-to-value map from every field that has a column, hidden ones included. This
// lets the held department and post in the hidden fields take part in transfer::check.
bool TfrmYgddInfo::validate()
{
    QVariantMap values;
    for (const EditorField& f : RecordEditor::config().fields) {
        if (!f.column.isEmpty())
            values.insert(f.column, fieldValue(f));
    }
    const std::optional<transfer::Problem> problem = transfer::check(values);
    if (!problem)
        return true;
    MessageBox::error(this, problem->message);
    // Focus goes to the first visible field whose column matches the problem's, ignoring case. A
    // problem reported on a hidden-only column such as BmID therefore moves the focus nowhere; the
    // message still shows.
    for (const EditorField& f : RecordEditor::config().fields) {
        if (f.column.compare(problem->column, Qt::CaseInsensitive) == 0 &&
            f.kind != EditorField::Kind::Hidden) {
            control(f.objectName)->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    // Returning false keeps the editor open, and the archive question is not asked.
    return false;
}

// The values are left as gathered; this override only records the answer for the save.
void TfrmYgddInfo::collect(QVariantMap& values)
{
    Q_UNUSED(values)
    // Asked once every check has passed, so that the transfer and the master record are
    // written in one step; Yes is the default.
    *m_updateArchive = MessageBox::information(this, transfer::UpdateArchiveQuestion,
                                               MessageBox::captionInformation(),
                                               QMessageBox::Yes | QMessageBox::No,
                                               QMessageBox::Yes) == QMessageBox::Yes;
}

} // namespace hrm
