/*
 * Builds the insurance browser and its record editor. The editor's config lists the employee
 * header and the base, then for each kind a check box followed by its amount edits. The
 * constructor reads the rates once and wires the base edit, the recalculate button and every box
 * to recalculate or ticked. arrangeKinds then moves the kind controls off the generic grid into a
 * table of their own. Proposals come from recalculateAll and applyTick working on a map read from
 * the edits, and loaded puts the stored amounts back over them. The browser's config sets the
 * query, the search fields and a settings menu that opens the rate dialog.
 */
#include "gui/contracts/TfrmBxxx.h"

#include "core/db/TdmHRM.h"
#include "gui/contracts/EditorExtras.h"
#include "gui/contracts/TfrmBxxsInfo.h"
#include "gui/framework/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

QString editOf(const QString& amountColumn)
{
    // The edit of an amount column is named "edt" followed by the column name.
    return u"edt"_s + amountColumn;
}

QString checkOf(const QString& flagColumn)
{
    QString name = flagColumn;
    // Drops the last two characters of the flag: "Gjj_F" gives "chkGjj".
    name.chop(2); // "_F"
    return u"chk"_s + name;
}

// The kinds as the editor shows them, top to bottom, with the labels of their amounts.
struct KindLine
{
    QString flag;
    QString text;
    QStringList amountLabels;
};

const QList<KindLine>& kindLines()
{
    // This order is both the field order and the row order of the kind table. Each entry needs one
    // label for each amount column of its kind, since the loops index amountLabels by the kind's
    // amounts.
    static const QList<KindLine> lines = {
        {u"Yanglaobx_F"_s, u"养老保险"_s, {u"养老保险(公司):"_s, u"养老保险(个人):"_s}},
        {u"Yiliaobx_F"_s, u"医疗保险"_s, {u"医疗保险(公司):"_s, u"医疗保险(个人):"_s}},
        {u"Gongshangbx_F"_s, u"工伤保险"_s, {u"工伤保险:"_s}},
        {u"Shengyubx_F"_s, u"生育保险"_s, {u"生育保险:"_s}},
        {u"Shiyebx_F"_s, u"失业保险"_s, {u"失业保险:"_s}},
        {u"Yiliaojiuzhu_F"_s, u"医疗救助金"_s, {u"医疗救助金:"_s}},
        {u"Gjj_F"_s, u"公 积 金"_s, {u"公积金(公司):"_s, u"公积金(个人):"_s}},
    };
    return lines;
}

// Takes a control and the label made for it off the editor's grid.
void takeOffGrid(QGridLayout* grid, QWidget* control)
{
    grid->removeWidget(control);
    // Every label under the control's parent is checked. Each label whose buddy is this control is
    // removed from the grid and deleted, so a control without a buddy label loses only its own
    // place.
    for (QLabel* l : control->parentWidget()->findChildren<QLabel*>()) {
        if (l->buddy() == control) {
            grid->removeWidget(l);
            delete l;
        }
    }
}

} // namespace

EditorConfig TfrmBxxxInfo::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmBxxxInfo"_s;
    c.caption = u"保险信息编辑"_s;
    c.table = u"rs_Bxxx"_s;
    c.editRight = u"N14"_s;
    c.employeeBlock = false; // a header of its own: the ID number instead of the post
    c.firstField = u"edtSbhm"_s;
    c.fields = {
        F::employee(u"btnEdtYggh"_s, u"员工工号:"_s, u"Yggh"_s)
            .required(u"请正确选择要投保的员工！"_s)
            .fill(u"Ygxm"_s, u"edtYgxm"_s)
            .fill(u"Bmmc"_s, u"edtBmmc"_s)
            .fill(u"Sfzh"_s, u"edtSfzh"_s)
            .fill(u"Ygxb"_s, u"hidYgxb"_s)
            .fill(u"BmID"_s, u"hidBmID"_s)
            .fill(u"Zgzt"_s, u"hidZgzt"_s)
            .fill(u"Xl"_s, u"hidYgxl"_s)
            .keep(),
        F::readOnly(u"edtYgxm"_s, u"员工姓名:"_s, u"Ygxm"_s).keep(),
        F::readOnly(u"edtBmmc"_s, u"所属部门:"_s, u"Bmmc"_s).keep(),
        F::readOnly(u"edtSfzh"_s, u"身份证号:"_s, u"Sfzh"_s).keep(),
        F::hidden(u"hidYgxb"_s, u"Ygxb"_s, QString()).keep(),
        F::hidden(u"hidBmID"_s, u"BmID"_s, 0).keep(),
        F::hidden(u"hidZgzt"_s, u"Zgzt"_s, QString()).keep(),
        F::hidden(u"hidYgxl"_s, u"Ygxl"_s, QString()).keep(),
        F::edit(u"edtSbhm"_s, u"社保号码:"_s, u"Sbhm"_s).keep(),
        F::real(u"edtJfjs"_s, u"缴费基数:"_s, u"Jfjs"_s).decimals(2),
        F::edit(u"edtKsyf"_s, u"正常缴费月份:"_s, u"Ksyf"_s),
        F::edit(u"edtTjyf"_s, u"停止缴费月份:"_s, u"Tjyf"_s),
    };
    // Each kind's box comes before its amounts: loading a row ticks the box (which proposes
    // the amounts) and then puts the stored amounts over the proposal.
    for (const KindLine& line : kindLines()) {
        // The kind is dereferenced without a check, so every flag in kindLines must name a known
        // kind.
        const InsuranceKind* kind = insuranceKindOfFlag(line.flag);
        c.fields << F::check(checkOf(kind->flag), line.text, kind->flag);
        for (int i = 0; i < kind->amounts.size(); ++i)
            c.fields << F::real(editOf(kind->amounts.at(i)), line.amountLabels.at(i),
                                kind->amounts.at(i));
    }
    c.fields << F::edit(u"edtGjjzh"_s, u"公积金帐号:"_s, u"Gjjzh"_s)
             << F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s);
    c.save = saveInsurance;
    return c;
}

