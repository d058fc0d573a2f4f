/*
 * Edits one employee row of rs_Ygxx in a modal dialog with a basic page, an auxiliary page and one
 * tab per sub-record kind. The field lists from basicFields and otherFields drive every step:
 * creating the controls, filling combos, clearing, showing a row and collecting values, so a
 * control's object name and column must agree across them. Nothing is loaded until the first show,
 * which by then knows the mode from setMode. save writes through saveEmployee and settles
 * collisions with the stored row; afterwards the browser reloads and the sub-record lists follow
 * the saved Yggh.
 */
#include "gui/archive/TfrmYgxxEdit.h"

#include "core/admin/EmailAddress.h"
#include "core/archive/EmployeeNumber.h"
#include "core/archive/EmployeeRecord.h"
#include "core/archive/IdNumber.h"
#include "core/data/RecordWriter.h"
#include "core/db/TdmHRM.h"
#include "core/platform/Clock.h"
#include "core/shell/LoginInfo.h"
#include "gui/archive/PhotoBox.h"
#include "gui/archive/SubRecordList.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/RecordBrowser.h"
#include "gui/framework/SaveCollision.h"
#include "gui/framework/ShortList.h"
#include "gui/framework/TfrmBmList.h"
#include "gui/framework/TovDateEdit.h"
#include "gui/shell/DesktopTools.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// Shown read-only in the number edit of a new record under automatic numbering; save replaces it
// with a taken number before anything is checked.
const QString autoNumberText = u"[自动编号]"_s;

// A date edit and the years shown beside it, with the message when the date cannot be read.
struct DerivedYears
{
    QString date;
    QString years;
    QString failure;
};

// Pairs each date edit with the edit that shows the years since that date; buildBasicPage places
// each pair in one row and deriveYears fills the second from the first.
const QList<DerivedYears>& derivedYears()
{
    static const QList<DerivedYears> all = {
        {u"edtCsrq"_s, u"edtNl"_s, u"年龄计算出错！"_s},
        {u"edtCjgzrq"_s, u"edtGzgl"_s, u"总工龄计算出错！"_s},
        {u"edtRzrq"_s, u"edtBdwgl"_s, u"本单位工龄计算出错！"_s},
    };
    return all;
}

// Matches either name of a pair and returns a pointer into the static list, so the pointer stays
// valid; any other control gives nullptr.
const DerivedYears* derivedFor(const QString& objectName)
{
    for (const DerivedYears& d : derivedYears()) {
        if (d.date == objectName || d.years == objectName)
            return &d;
    }
    return nullptr;
}

} // namespace

