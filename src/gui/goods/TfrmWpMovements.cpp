#include "gui/goods/TfrmWpMovements.h"

#include "core/db/TdmHRM.h"
#include "gui/framework/EmployeePickers.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/TovDateEdit.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

using F = EditorField;

QList<FindField> issueFindFields()
{
    return {{u"工号"_s, u"yggh"_s},     {u"姓名"_s, u"ygxm"_s},     {u"职务"_s, u"ygzw"_s},
            {u"性别"_s, u"ygxb"_s},     {u"所属部门"_s, u"bmmc"_s}, {u"物品编号"_s, u"wpID"_s},
            {u"物品名称"_s, u"wpmc"_s}, {u"物品类型"_s, u"wplx"_s}, {u"经办人"_s, u"Jbr"_s},
            {u"备注"_s, u"enote"_s}};
}

DeleteQuestion issueDeleteQuestion()
{
    return DeleteQuestion::yesNo(u"您确定要删除选中的信息吗？"_s, MessageBox::captionInformation(),
                                 QMessageBox::Information);
}

std::optional<QVariantMap> pickGoods(QWidget* parent)
{
    return TfrmWpzlList::pick(parent);
}

std::optional<QVariantMap> pickEmployee(QWidget* parent)
{
    const std::optional<EmployeeHandOver> e = TfrmYgxxList::pick(parent);
    if (!e)
        return std::nullopt;
    return QVariantMap{{u"Yggh"_s, e->yggh}, {u"Ygxm"_s, e->ygxm}, {u"Ygxb"_s, e->ygxb},
                       {u"BmID"_s, e->bmId}, {u"Bmmc"_s, e->bmmc}, {u"Zw"_s, e->zw}};
}

std::optional<QVariantMap> pickIssue(QWidget* parent)
{
    return TfrmWplyList::pick(parent);
}

EditorField amountOf(const QString& quantityBox)
{
    return F::real(u"edtWpje"_s, u"总 金 额:"_s, u"wpje"_s)
        .digitsOnly()
        .derivedFromFields({u"edtWpdj"_s, quantityBox}, [quantityBox](const QVariantMap& in) {
            return QVariant(
                amountText(in.value(u"edtWpdj"_s).toDouble(), in.value(quantityBox).toDouble()));
        });
}

// The goods item's fields, filled by the goods picker behind `numberBox`.
QList<EditorField> goodsFields(const QString& numberBox)
{
    return {
        F::picker(numberBox, u"物品编号:"_s, u"wpID"_s, pickGoods, u"wpID"_s)
            .fill(u"wpmc"_s, u"edtWpmc"_s)
            .fill(u"wplx"_s, u"cbbWplx"_s)
            .fill(u"ID"_s, u"hidWplxID"_s)
            .fill(u"wplxID"_s, u"hidWplxID"_s)
            .fill(u"wpdj"_s, u"edtWpdj"_s)
            .fill(u"jskc"_s, u"hidJskc"_s),
        F::readOnly(u"edtWpmc"_s, u"物品名称:"_s, u"wpmc"_s),
        F::combo(u"cbbWplx"_s, u"物品类型:"_s, u"wplx"_s).disabled(),
        F::hidden(u"hidWplxID"_s, u"wplxID"_s, 0),
    };
}

EditorField handler()
{
    // Only the login names are read from the operator table.
    return F::combo(u"cbbJbr"_s, u"经 办 人:"_s, u"Jbr"_s, u"xt_Czry"_s, u"LoginID"_s).keep();
}

EditorConfig movementConfig(MovementKind kind, const QString& objectName, const QString& caption,
                            const QString& right)
{
    EditorConfig c;
    c.objectName = objectName;
    c.caption = caption;
    c.table = movementTable(kind);
    c.editRight = right;
    c.employeeBlock = false;
    c.keepAddingBox = true;
    c.save = [kind](Database& db, const QVariant& key, const QVariantMap& values,
                    const QVariantMap& loaded) {
        return saveMovement(db, kind, key, values, loaded);
    };
    return c;
}

void hint(RecordEditor& e, const QString& box, const QString& text)
{
    if (QWidget* w = e.control(box))
        w->setToolTip(text);
}

} // namespace

// ---- list windows

