/*
 * Builds the contract window over rs_Htxx and the record editor that it opens for New and Modify.
 * All of the added state buttons go through act(). act() checks the N12 right, rereads the current
 * contract from the database, and asks contractRefusal whether the action fits the stored Htzt and
 * Sfzz. It then either opens the renewal editor, or asks for confirmation, calls
 * changeContractState and reloads the list. The editor shows the Sfzz flag as the 是/否 combo
 * through loaded() and collect(), and saves through saveContract.
 */
#include "gui/contracts/TfrmHtxx.h"

#include "core/data/RecordWriter.h"
#include "core/db/TdmHRM.h"
#include "core/platform/Clock.h"
#include "core/shell/LoginInfo.h"
#include "gui/contracts/AssociatedFileOpener.h"
#include "gui/contracts/EditorExtras.h"
#include "gui/contracts/TfrmHtlx.h"
#include "gui/contracts/TfrmHtxq.h"
#include "gui/contracts/TfrmYgzzxx.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString EditRight = u"N12"_s;
// These are the four numeric edits that cleared() sets to "0" on every reset.
const QStringList NumberEdits = {u"edtSyqx"_s, u"edtSyqjbgz"_s, u"edtHtqx"_s, u"edtZzhjbgz"_s};

} // namespace

EditorConfig TfrmHtxxEdit::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmHtxxEdit"_s;
    c.caption = u"合同信息编辑"_s;
    c.table = u"rs_Htxx"_s;
    c.editRight = EditRight;
    c.noEmployeeMessage = u"请正确选择要签约员工！"_s;
    c.firstField = u"edtHtbh"_s;
    c.employeeFrame = u"员工信息"_s;
    c.fields = {
        F::edit(u"edtHtbh"_s, u"合同编号:"_s, u"Htbh"_s),
        // Choosing a type gives its term attribute, and names a contract still unnamed.
        F::combo(u"cbbHtlx"_s, u"合同类型:"_s, u"Htlx"_s, u"dm_Htlx"_s, u"Lxmc"_s)
            .lookup(u"dm_Htlx"_s, u"Lxmc"_s)
            .fill(u"Lxsx"_s, u"cbbYwqx"_s)
            .fill(u"Lxmc"_s, u"edtHtmc"_s, true),
        F::edit(u"edtHtmc"_s, u"合同名称:"_s, u"Htmc"_s)
            .required(u"请正确输入“合同名称”！"_s)
            .trim(),
        F::combo(u"cbbYwqx"_s, u"有无期限:"_s, u"Ywqx"_s).withItems({u"有期限"_s, u"无期限"_s}),
        // Written as Sfzz by collect(): the list shows "是"/"否", the column holds a flag.
        F::combo(u"cbbSfzz"_s, u"是否转正:"_s, {}).withItems({u"是"_s, u"否"_s}).noTyping().keep(),
        F::date(u"edtQyrq"_s, u"签约时间:"_s, u"Qyrq"_s),
        F::date(u"edtSysxrq"_s, u"试用生效时间:"_s, u"Sysxrq"_s),
        F::integer(u"edtSyqx"_s, u"试用期限:"_s, u"Syqx"_s),
        F::date(u"edtSydqrq"_s, u"试用到期时间:"_s, u"Sydqrq"_s),
        F::real(u"edtSyqjbgz"_s, u"试用工资:"_s, u"Syqjbgz"_s).decimals(2),
        F::date(u"edtSxrq"_s, u"合同生效时间:"_s, u"Sxrq"_s),
        F::integer(u"edtHtqx"_s, u"合同期限:"_s, u"Htqx"_s),
        F::date(u"edtDqrq"_s, u"合同到期时间:"_s, u"Dqrq"_s),
        F::real(u"edtZzhjbgz"_s, u"转正工资:"_s, u"Zzhjbgz"_s).decimals(2),
        F::file(u"btnEdtFileDir"_s, u"关联文件:"_s, u"FileDir"_s, u"All(*.*)|*"_s)
            .trim()
            .spanning(),
        F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s),
    };
    // saveContract receives the collected values, including the Sfzz flag that collect() adds.
    c.save = saveContract;
    return c;
}