// The order here is the row order on the basic page. Each years field follows its date, and other
// code finds controls by these object names, such as edtYggh, btnEdtYgxm, btnEdtBmmc and edtEmail.
QList<EditorField> TfrmYgxxEdit::basicFields()
{
    using F = EditorField;
    return {
        F::combo(u"cbbZgzt"_s, u"在岗状态:"_s, u"Zgzt"_s, u"dm_Zgzt"_s),
        F::edit(u"edtYggh"_s, u"工号:"_s, u"Yggh"_s).trim(),
        F::edit(u"btnEdtYgxm"_s, u"姓名:"_s, u"Ygxm"_s),
        F::combo(u"cbbYgxb"_s, u"性  别:"_s, u"Ygxb"_s).withItems({u"男"_s, u"女"_s}),
        F::readOnly(u"btnEdtBmmc"_s, u"所属部门:"_s, u"Bmmc"_s),
        F::combo(u"cbbZw"_s, u"职务:"_s, u"Zw"_s, u"dm_Zw"_s),
        F::combo(u"cbbXl"_s, u"学    历:"_s, u"Xl"_s, u"dm_Xl"_s),
        F::edit(u"btnEdtSfzh"_s, u"身份证号:"_s, u"Sfzh"_s),
        F::combo(u"cbbHyzk"_s, u"婚姻状况:"_s, u"Hyzk"_s, u"dm_Hyzk"_s),
        F::combo(u"cbbMz"_s, u"民  族:"_s, u"Mz"_s, u"dm_Mz"_s),
        F::date(u"edtCsrq"_s, u"出生日期:"_s, u"Csrq"_s),
        F::readOnly(u"edtNl"_s, QString(), u"Nl"_s).trim(),
        F::combo(u"cbbJg"_s, u"籍    贯:"_s, u"Jg"_s, u"dm_Jg"_s),
        F::combo(u"cbbHk"_s, u"户    口:"_s, u"Hk"_s, u"dm_Hk"_s),
        F::combo(u"cbbZzmm"_s, u"政治面貌:"_s, u"Zzmm"_s, u"dm_Zzmm"_s),
        F::combo(u"cbbGwgz"_s, u"岗位工种:"_s, u"Gwgz"_s, u"dm_Gwgz"_s),
        F::combo(u"cbbYgxs"_s, u"用工形式:"_s, u"Ygxs"_s, u"dm_Ygxs"_s),
        F::edit(u"edtDabh"_s, u"档案编号:"_s, u"Dabh"_s),
        F::date(u"edtCjgzrq"_s, u"参加工作日期:"_s, u"Cjgzrq"_s),
        F::readOnly(u"edtGzgl"_s, u"总工龄:"_s, u"Gzgl"_s).trim(),
        F::date(u"edtRzrq"_s, u"入职日期:"_s, u"Rzrq"_s),
        F::readOnly(u"edtBdwgl"_s, u"本单位工龄:"_s, u"Bdwgl"_s).trim(),
        F::date(u"edtZzrq"_s, u"转正日期:"_s, u"Zzrq"_s),
        F::date(u"edtTxrq"_s, u"退休日期:"_s, u"Txrq"_s),
        F::edit(u"edtLxdh"_s, u"联系电话:"_s, u"Lxdh"_s),
        F::edit(u"edtSjhm"_s, u"手机号码:"_s, u"Sjhm"_s),
        F::edit(u"edtEmail"_s, u"Email地址:"_s, u"Email"_s),
        F::edit(u"edtYzbm"_s, u"邮政编码:"_s, u"Yzbm"_s),
        F::edit(u"edtLxdz"_s, u"联系地址:"_s, u"Lxdz"_s).spanning(),
    };
}

QList<EditorField> TfrmYgxxEdit::otherFields()
{
    using F = EditorField;
    QList<EditorField> fields = {
        F::combo(u"cbbZc1"_s, u"职 称 一:"_s, u"Zc1"_s, u"dm_Zc"_s),
        F::combo(u"cbbZc2"_s, u"职 称 二:"_s, u"Zc2"_s, u"dm_Zc"_s),
        F::combo(u"cbbCyzg1"_s, u"从业资格一:"_s, u"Cyzg1"_s, u"dm_Cyzg"_s),
        F::combo(u"cbbCyzg2"_s, u"从业资格二:"_s, u"Cyzg2"_s, u"dm_Cyzg"_s),
        F::combo(u"cbbXzjb"_s, u"行政级别:"_s, u"Xzjb"_s, u"dm_Xzjb"_s),
        F::date(u"edtByrq"_s, u"毕业日期:"_s, u"Byrq"_s),
        F::combo(u"cbbByzy"_s, u"专业名称:"_s, u"Byzy"_s, u"dm_Zymc"_s),
        F::edit(u"edtByxx"_s, u"毕业学校:"_s, u"Byxx"_s),
        F::combo(u"cbbWyyz1"_s, u"外语语种一:"_s, u"Wyyz1"_s, u"dm_Wyyz"_s),
        F::combo(u"cbbWysp1"_s, u"外语水平一:"_s, u"Wysp1"_s, u"dm_Wysp"_s),
        F::combo(u"cbbWyyz2"_s, u"外语语种二:"_s, u"Wyyz2"_s, u"dm_Wyyz"_s),
        F::combo(u"cbbWysp2"_s, u"外语水平二:"_s, u"Wysp2"_s, u"dm_Wysp"_s),
        F::combo(u"cbbDnsp"_s, u"电脑水平:"_s, u"Dnsp"_s, u"dm_Dnsp"_s),
        F::memo(u"mmoJL"_s, u"个人简历:"_s, u"Jl"_s),
    };
    // Adds nine title and value pairs, 18 fields in all. buildOtherPage reads the single digit
    // after "edtZdy", so the counter must stay below ten.
    for (int i = 1; i <= 9; ++i) {
        const QString n = QString::number(i);
        fields << F::edit(u"edtZdy"_s + n + u"_T"_s, QString(), u"Zdy"_s + n + u"_T"_s)
               << F::edit(u"edtZdy"_s + n, QString(), u"Zdy"_s + n);
    }
    return fields;
}