BrowserConfig TfrmWpcg::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmWpcg"_s;
    c.caption = u"物品采购入库"_s;
    c.selectPart = u"select * from wp_cgrk"_s;
    c.table = u"wp_cgrk"_s;
    c.gridKey = u"frmWpcg_grdWpcg"_s;
    c.gridName = u"grdWpcg"_s;
    c.gridCaption = u"物品入库信息列表"_s;
    c.editRight = u"N26"_s;
    c.deleteQuestion =
        DeleteQuestion::yesNo(u"您确定要删除选中的记录吗？"_s, MessageBox::captionInformation(),
                              QMessageBox::Question, QMessageBox::Yes);
    c.findFields = {{u"物品编号"_s, u"wpID"_s},
                    {u"物品名称"_s, u"wpmc"_s},
                    {u"物品类型"_s, u"wplx"_s},
                    {u"经办人"_s, u"Jbr"_s},
                    {u"备注信息"_s, u"enote"_s}};
    c.tree = BrowserTree::Custom;
    c.treeCaption = GoodsTypeTreeCaption;
    goodsListTools(c);
    c.editor = [](QWidget* parent) { return new TfrmWpcgInfo(parent); };
    return c;
}

TfrmWpcg::TfrmWpcg(QWidget* parent) : GoodsTypeBrowser(config(), parent)
{
    setWindowState(Qt::WindowMaximized);
}

bool TfrmWpcg::deleteRow(const QVariant& key, QString* error)
{
    return deleteMovement(dmHRM().conn, MovementKind::Purchase, key, error);
}

BrowserConfig TfrmWply::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmWply"_s;
    c.caption = u"物品领用管理"_s;
    c.selectPart = u"select * from wp_lymx"_s;
    c.table = u"wp_lymx"_s;
    c.gridKey = u"frmWply_grdWply"_s;
    c.gridName = u"grdWply"_s;
    c.gridCaption = u"物品领用信息列表"_s;
    c.editRight = u"N28"_s;
    c.deleteQuestion = issueDeleteQuestion();
    c.findFields = issueFindFields();
    goodsListTools(c);
    c.editor = [](QWidget* parent) { return new TfrmWplyInfo(parent); };
    return c;
}

TfrmWply::TfrmWply(QWidget* parent) : RecordBrowser(config(), parent)
{
    setWindowState(Qt::WindowMaximized);
}

bool TfrmWply::deleteRow(const QVariant& key, QString* error)
{
    return deleteMovement(dmHRM().conn, MovementKind::Issue, key, error);
}

BrowserConfig TfrmWpgh::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmWpgh"_s;
    c.caption = u"物品归还管理"_s;
    c.selectPart = u"select * from wp_ghmx"_s;
    c.table = u"wp_ghmx"_s;
    c.gridKey = u"frmWpgh_grdWpgh"_s;
    c.gridName = u"grdWpgh"_s;
    c.editRight = u"N30"_s;
    c.deleteQuestion = issueDeleteQuestion();
    c.findFields = issueFindFields();
    goodsListTools(c);
    c.editor = [](QWidget* parent) { return new TfrmWpghInfo(parent); };
    return c;
}

TfrmWpgh::TfrmWpgh(QWidget* parent) : RecordBrowser(config(), parent)
{
    setWindowState(Qt::WindowMaximized);
}

bool TfrmWpgh::deleteRow(const QVariant& key, QString* error)
{
    return deleteMovement(dmHRM().conn, MovementKind::Return, key, error);
}

BrowserConfig TfrmWplyList::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmWplyList"_s;
    c.caption = u"物品领用信息列表"_s;
    c.selectPart = u"select * from wp_lymx"_s;
    c.condition = u"xygh=true and xghsl>0"_s;
    c.table = u"wp_lymx"_s;
    c.gridKey = u"frmWply_grdWply"_s;
    c.gridName = u"grdWplyList"_s;
    c.findFields = issueFindFields();
    c.picker = true;
    goodsPickerTools(c);
    return c;
}

TfrmWplyList::TfrmWplyList(QWidget* parent) : RecordBrowser(config(), parent) {}

std::optional<QVariantMap> TfrmWplyList::pick(QWidget* parent)
{
    TfrmWplyList picker(parent);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.chosenRow();
}

// ---- editors