TfrmHtxxEdit::TfrmHtxxEdit(QWidget* parent) : RecordEditor(config(), parent)
{
    // The two term fields get a "月" (months) label and the two wage fields a "元" label.
    QGridLayout* grid = fieldsLayout();
    placeBeside(grid, control(u"edtSyqx"_s), {unitLabel(this, u"月"_s)});
    placeBeside(grid, control(u"edtHtqx"_s), {unitLabel(this, u"月"_s)});
    placeBeside(grid, control(u"edtSyqjbgz"_s), {unitLabel(this, u"元"_s)});
    placeBeside(grid, control(u"edtZzhjbgz"_s), {unitLabel(this, u"元"_s)});
    // A plainButton is used, so Return in an edit does not press it. Its click opens the path
    // currently shown in the file field.
    QPushButton* open = plainButton(this, u"RzbtnOpen"_s, u"打开"_s);
    connect(open, &QPushButton::clicked, this, &TfrmHtxxEdit::openFile);
    placeBeside(grid, control(u"btnEdtFileDir"_s), {open});
}

void TfrmHtxxEdit::cleared()
{
    for (const QString& name : NumberEdits)
        control<QLineEdit>(name)->setText(u"0"_s);
    // A new editor proposes a confirmed contract; "保存新增" keeps the last choice.
    auto* sfzz = control<QComboBox>(u"cbbSfzz"_s);
    // currentIndex is -1 when no item is selected; index 0 is "是".
    if (sfzz->currentIndex() < 0)
        sfzz->setCurrentIndex(0);
}

void TfrmHtxxEdit::loaded(const QVariantMap& row)
{
    // A missing Sfzz column or a false value selects "否" (index 1), and a true value selects "是"
    // (index 0).
    bool confirmed = false;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key().compare(u"Sfzz"_s, Qt::CaseInsensitive) == 0)
            confirmed = it.value().toBool();
    }
    control<QComboBox>(u"cbbSfzz"_s)->setCurrentIndex(confirmed ? 0 : 1);
}

void TfrmHtxxEdit::collect(QVariantMap& values)
{
    // Stores a bool that is true only when the shown text is exactly "是". No selection at all also
    // gives false.
    values.insert(u"Sfzz"_s, control<QComboBox>(u"cbbSfzz"_s)->currentText() == u"是"_s);
}

bool TfrmHtxxEdit::openFile()
{
    // Passes the line edit's text as it stands, untrimmed and possibly empty.
    return AssociatedFileOpener::open(this, control<QLineEdit>(u"btnEdtFileDir"_s)->text());
}

BrowserConfig TfrmHtxx::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmHtxx"_s;
    c.caption = u"合同信息管理"_s;
    c.selectPart = u"select * from rs_Htxx "_s;
    // Sorting on HtID descending shows the newest contract first.
    c.orderPart = u"order by HtID Desc"_s;
    c.hasLeftCaption = u"查看离职人员合同信息"_s;
    c.hint =
        u"系统默认为不显示离职人员信息，要想查看离职人员信息请勾选左侧“查看离职人员合同信息”项。"_s;
    c.table = u"rs_Htxx"_s;
    c.gridKey = u"frmHtxx_grdHtxx"_s;
    c.gridName = u"grdHtxx"_s;
    c.gridCaption = u"员工合同信息列表"_s;
    // Deleting a contract needs the edit right like every other change of it.
    c.editRight = EditRight;
    c.deleteQuestion = DeleteQuestion::yesNo(u"您确定要删除选中的合同信息吗？"_s, u"提示"_s);
    c.findFields = {
        {u"合同状态"_s, u"Htzt"_s}, {u"员工工号"_s, u"Yggh"_s}, {u"员工姓名"_s, u"Ygxm"_s},
        {u"员工性别"_s, u"Ygxb"_s}, {u"所属部门"_s, u"Bmmc"_s}, {u"员工职务"_s, u"Ygzw"_s},
        {u"合同编号"_s, u"Htbh"_s}, {u"合同名称"_s, u"Htmc"_s}, {u"合同类型"_s, u"Htlx"_s},
        {u"有无期限"_s, u"Ywqx"_s}, {u"备注信息"_s, u"eNote"_s}};
    c.findTable = u"rs_Htxx"_s;
    c.editor = [](QWidget* parent) { return new TfrmHtxxEdit(parent); };

    // Wraps an action as a tool callback. The static_cast assumes the browser running the tool is
    // a TfrmHtxx, which holds when the config is used by TfrmHtxx's constructor.
    const auto action = [](ContractAction a) {
        return [a](RecordBrowser& b) { static_cast<TfrmHtxx&>(b).act(a); };
    };
    using P = BrowserTool::Place;
    c.tools = {
        {u"btnHtlx"_s, u"合同类型"_s, P::BeforeNew,
         [](RecordBrowser& b) { static_cast<TfrmHtxx&>(b).openTypes(); }},
        // The two lists open for anyone who sees the contracts; their deletes check the right.
        {u"btnZz"_s,
         u"转正"_s,
         P::BeforeExit,
         action(ContractAction::Confirm),
         {BrowserMenuEntry(
             u"查看所有转正信息"_s, [](RecordBrowser& b) { TfrmYgzzxx::run(&b); },
             u"actZzList"_s)}},
        {u"btnZwsy"_s, u"转为试用"_s, P::BeforeExit, action(ContractAction::ToProbation)},
        {u"btnXq"_s,
         u"续签"_s,
         P::BeforeExit,
         action(ContractAction::Renew),
         {BrowserMenuEntry(
             u"查看所有续签信息"_s, [](RecordBrowser& b) { TfrmHtxq::run(&b); }, u"actXqList"_s)}},
        {u"btnJc"_s, u"解除"_s, P::BeforeExit, action(ContractAction::Terminate)},
        {u"btnHf"_s, u"恢复"_s, P::BeforeExit, action(ContractAction::Restore)},
    };
    // Gives the full left-to-right order of the standard and added buttons.
    c.toolOrder = {u"btnHelp"_s, u"btnHtlx"_s, u"btnSet"_s,       u"btnNew"_s,    u"btnModif"_s,
                   u"btnDel"_s,  u"btnFind"_s, u"btnAllRecord"_s, u"btnZz"_s,     u"btnZwsy"_s,
                   u"btnXq"_s,   u"btnJc"_s,   u"btnHf"_s,        u"btnExport"_s, u"btnExit"_s};
    return c;
}