QList<EditorField> TfrmYgxxEdit::allFields() const
{
    // Built anew on each call, so every loop over it gets a fresh list.
    return basicFields() + otherFields();
}

TfrmYgxxEdit::TfrmYgxxEdit(RecordBrowser* list, QWidget* parent) : QDialog(parent), m_list(list)
{
    setObjectName(u"TfrmYgxxEdit"_s);
    setWindowTitle(u"员工信息编辑"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(860, 640);
    // Only builds the widgets; combos, columns and data are loaded by prepare on the first show.
    buildUi();
}

void TfrmYgxxEdit::buildUi()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    // The slot may be a member function or a lambda; each button's clicked signal goes to it with
    // this dialog as context.
    const auto tool = [&](const QString& name, const QString& text, auto slot) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, slot);
    };
    // The help button has no action.
    tool(u"btnHelp"_s, u"帮 助"_s, [] {});
    tool(u"btnPrior"_s, u"上一条"_s, &TfrmYgxxEdit::prior);
    tool(u"btnNext"_s, u"下一条"_s, &TfrmYgxxEdit::next);
    tool(u"btnNew"_s, u"新 增"_s, &TfrmYgxxEdit::newRecord);
    tool(u"btnSave"_s, u"保 存"_s, [this] { save(); });
    tool(u"btnSaveNew"_s, u"保存新增"_s, &TfrmYgxxEdit::saveNew);
    // Closing rejects the dialog; unsaved edits are dropped without asking.
    tool(u"btnExit"_s, u"关 闭"_s, &QDialog::reject);
    outer->addWidget(bar);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"pgcntrlOther"_s);
    m_pages->addTab(buildBasicPage(), u"基本信息"_s);
    m_pages->addTab(buildOtherPage(), u"辅助信息"_s);
    for (const SubRecordKind& kind : employeeSubRecordKinds()) {
        auto* list = new SubRecordList(kind, true, m_pages);
        m_pages->addTab(list, kind.tab);
        m_lists << list;
        // Each list's own buttons come back with that list captured, so one set of handlers serves
        // every kind.
        connect(list, &SubRecordList::addClicked, this, [this, list] { addSubRecord(list); });
        connect(list, &SubRecordList::modifyClicked, this, [this, list] { modifySubRecord(list); });
        connect(list, &SubRecordList::deleteClicked, this, [this, list] { deleteSubRecord(list); });
    }
    outer->addWidget(m_pages, 1);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    auto* hint = new QLabel(u"  员工信息修改后请点击“保存”按钮完成数据保存！"_s, status);
    hint->setObjectName(u"stspn1"_s);
    auto* keys = new QLabel(u"Ctrl+S可快速保存数据"_s, status);
    keys->setObjectName(u"stspn2"_s);
    status->addWidget(hint, 1);
    status->addWidget(keys);
    outer->addWidget(status);

    // The platform save key runs the same save as the button.
    auto* shortcut = new QShortcut(QKeySequence::Save, this);
    connect(shortcut, &QShortcut::activated, this, [this] { save(); });
}