MovementEditor::MovementEditor(MovementKind kind, const EditorConfig& config, QWidget* parent)
    : RecordEditor(config, parent), m_kind(kind)
{
    for (const QString& name : {u"edtWpdj"_s, quantityBox()}) {
        if (QWidget* w = control(name))
            w->installEventFilter(this);
    }
}

QString MovementEditor::quantityBox() const
{
    switch (m_kind) {
    case MovementKind::Purchase:
        return u"edtWpsl"_s;
    case MovementKind::Issue:
        return u"edtLysl"_s;
    case MovementKind::Return:
        return u"edtGhsl"_s;
    }
    return {};
}

QString MovementEditor::quantityMessage() const
{
    switch (m_kind) {
    case MovementKind::Purchase:
        return u"请正确填写“入库数量”，入库数量不能为 0 。"_s;
    case MovementKind::Issue:
        return u"请正确填写“领用数量”，领用数量不能为 0 。"_s;
    case MovementKind::Return:
        return u"请正确填写“归还数量”，归还数量不能为 0 。"_s;
    }
    return {};
}

void MovementEditor::cleared()
{
    for (const QString& name : {u"edtWpdj"_s, quantityBox(), u"edtWpje"_s, u"edtLysl"_s}) {
        if (auto* e = control<QLineEdit>(name))
            e->setText(u"0"_s);
    }
}

bool MovementEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        auto* e = qobject_cast<QLineEdit*>(watched);
        if (e && !e->isReadOnly() && e->text().isEmpty())
            e->setText(u"0"_s);
    }
    return RecordEditor::eventFilter(watched, event);
}

bool MovementEditor::validate()
{
    if (!validateFirst())
        return false;
    auto* price = control<QLineEdit>(u"edtWpdj"_s);
    if (price->text().trimmed().isEmpty())
        price->setText(u"0"_s);
    auto* quantity = control<QLineEdit>(quantityBox());
    const QString q = quantity->text().trimmed();
    if (q.isEmpty() || q == u"0") {
        MessageBox::information(this, quantityMessage());
        quantity->setFocus();
        return false;
    }
    if (m_kind == MovementKind::Return &&
        control<QLineEdit>(u"edtLysl"_s)->text().toDouble() < q.toDouble()) {
        MessageBox::error(this, returnExceedsMessage());
        quantity->setFocus();
        return false;
    }
    control<QLineEdit>(u"edtWpje"_s)->setText(amountText(price->text().toDouble(), q.toDouble()));
    return true;
}

EditorConfig TfrmWpcgInfo::config()
{
    EditorConfig c =
        movementConfig(MovementKind::Purchase, u"TfrmWpcgInfo"_s, u"物品入库编辑"_s, u"N26"_s);
    c.fields = goodsFields(u"edtWpID"_s);
    c.fields << F::real(u"edtWpsl"_s, u"入库数量:"_s, u"wpsl"_s).digitsOnly()
             << F::real(u"edtWpdj"_s, u"物品单价:"_s, u"wpdj"_s).digitsOnly()
             << amountOf(u"edtWpsl"_s) << handler()
             << F::date(u"edtDjrq"_s, u"登记日期:"_s, u"djrq"_s)
             << F::memo(u"mmoEnote"_s, u"备    注:"_s, u"enote"_s)
             << F::hidden(u"hidJskc"_s, u"Jskc"_s, false);
    return c;
}

TfrmWpcgInfo::TfrmWpcgInfo(QWidget* parent)
    : MovementEditor(MovementKind::Purchase, config(), parent)
{
    hint(*this, u"edtWpID"_s, u"单击选择物品"_s);
}

bool TfrmWpcgInfo::validateFirst()
{
    auto* number = control<QLineEdit>(u"edtWpID"_s);
    if (number->text().trimmed().isEmpty()) {
        MessageBox::show(this, QMessageBox::Critical, u"请正确选择物品资料。"_s,
                         MessageBox::captionInformation(), QMessageBox::Ok, QMessageBox::NoButton);
        number->setFocus();
        return false;
    }
    return true;
}