TfrmHtxx::TfrmHtxx(QWidget* parent) : RecordBrowser(config(), parent) {}

void TfrmHtxx::openTypes()
{
    // Opening the types window needs the edit right, unlike the confirmation and renewal lists in
    // the menus.
    if (!loginInfo().hasRight(EditRight)) {
        showNoRights(this);
        return;
    }
    TfrmHtlx::run(this);
}

void TfrmHtxx::act(ContractAction action)
{
    // The right is checked first, so a user without it gets the notice even when the list is
    // empty.
    if (!loginInfo().hasRight(EditRight)) {
        showNoRights(this);
        return;
    }
    // An empty list has no current contract, so the action quietly does nothing.
    if (rowCount() == 0)
        return;
    const QVariant key = currentKey();
    // The row position is kept so that the reload can put the cursor back there.
    const int row = currentRow();
    // The state as stored now, not as the list read it.
    QVariantMap contract;
    QString error;
    // Reads the row fresh, so changes made since the list loaded are seen. A failure without a
    // message is reported as the contract being gone, and the list is reloaded with no key at the
    // same row.
    if (!RecordWriter::read(dmHRM().conn, config().table, key, &contract, &error)) {
        MessageBox::error(this, error.isEmpty() ? u"要修改的合同已不存在"_s : error);
        reload({}, row);
        return;
    }
    QString htzt;
    bool confirmed = false;
    // Htzt and Sfzz are matched in any case. When they are absent, htzt stays empty and confirmed
    // stays false.
    for (auto it = contract.cbegin(); it != contract.cend(); ++it) {
        if (it.key().compare(u"Htzt"_s, Qt::CaseInsensitive) == 0)
            htzt = it.value().toString();
        else if (it.key().compare(u"Sfzz"_s, Qt::CaseInsensitive) == 0)
            confirmed = it.value().toBool();
    }
    // A non-empty refusal stops the action. refusalIsError decides whether it is shown as an error
    // or as information.
    const QString refusal = contractRefusal(action, htzt, confirmed);
    if (!refusal.isEmpty()) {
        if (refusalIsError(action))
            MessageBox::error(this, refusal);
        else
            MessageBox::information(this, refusal);
        return;
    }
    // A renewal asks no question and does not reload the list. setContract must come before exec()
    // so that the editor's reset finds the seed.
    if (action == ContractAction::Renew) {
        TfrmHtxqInfo renewal(this);
        renewal.setMode(EditorMode::New);
        renewal.setContract(contract);
        renewal.exec();
        return;
    }
    // No is the default button, so pressing Return declines the change.
    if (MessageBox::show(this, QMessageBox::Information, contractQuestion(action),
                         MessageBox::captionInformation(), QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) != QMessageBox::Yes)
        return;
    // The state read above is passed along with today's date from Clock.
    const ContractStepResult result = changeContractState(
        dmHRM().conn, key, action, Clock::today(), {{u"Htzt"_s, htzt}, {u"Sfzz"_s, confirmed}});
    // A Refused result is shown as information, any other failure as an error, and success shows
    // nothing.
    if (result.status == ContractStepResult::Status::Refused)
        MessageBox::information(this, result.message);
    else if (!result.ok())
        MessageBox::error(this, result.message);
    // Reload happens in every outcome after a Yes, and passes the key and row so the same contract
    // stays current.
    reload(key, row);
}

} // namespace hrm