QWidget* TfrmYgxxEdit::buildBasicPage()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    auto* grid = new QGridLayout;
    FieldGrid fieldGrid(grid);
    row->addLayout(grid, 1);
    auto* side = new QVBoxLayout;
    m_photo = new PhotoBox(page);
    side->addWidget(m_photo);
    side->addStretch();
    row->addLayout(side);

    const QList<EditorField> fields = basicFields();
    // Every control is created before any lookup, because control() finds them by object name; the
    // number and email edits are kept, and the email edit is filtered for focus loss.
    for (const EditorField& f : fields)
        m_controls.create(f, page);
    m_yggh = control<QLineEdit>(u"edtYggh"_s);
    m_email = control<QLineEdit>(u"edtEmail"_s);
    m_email->installEventFilter(this);

    const auto buttonEdit = [this](const QString& name, const QString& hint, auto slot) {
        QAction* a = control<QLineEdit>(name)->addAction(
            style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        a->setObjectName(u"act"_s + name);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
    };
    buttonEdit(u"btnEdtBmmc"_s, u"选择部门"_s, &TfrmYgxxEdit::chooseDepartment);
    buttonEdit(u"btnEdtSfzh"_s, u"身份证号码校验"_s, &TfrmYgxxEdit::checkIdNumber);

    auto* mail = new QToolButton(page);
    mail->setObjectName(u"btnEmail"_s);
    mail->setText(u"@"_s);
    mail->setToolTip(u"发送电子邮件"_s);
    connect(mail, &QToolButton::clicked, this, &TfrmYgxxEdit::openMail);

    for (const EditorField& f : fields) {
        QWidget* w = control(f.objectName);
        // For edtCsrq the row holds the date and edtNl only, since that label is empty; for
        // edtCjgzrq it holds the date, the label "总工龄:" and edtGzgl.
        if (const DerivedYears* d = derivedFor(f.objectName)) {
            if (d->years == f.objectName)
                continue; // placed beside its date
            // The pair's date field must be a TovDateEdit for the exited connection to hold.
            auto* date = qobject_cast<TovDateEdit*>(w);
            connect(date, &TovDateEdit::exited, this, [this, date] { deriveYears(date); });
            const EditorField* years = nullptr;
            // The years field is looked up in the same list, so every years name in derivedYears
            // must appear in basicFields.
            for (const EditorField& y : fields) {
                if (y.objectName == d->years)
                    years = &y;
            }
            QList<QWidget*> parts{w};
            if (!years->label.isEmpty())
                parts << new QLabel(years->label, page);
            auto* yearsEdit = control<QLineEdit>(d->years);
            yearsEdit->setMaximumWidth(50);
            // The derived years take no focus, which leaves them out of the tab order.
            yearsEdit->setFocusPolicy(Qt::NoFocus);
            parts << yearsEdit;
            fieldGrid.add(f.label, parts);
        } else if (f.objectName == u"edtEmail"_s) {
            fieldGrid.add(f.label, QList<QWidget*>{w, mail});
        } else {
            fieldGrid.add(f.label, w, f.wide);
        }
    }
    // An empty stretching row below the last field keeps the fields at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

QWidget* TfrmYgxxEdit::buildOtherPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    FieldGrid fieldGrid(grid);
    layout->addLayout(grid);
    auto* custom = new QGroupBox(u"自定义项目"_s, page);
    auto* customGrid = new QGridLayout(custom);
    for (const EditorField& f : otherFields()) {
        if (f.objectName.startsWith(u"edtZdy"_s)) {
            // Title and value side by side, three pairs a row.
            const int n = f.objectName.mid(6, 1).toInt() - 1;
            const bool title = f.objectName.endsWith(u"_T"_s);
            auto* w = qobject_cast<QLineEdit*>(m_controls.create(f, custom));
            w->setPlaceholderText(title ? u"项目%1"_s.arg(n + 1) : u"内容"_s);
            if (title)
                w->setMaximumWidth(90);
            // For example, edtZdy6_T gives n = 5, so its title and value go to row 5 / 3 = 1, in
            // columns (5 % 3) * 2 = 4 and 5.
            customGrid->addWidget(w, n / 3, (n % 3) * 2 + (title ? 0 : 1));
            continue;
        }
        QWidget* w = m_controls.create(f, page);
        // Date edits here also call deriveYears on exit; none of them is in derivedYears, so that
        // call returns at once.
        if (auto* date = qobject_cast<TovDateEdit*>(w))
            connect(date, &TovDateEdit::exited, this, [this, date] { deriveYears(date); });
        fieldGrid.add(f.label, w, f.wide);
    }
    layout->addWidget(custom);
    layout->addStretch();
    return page;
}