TfrmBxxxInfo::TfrmBxxxInfo(QWidget* parent) : RecordEditor(config(), parent)
{
    // The rates of this opening; a change in the rate dialog serves the editors opened later.
    readInsuranceRates(database(), &m_rates, &m_ratesError);

    auto* again = new QToolButton(this);
    again->setObjectName(u"btnRecalc"_s);
    again->setText(u"…"_s);
    again->setToolTip(u"重新计算各保险项"_s);
    // The recalculate button shares the base edit's cell.
    placeBeside(fieldsLayout(), control(u"edtJfjs"_s), {again});
    connect(again, &QToolButton::clicked, this, &TfrmBxxxInfo::recalculate);
    // Each change of the base text proposes every amount again, so editing the base overwrites
    // amounts typed earlier.
    connect(control<QLineEdit>(u"edtJfjs"_s), &QLineEdit::textChanged, this,
            &TfrmBxxxInfo::recalculate);
    for (const InsuranceKind& k : insuranceKinds()) {
        const QString flag = k.flag;
        // The flag is captured by value, so each box's lambda passes its own kind.
        connect(control<QCheckBox>(checkOf(flag)), &QCheckBox::toggled, this,
                [this, flag](bool on) { ticked(flag, on); });
    }
    arrangeKinds();
}

void TfrmBxxxInfo::arrangeKinds()
{
    // The kinds as a table under the base: the box, then the company and the personal part.
    QGridLayout* fields = fieldsLayout();
    auto* box = new QWidget(this);
    box->setObjectName(u"pnlKinds"_s);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // Row 0 holds the headings, and kind rows start at 1: the company amount in column 1 and a
    // personal amount in column 2.
    grid->addWidget(new QLabel(u"公司"_s, box), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(u"个人"_s, box), 0, 2, Qt::AlignCenter);
    int row = 1;
    for (const KindLine& line : kindLines()) {
        const InsuranceKind* kind = insuranceKindOfFlag(line.flag);
        QWidget* check = control(checkOf(kind->flag));
        takeOffGrid(fields, check);
        grid->addWidget(check, row, 0);
        for (int i = 0; i < kind->amounts.size(); ++i) {
            QWidget* amount = control(editOf(kind->amounts.at(i)));
            takeOffGrid(fields, amount);
            // The label deleted by takeOffGrid becomes the tooltip without its trailing colon:
            // "公积金(公司):" gives "公积金(公司)".
            amount->setToolTip(line.amountLabels.at(i).chopped(1));
            grid->addWidget(amount, row, 1 + i);
        }
        ++row;
    }
    for (const auto& [name, label] :
         {std::pair{u"edtGjjzh"_s, u"公积金帐号:"_s}, std::pair{u"mmoEnote"_s, u"备注信息:"_s}}) {
        QWidget* w = control(name);
        takeOffGrid(fields, w);
        grid->addWidget(new QLabel(label, box), row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(w, row, 1, 1, 2);
        ++row;
    }
    // The table is inserted at index 1 only when the editor's outer layout is a QVBoxLayout.
    if (auto* outer = qobject_cast<QVBoxLayout*>(layout()))
        outer->insertWidget(1, box);
}

void TfrmBxxxInfo::created()
{
    // Shows the rate-reading error kept by the constructor.
    if (!m_ratesError.isEmpty())
        MessageBox::error(this, m_ratesError);
}

QString TfrmBxxxInfo::baseText() const
{
    return control<QLineEdit>(u"edtJfjs"_s)->text();
}

InsuranceAmounts TfrmBxxxInfo::amounts() const
{
    InsuranceAmounts a;
    // Reads every kind from insuranceKinds, each amount keyed by its column, so the map covers all
    // amount edits.
    for (const InsuranceKind& k : insuranceKinds()) {
        for (const QString& c : k.amounts)
            a.insert(c, control<QLineEdit>(editOf(c))->text());
    }
    return a;
}

void TfrmBxxxInfo::showAmounts(const InsuranceAmounts& a)
{
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        auto* e = control<QLineEdit>(editOf(it.key()));
        // An edit whose text already matches is left untouched.
        if (e->text() != it.value())
            e->setText(it.value());
    }
}