EditorConfig TfrmWplyInfo::config()
{
    EditorConfig c =
        movementConfig(MovementKind::Issue, u"TfrmWplyInfo"_s, u"领用物品信息编辑"_s, u"N28"_s);
    c.fields << F::picker(u"ebtnYgxm"_s, u"领 用 人:"_s, u"ygxm"_s, pickEmployee, u"Ygxm"_s)
                    .fill(u"Yggh"_s, u"hidYggh"_s)
                    .fill(u"Ygxb"_s, u"hidYgxb"_s)
                    .fill(u"BmID"_s, u"hidBmID"_s)
                    .fill(u"Bmmc"_s, u"edtBmmc"_s)
                    .fill(u"Zw"_s, u"hidYgzw"_s)
             << F::readOnly(u"edtBmmc"_s, u"所属部门:"_s, u"bmmc"_s)
             << F::hidden(u"hidYggh"_s, u"Yggh"_s) << F::hidden(u"hidYgxb"_s, u"ygxb"_s)
             << F::hidden(u"hidBmID"_s, u"bmID"_s, 0) << F::hidden(u"hidYgzw"_s, u"Ygzw"_s);
    c.fields << goodsFields(u"ebtnWpID"_s);
    c.fields << F::real(u"edtWpdj"_s, u"物品单价:"_s, u"wpdj"_s).digitsOnly()
             << F::real(u"edtLysl"_s, u"领用数量:"_s, u"lysl"_s).digitsOnly()
             << amountOf(u"edtLysl"_s) << F::datePicker(u"dtpLyrq"_s, u"领用日期:"_s, u"lyrq"_s)
             << handler() << F::check(u"chkYgh"_s, u"物品需要归还"_s, u"xygh"_s)
             << F::edit(u"medtGhrq"_s, u"要求归还日期:"_s, u"ghrq"_s)
             << F::memo(u"mmoEnote"_s, u"备    注:"_s, u"enote"_s)
             << F::hidden(u"hidJskc"_s, u"jskc"_s, false);
    return c;
}

TfrmWplyInfo::TfrmWplyInfo(QWidget* parent) : MovementEditor(MovementKind::Issue, config(), parent)
{
    hint(*this, u"ebtnYgxm"_s, u"单击选择领用人"_s);
    hint(*this, u"ebtnWpID"_s, u"单击选择物品"_s);
    auto* returnBy = control<QLineEdit>(u"medtGhrq"_s);
    returnBy->setInputMask(u"0000-00-00"_s);
    auto* mustReturn = control<QCheckBox>(u"chkYgh"_s);
    const auto showReturnBy = [this, returnBy](bool on) {
        returnBy->setVisible(on);
        for (QLabel* label : findChildren<QLabel*>()) {
            if (label->buddy() == returnBy || label->text() == u"要求归还日期:"_s)
                label->setVisible(on);
        }
    };
    connect(mustReturn, &QCheckBox::toggled, this, showReturnBy);
    showReturnBy(false);
}

void TfrmWplyInfo::created() {}

void TfrmWplyInfo::cleared()
{
    MovementEditor::cleared();
    control<QDateEdit>(u"dtpLyrq"_s)->setDate(QDate::currentDate());
    control<QCheckBox>(u"chkYgh"_s)->setChecked(false);
    control<QLineEdit>(u"medtGhrq"_s)->setText(u"0000-00-00"_s);
}

void TfrmWplyInfo::loaded(const QVariantMap& row)
{
    Q_UNUSED(row)
    auto* returnBy = control<QLineEdit>(u"medtGhrq"_s);
    if (returnBy->text().remove(u'-').trimmed().isEmpty())
        returnBy->setText(u"0000-00-00"_s);
}

bool TfrmWplyInfo::validateFirst()
{
    if (control<QLineEdit>(u"ebtnYgxm"_s)->text().trimmed().isEmpty()) {
        MessageBox::show(this, QMessageBox::Critical, u"请正确选择“领用人”。"_s,
                         MessageBox::captionInformation(), QMessageBox::Ok, QMessageBox::NoButton);
        return false;
    }
    if (control<QLineEdit>(u"ebtnWpID"_s)->text().trimmed().isEmpty()) {
        MessageBox::show(this, QMessageBox::Critical, u"请正确输入领用物品。"_s,
                         MessageBox::captionInformation(), QMessageBox::Ok, QMessageBox::NoButton);
        return false;
    }
    auto* returnBy = control<QLineEdit>(u"medtGhrq"_s);
    if (control<QCheckBox>(u"chkYgh"_s)->isChecked() && !isReturnByDate(returnBy->text())) {
        MessageBox::error(this, badReturnByDateMessage());
        returnBy->setFocus();
        return false;
    }
    return true;
}