void TfrmYgxxEdit::setMode(EditorMode mode)
{
    m_mode = mode;
}

void TfrmYgxxEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_prepared keeps a later show from loading again over the values in the form.
    if (!m_prepared) {
        m_prepared = true;
        prepare();
    }
}

void TfrmYgxxEdit::prepare()
{
    QString error;
    // Each failure is reported and preparation goes on, so the dialog still opens with whatever
    // could be loaded.
    if (!m_controls.fillCombos(dmHRM().conn, allFields(), &error))
        MessageBox::error(this, error);
    for (SubRecordList* list : std::as_const(m_lists)) {
        if (!list->loadColumns(&error))
            MessageBox::error(this, error);
    }
    emptyAll();
    TAutoIDRule rule;
    if (!readNumberRule(dmHRM().conn, &rule, &error))
        MessageBox::error(this, error);
    // The rule is read once per dialog; a rule changed while the dialog is open is not seen until
    // it opens again.
    m_autoNumber = rule.automatic();
    // Edit loads the browser's current row; any other mode starts a blank record with its
    // sub-record lists inactive.
    if (m_mode == EditorMode::Edit) {
        loadCurrent();
    } else {
        setSubRecordsActive(false);
        setUpNumber();
    }
}

void TfrmYgxxEdit::emptyAll()
{
    // The number edit is made writable again, and the department id and photo are reset with the
    // fields; m_key and m_loaded are left as they were.
    m_yggh->setReadOnly(false);
    m_controls.clear(allFields());
    m_bmId = 0;
    m_photo->clear();
}

void TfrmYgxxEdit::setUpNumber()
{
    // Automatic numbering locks the edit and puts the caret on the name; otherwise the number is
    // typed first.
    if (m_autoNumber) {
        m_yggh->setText(autoNumberText);
        m_yggh->setReadOnly(true);
        control(u"btnEdtYgxm"_s)->setFocus(Qt::OtherFocusReason);
    } else {
        m_yggh->setReadOnly(false);
        m_yggh->setFocus(Qt::OtherFocusReason);
    }
}

QString TfrmYgxxEdit::text(const QString& objectName) const
{
    return FieldControls::textOf(control(objectName));
}

void TfrmYgxxEdit::loadCurrent()
{
    // Without a browser or a current key, nothing is read and the form stays empty.
    const QVariant key = m_list ? m_list->currentKey() : QVariant();
    if (!key.isValid())
        return;
    QVariantMap row;
    QString error;
    if (!RecordWriter::read(dmHRM().conn, u"rs_Ygxx"_s, key, &row, &error)) {
        MessageBox::error(this, error);
        return;
    }
    // m_key is set only after a successful read, so a failed read keeps the previous key.
    m_key = key;
    showRow(row);
}

void TfrmYgxxEdit::showRow(const QVariantMap& row)
{
    m_loaded = row;
    // Column names are matched without case, so a row key such as YGGH still fills the field whose
    // column is Yggh.
    QVariantMap byLower;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        byLower.insert(it.key().toLower(), it.value());
    for (const EditorField& f : allFields())
        m_controls.setValue(f, byLower.value(f.column.toLower()));
    // The department id is not one of the fields, so it is taken from the row separately.
    m_bmId = TManBaseInfo::fromRow(row).bmId;

    m_photo->setStored(byLower.value(u"photo"_s).toByteArray());
    setSubRecordsActive(true);
}

void TfrmYgxxEdit::setSubRecordsActive(bool active)
{
    // The lists follow the number in m_loaded, the stored row, not the text in the number edit.
    for (SubRecordList* list : std::as_const(m_lists))
        list->show(TManBaseInfo::fromRow(m_loaded).yggh, active);
}

void TfrmYgxxEdit::prior()
{
    step(-1, u"已经是第一条信息！"_s);
}

void TfrmYgxxEdit::next()
{
    step(1, u"已经是最后一条信息！"_s);
}