void TfrmBxxxInfo::recalculate()
{
    // The current amounts are read first, so recalculateAll works on them together with the base
    // text and the rates from the constructor.
    InsuranceAmounts a = amounts();
    recalculateAll(a, baseText(), m_rates);
    showAmounts(a);
}

void TfrmBxxxInfo::ticked(const QString& flag, bool on)
{
    InsuranceAmounts a = amounts();
    // applyTick proposes amounts for this flag's kind, or puts 0 when the box is cleared. Edits
    // the call leaves unchanged are not rewritten.
    applyTick(a, flag, on, baseText(), m_rates);
    showAmounts(a);
}

void TfrmBxxxInfo::cleared()
{
    // When the base text changes to "0", textChanged first runs recalculate, and the amounts below
    // are then set to "0" as well.
    control<QLineEdit>(u"edtJfjs"_s)->setText(u"0"_s);
    for (const InsuranceKind& k : insuranceKinds()) {
        for (const QString& c : k.amounts)
            control<QLineEdit>(editOf(c))->setText(u"0"_s);
    }
}

void TfrmBxxxInfo::loaded(const QVariantMap& row)
{
    // The stored amounts, not what the base and the boxes proposed while the row was loaded.
    for (const InsuranceKind& k : insuranceKinds()) {
        for (const QString& c : k.amounts) {
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                // Row keys are matched regardless of case, so a column name stored in another case
                // still finds its edit. An amount column missing from the row keeps the proposal.
                if (it.key().compare(c, Qt::CaseInsensitive) == 0)
                    control<QLineEdit>(editOf(c))->setText(plainNumberText(it.value().toDouble()));
            }
        }
    }
}

BrowserConfig TfrmBxxx::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmBxxx"_s;
    c.caption = u"员工保险信息管理"_s;
    c.selectPart = u"select * from rs_Bxxx "_s;
    c.orderPart = u"order by ID Desc"_s;
    c.hasLeftCaption = u"查看离职人员保险信息"_s;
    c.hint =
        u"系统默认为不显示离职人员信息，要想查看离职人员信息请勾选左侧“查看离职人员保险信息”项。"_s;
    c.table = u"rs_Bxxx"_s;
    c.gridKey = u"frmBxxx_grdBxxx"_s;
    c.gridName = u"grdBxxx"_s;
    c.gridCaption = u"员工保险信息列表"_s;
    c.editRight = u"N14"_s;
    // The yes/no question asked before selected rows are deleted, with "提示" as its caption.
    c.deleteQuestion = DeleteQuestion::yesNo(u"您确定要删除选中的保险信息吗？"_s, u"提示"_s);
    c.findFields = {
        {u"在岗状态"_s, u"Zgzt"_s}, {u"员工工号"_s, u"Yggh"_s},    {u"员工姓名"_s, u"Ygxm"_s},
        {u"员工性别"_s, u"Ygxb"_s}, {u"员工学历"_s, u"Ygxl"_s},    {u"身份证号"_s, u"Sfzh"_s},
        {u"所属部门"_s, u"Bmmc"_s}, {u"社保号码"_s, u"Sbhm"_s},    {u"开始月份"_s, u"Ksyf"_s},
        {u"停交月份"_s, u"Tjyf"_s}, {u"公积金帐号"_s, u"Gjjzh"_s}, {u"备注信息"_s, u"eNote"_s}};
    c.firstFindField = 1;
    c.findTable = u"rs_Bxxx"_s;
    c.editor = [](QWidget* parent) { return new TfrmBxxxInfo(parent); };
    // The rates open for anyone who sees the list; saving them checks the right.
    c.tools = {{u"btnSetting"_s,
                u"设置"_s,
                BrowserTool::Place::BeforeNew,
                {},
                {BrowserMenuEntry(
                     u"保险缴费比例设置"_s, [](RecordBrowser& b) { TfrmBxxsInfo::run(&b); },
                     u"actRates"_s),
                 BrowserMenuEntry::gridSettings(u"表格显示项目设置"_s)}}};
    // Hides the tool named btnSet; the "设置" menu above carries a grid-settings entry.
    c.hiddenTools = {u"btnSet"_s};
    return c;
}

TfrmBxxx::TfrmBxxx(QWidget* parent) : RecordBrowser(config(), parent) {}

} // namespace hrm