void TfrmWplyInfo::collect(QVariantMap& values)
{
    // Without "物品需要归还" there is no return-by date.
    if (!control<QCheckBox>(u"chkYgh"_s)->isChecked())
        values.insert(u"ghrq"_s, QString());
}

EditorConfig TfrmWpghInfo::config()
{
    EditorConfig c =
        movementConfig(MovementKind::Return, u"TfrmWpghInfo"_s, u"物品归还编辑"_s, u"N30"_s);
    // The chosen issue, in its own group box above the return.
    const QString issueFrame = u"领用信息"_s;
    c.fields << F::picker(u"ebtnYgxm"_s, u"领 用 人:"_s, u"ygxm"_s, pickIssue, u"ygxm"_s)
                    .fill(u"lyID"_s, u"hidLyID"_s)
                    .fill(u"yggh"_s, u"hidYggh"_s)
                    .fill(u"ygxb"_s, u"hidYgxb"_s)
                    .fill(u"bmID"_s, u"hidBmID"_s)
                    .fill(u"ygzw"_s, u"hidYgzw"_s)
                    .fill(u"bmmc"_s, u"edtBmmc"_s)
                    .fill(u"wpID"_s, u"edtWpID"_s)
                    .fill(u"wpmc"_s, u"edtWpmc"_s)
                    .fill(u"wplx"_s, u"edtWplx"_s)
                    .fill(u"wpdj"_s, u"edtWpdj"_s)
                    .fill(u"xghsl"_s, u"edtLysl"_s)
                    .fill(u"lyrq"_s, u"dtpLyrq"_s)
                    .fill(u"jskc"_s, u"hidJskc"_s)
                    .inFrame(issueFrame)
             << F::hidden(u"hidLyID"_s, u"LyID"_s) << F::hidden(u"hidYggh"_s, u"yggh"_s)
             << F::hidden(u"hidYgxb"_s, u"ygxb"_s) << F::hidden(u"hidBmID"_s, u"bmID"_s, 0)
             << F::hidden(u"hidYgzw"_s, u"Ygzw"_s)
             << F::readOnly(u"edtBmmc"_s, u"所属部门:"_s, u"bmmc"_s).inFrame(issueFrame)
             << F::readOnly(u"edtWpID"_s, u"物品编号:"_s, u"wpID"_s).inFrame(issueFrame)
             << F::readOnly(u"edtWpmc"_s, u"物品名称:"_s, u"wpmc"_s).inFrame(issueFrame)
             << F::readOnly(u"edtWplx"_s, u"物品类型:"_s, u"wplx"_s).inFrame(issueFrame)
             << F::readOnly(u"edtWpdj"_s, u"物品单价:"_s, u"wpdj"_s).inFrame(issueFrame)
             << F::readOnly(u"edtLysl"_s, u"需还数量:"_s, u"xghsl"_s).inFrame(issueFrame)
             << F::datePicker(u"dtpLyrq"_s, u"领用日期:"_s, u"lyrq"_s).inFrame(issueFrame)
             << F::real(u"edtGhsl"_s, u"归还数量:"_s, u"ghsl"_s).digitsOnly()
             << F::datePicker(u"dtpGhrq"_s, u"归还日期:"_s, u"ghrq"_s) << amountOf(u"edtGhsl"_s)
             << handler() << F::memo(u"mmoEnote"_s, u"备    注:"_s, u"enote"_s)
             << F::hidden(u"hidJskc"_s, u"Jskc"_s, false);
    return c;
}

TfrmWpghInfo::TfrmWpghInfo(QWidget* parent) : MovementEditor(MovementKind::Return, config(), parent)
{
    hint(*this, u"ebtnYgxm"_s, u"单击选择物品领用信息"_s);
}

void TfrmWpghInfo::cleared()
{
    MovementEditor::cleared();
    control<QDateEdit>(u"dtpGhrq"_s)->setDate(QDate::currentDate());
}

bool TfrmWpghInfo::validateFirst()
{
    if (control<QLineEdit>(u"ebtnYgxm"_s)->text().trimmed().isEmpty()) {
        MessageBox::show(this, QMessageBox::Critical, u"请正确选择“领用信息”。"_s,
                         MessageBox::captionInformation(), QMessageBox::Ok, QMessageBox::NoButton);
        return false;
    }
    return true;
}

} // namespace hrm