void TfrmYgxxEdit::step(int delta, const QString& atEnd)
{
    // Unsaved changes are dropped, as the buttons promise nothing else.
    if (!m_list || !m_list->moveCurrent(delta)) {
        MessageBox::information(this, atEnd);
        return;
    }
    emptyAll();
    // Moving always lands on a stored row, so the editor switches to Edit even if it was adding.
    m_mode = EditorMode::Edit;
    loadCurrent();
}

void TfrmYgxxEdit::newRecord()
{
    emptyAll();
    setSubRecordsActive(false);
    m_mode = EditorMode::New;
    // Clearing the key makes the next save insert a row.
    m_key = QVariant();
    setUpNumber();
}

bool TfrmYgxxEdit::takeNumber()
{
    QString number;
    QString error;
    // On failure the number edit keeps the placeholder and save stops.
    if (!takeEmployeeNumber(dmHRM().conn, &number, &error)) {
        MessageBox::error(this, error);
        return false;
    }
    m_yggh->setText(number);
    return true;
}

bool TfrmYgxxEdit::runChecks()
{
    const auto fail = [this](const QString& message, const QString& objectName) {
        MessageBox::error(this, message, MessageBox::captionInformation());
        control(objectName)->setFocus(Qt::OtherFocusReason);
        return false;
    };
    // The checks run in this order, number, name, department, and only the first failure is
    // reported. The department is tested untrimmed, as its edit is filled only by chooseDepartment
    // or a loaded row.
    if (m_yggh->text().trimmed().isEmpty())
        return fail(u"请正确输入“员工工号”！"_s, u"edtYggh"_s);
    if (text(u"btnEdtYgxm"_s).trimmed().isEmpty())
        return fail(u"请正确输入“员工姓名”！"_s, u"btnEdtYgxm"_s);
    if (text(u"btnEdtBmmc"_s).isEmpty())
        return fail(u"请正确选择员工“所属部门”！"_s, u"btnEdtBmmc"_s);
    return true;
}

QVariantMap TfrmYgxxEdit::collect(QString* error)
{
    QVariantMap values;
    for (const EditorField& f : allFields())
        values.insert(f.column, m_controls.value(f));
    // BmID and Photo are not fields and are added separately; an empty photo is stored as null.
    values.insert(u"BmID"_s, m_bmId);
    QByteArray photo;
    // On a photo failure the map comes back empty and only error shows it, which is what save
    // tests.
    if (!m_photo->jpegBytes(&photo, error))
        return {};
    values.insert(u"Photo"_s, photo.isEmpty() ? QVariant() : QVariant(photo));
    return values;
}

bool TfrmYgxxEdit::save()
{
    // Date edits are normalized before any check or collection reads them.
    for (TovDateEdit* d : findChildren<TovDateEdit*>())
        d->normalize();
    // Checked before a number is taken: an operator without the right changes nothing.
    if (!loginInfo().hasRight(u"N02"_s)) {
        showNoRights(this);
        return false;
    }
    const bool isNew = m_mode == EditorMode::New;
    // A new record under automatic numbering takes its number here, ahead of the checks, so the
    // collected values carry it rather than the placeholder.
    if (isNew && m_autoNumber && !takeNumber())
        return false;
    if (!runChecks())
        return false;
    m_emailWarned.clear(); // a save always says why it refuses
    if (!checkEmail())
        return false;
    QString error;
    const QVariantMap values = collect(&error);
    if (!error.isEmpty()) {
        MessageBox::error(this, error);
        return false;
    }
    // A new record passes no key and no loaded row; an edit passes m_key and the row it was shown,
    // m_loaded.
    EmployeeSaveOutcome out = saveEmployee(dmHRM().conn, isNew ? QVariant() : m_key, values,
                                           isNew ? QVariantMap() : m_loaded);
    // Once the collision is settled, out already holds the outcome of the last try, which the
    // tests below read like a first one.
    if (out.status == EmployeeSaveOutcome::Status::Collided && !resolveCollision(out, values))
        return false;
    if (out.status == EmployeeSaveOutcome::Status::NumberTaken) {
        MessageBox::error(this,
                          isNew ? u"“员工工号”已经存在，请重新输入！"_s
                                : u"您输入的新“员工工号”已经存在，请重新输入！"_s,
                          MessageBox::captionInformation());
        // The edit is made writable even under automatic numbering, so another number can be
        // typed.
        m_yggh->setReadOnly(false);
        m_yggh->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!out.ok()) {
        MessageBox::error(this, out.error);
        return false;
    }
    // From here the stored row rules: the number edit shows the stored number in place of any
    // placeholder, and later saves are edits of this key.
    m_key = out.key;
    m_loaded = out.row;
    m_yggh->setText(TManBaseInfo::fromRow(m_loaded).yggh);
    m_yggh->setReadOnly(false);
    m_mode = EditorMode::Edit;
    if (m_list)
        m_list->reload(m_key, m_list->currentRow());
    setSubRecordsActive(true);
    MessageBox::information(this, u"数据保存成功！"_s);
    return true;
}

bool TfrmYgxxEdit::resolveCollision(EmployeeSaveOutcome& out, const QVariantMap& values)
{
    // An overwrite compares with the row the clerk was shown and carries the identifying
    // fields into the linked rows from the number stored now.
    const auto saveAgain = [&](const QVariant& key, const QVariantMap& loaded) {
        // An invalid key means the next try inserts, so the editor's own state becomes a new
        // record to match.
        if (!key.isValid()) {
            m_mode = EditorMode::New;
            m_key = QVariant();
        }
        out = saveEmployee(dmHRM().conn, key, values, loaded);
        // Anything but a collision ends the asking; `out` says what happened.
        return out.status == EmployeeSaveOutcome::Status::Collided ? out.collision
                                                                   : SaveResult::failed({});
    };
    SaveResult result = out.collision;
    // Shows the row stored now in place of the clerk's values.
    const auto reload = [this](const QVariantMap& row) {
        emptyAll();
        showRow(row);
    };
    return settleCollision(
        this, m_key, result,
        {{u"rs_Ygxx"_s, values, [this](const QString& column) { return captionOf(column); }, true},
         saveAgain,
         reload,
         [this] { reject(); }});
}

QString TfrmYgxxEdit::captionOf(const QString& column) const
{
    // The first field with this column and a label wins; fields without a label, such as edtNl and
    // the Zdy pairs, fall back to the column name.
    for (const EditorField& f : allFields()) {
        if (f.column.compare(column, Qt::CaseInsensitive) == 0 && !f.label.isEmpty())
            return captionOfLabel(f.label);
    }
    if (column.compare(u"Photo"_s, Qt::CaseInsensitive) == 0)
        return u"照片"_s;
    return column;
}

void TfrmYgxxEdit::saveNew()
{
    // A blank form follows only a successful save; a failed one leaves the values for correction.
    if (save())
        newRecord();
}

void TfrmYgxxEdit::checkIdNumber()
{
    const IdNumberFill fill = hrm::checkIdNumber(text(u"btnEdtSfzh"_s));
    // A failed check only reports its message; nothing in the form changes.
    if (!fill.ok) {
        MessageBox::error(this, fill.message);
        return;
    }
    control<QComboBox>(u"cbbJg"_s)->setEditText(fill.nativePlace);
    auto* birth = control<TovDateEdit>(u"edtCsrq"_s);
    birth->setDate(fill.birthDate);
    // The age follows at once from the filled birth date.
    deriveYears(birth);
    control<QComboBox>(u"cbbYgxb"_s)->setEditText(fill.sex);
}

void TfrmYgxxEdit::chooseDepartment()
{
    int id = 0;
    QString name;
    // A cancelled choice leaves both the id and the name as they were; the id is kept separately
    // because the edit shows only the name.
    if (!TfrmBmList::choose(this, &id, &name))
        return;
    m_bmId = id;
    control<QLineEdit>(u"btnEdtBmmc"_s)->setText(name);
}

bool TfrmYgxxEdit::checkEmail()
{
    const QString address = m_email->text();
    // An empty address passes; anything else must satisfy isEmailAddress.
    if (address.isEmpty() || isEmailAddress(address))
        return true;
    // The same bad text is reported once, not again for every focus change it causes.
    if (m_emailWarned != address) {
        m_emailWarned = address;
        MessageBox::error(this, u"您输入的Email地址不正确，请确认！"_s,
                          MessageBox::captionInformation());
    }
    // The email edit sits on the first page, which is brought forward so the caret can reach it.
    m_pages->setCurrentIndex(0);
    m_email->setFocus(Qt::OtherFocusReason);
    return false;
}

void TfrmYgxxEdit::openMail()
{
    const QString address = m_email->text().trimmed();
    // The address is trimmed here, unlike in checkEmail; an invalid one opens nothing and reports
    // nothing.
    if (!isEmailAddress(address))
        return;
    QUrl url;
    url.setScheme(u"mailto"_s);
    url.setPath(address);
    DesktopTools::openUrl(this, url);
}

bool TfrmYgxxEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_email && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus taken by another window (the message itself among them) is no leaving.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            checkEmail();
    }
    // The event is still passed on, so the focus change itself goes ahead.
    return QDialog::eventFilter(watched, event);
}

void TfrmYgxxEdit::deriveYears(TovDateEdit* date)
{
    const DerivedYears* d = derivedFor(date->objectName());
    // Date edits outside derivedYears, and empty ones, are left alone; an unreadable date reports
    // the pair's own failure message.
    if (!d || date->value().isEmpty())
        return;
    const QDate day = date->date();
    if (!day.isValid()) {
        MessageBox::error(this, d->failure);
        return;
    }
    control<QLineEdit>(d->years)->setText(QString::number(yearsSince(day, Clock::now())));
}

// Taken from the edits as they stand, not from the stored row, for the sub-record editors.
EmployeeHandOver TfrmYgxxEdit::handOver() const
{
    EmployeeHandOver e;
    e.yggh = m_yggh->text();
    e.ygxm = text(u"btnEdtYgxm"_s);
    e.bmId = m_bmId;
    e.bmmc = text(u"btnEdtBmmc"_s);
    e.ygxb = text(u"cbbYgxb"_s);
    e.zw = text(u"cbbZw"_s);
    return e;
}

void TfrmYgxxEdit::addSubRecord(SubRecordList* list)
{
    // A new employee must be saved first; a refused question or a failed save opens no editor.
    if (m_mode == EditorMode::New) {
        if (MessageBox::question(this,
                                 u"新增员工时需先将员工基本数据保存后才可以进行关联信息的操作。"
                                 "\r\n\r\n现在要保存新增员工的基本信息吗？"_s) != QMessageBox::Yes)
            return;
        if (!save())
            return;
    }
    openSubRecordEditor(list, EditorMode::New);
}

void TfrmYgxxEdit::modifySubRecord(SubRecordList* list)
{
    // Nothing happens for an unsaved employee or an empty list.
    if (m_mode == EditorMode::New || list->rowCount() == 0)
        return;
    openSubRecordEditor(list, EditorMode::Edit);
}

void TfrmYgxxEdit::openSubRecordEditor(SubRecordList* list, EditorMode mode)
{
    RecordEditor* editor = list->kind().editor(this);
    // Edit mode opens the list's current row; New passes no key.
    editor->setMode(mode, mode == EditorMode::Edit ? list->rows()->currentKey() : QVariant());
    editor->setContext(EditorContext::EmployeeEditor, handOver());
    list->rows()->edit(editor);
}

void TfrmYgxxEdit::deleteSubRecord(SubRecordList* list)
{
    if (m_mode == EditorMode::New || list->rowCount() == 0)
        return;
    // The N02 right is checked before asking, and the question defaults to Cancel.
    if (!loginInfo().hasRight(u"N02"_s)) {
        showNoRights(this);
        return;
    }
    if (MessageBox::show(this, QMessageBox::Question, u"您确定要删除选中的信息吗？"_s,
                         MessageBox::captionWarning(), QMessageBox::Ok | QMessageBox::Cancel,
                         QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    list->rows()->removeCurrent(list->kind().table);
}

} // namespace hrm
