/*
 * Builds and runs a record editor dialog from an EditorConfig. The constructor lays out the
 * employee header and the module's fields, wires their controls through FieldControls and adds one
 * of two button sets. The first showEvent fills the combo boxes and calls prepare, which empties
 * the controls, takes the handed-over employee and, in edit mode, loads the row. save normalizes
 * dates and checks the right and the fields. It then collects each column's value, writes through
 * the configured or plain save and settles collisions, and saveDone keeps the mode, key and loaded
 * row for the next save. The virtual hooks are called along this path.
 */
#include "gui/framework/RecordEditor.h"

#include "core/data/RecordWriter.h"
#include "core/db/Database.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/EmployeePickers.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/SaveCollision.h"
#include "gui/framework/TovDateEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

namespace hrm {

// The initialiser order matters: m_fieldGrid is built on m_fieldsLayout, which the header declares
// before it, so the layout exists when the grid takes it.
RecordEditor::RecordEditor(const EditorConfig& config, QWidget* parent)
    : QDialog(parent), m_config(config), m_fieldsLayout(new QGridLayout),
      m_fieldGrid(m_fieldsLayout)
{
    setObjectName(config.objectName);
    setWindowTitle(config.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(m_fieldsLayout);
    // The header fields come first and all take the employee frame, so they share one group box
    // when that frame is named.
    if (config.employeeBlock) {
        m_fields = employeeHeaderFields(config.picker, config.noEmployeeMessage);
        for (EditorField& f : m_fields)
            f.frame = config.employeeFrame;
    }
    // m_fields holds the header and the module's fields in one list; layout, clearing, loading and
    // saving all walk it in this order.
    m_fields += m_config.fields;
    layOutFields();
    // Wiring needs the controls that layOutFields created, so it comes after it.
    m_controls.wire(m_fields, database(), this,
                    [this](const QString& error) { MessageBox::error(this, error); });
    outer->addStretch();

    auto* buttons = new QHBoxLayout;
    // With the keep-adding box the dialog gets 确定 and 取消 and returns early; Ctrl+S then runs
    // confirm, not saveExit.
    if (config.keepAddingBox) {
        auto* next = new QCheckBox(QStringLiteral("连续新增(&C)"), this);
        next->setObjectName(QStringLiteral("chkSaveNext"));
        QPushButton* help = plainButton(this, QStringLiteral("btnHelp"), QStringLiteral("帮助"));
        QPushButton* ok = plainButton(this, QStringLiteral("btnOK"), QStringLiteral("确定"));
        QPushButton* cancel =
            plainButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消"));
        buttons->addWidget(next);
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        buttons->addWidget(help);
        outer->addLayout(buttons);
        connect(ok, &QPushButton::clicked, this, &RecordEditor::confirm);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto* shortcut = new QShortcut(QKeySequence::Save, this);
        connect(shortcut, &QShortcut::activated, this, &RecordEditor::confirm);
        return;
    }
    QPushButton* help = plainButton(this, QStringLiteral("RzbtnHelp"), QStringLiteral("帮助"));
    QPushButton* saveNew =
        plainButton(this, QStringLiteral("RzbtnSaveNew"), QStringLiteral("保存新增"));
    QPushButton* saveExit =
        plainButton(this, QStringLiteral("RzbtnSaveExit"), QStringLiteral("保存退出"));
    QPushButton* cancel = plainButton(this, QStringLiteral("RzbtnCancel"), QStringLiteral("取消"));
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(saveNew);
    buttons->addWidget(saveExit);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(saveNew, &QPushButton::clicked, this, &RecordEditor::saveNew);
    connect(saveExit, &QPushButton::clicked, this, &RecordEditor::saveExit);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Ctrl+S saves and closes, as the save button most editors end with.
    auto* shortcut = new QShortcut(QKeySequence::Save, this);
    connect(shortcut, &QShortcut::activated, this, &RecordEditor::saveExit);
}

Database& RecordEditor::database() const
{
    return dmHRM().conn;
}

// Every header field is declared keep(), so clearing for the next row leaves the employee in
// place. The number field's fills name the read-only and hidden controls that take the chosen
// employee's columns. The last argument is true only for the Left picker.
QList<EditorField> employeeHeaderFields(EmployeePicker picker, const QString& noEmployeeMessage)
{
    using F = EditorField;
    // "保存新增" starts the next row for the same employee.
    return {
        F::employee(QStringLiteral("btnEdtYggh"), QStringLiteral("员工工号:"),
                    QStringLiteral("Yggh"), picker == EmployeePicker::Left)
            .required(noEmployeeMessage)
            .fill(QStringLiteral("Ygxm"), QStringLiteral("edtYgxm"))
            .fill(QStringLiteral("Bmmc"), QStringLiteral("edtBmmc"))
            .fill(QStringLiteral("Zw"), QStringLiteral("edtYgzw"))
            .fill(QStringLiteral("Ygxb"), QStringLiteral("hidYgxb"))
            .fill(QStringLiteral("BmID"), QStringLiteral("hidBmID"))
            .keep(),
        F::readOnly(QStringLiteral("edtYgxm"), QStringLiteral("员工姓名:"), QStringLiteral("Ygxm"))
            .keep(),
        F::readOnly(QStringLiteral("edtBmmc"), QStringLiteral("所属部门:"), QStringLiteral("Bmmc"))
            .keep(),
        F::readOnly(QStringLiteral("edtYgzw"), QStringLiteral("员工职务:"), QStringLiteral("Ygzw"))
            .keep(),
        F::hidden(QStringLiteral("hidYgxb"), QStringLiteral("Ygxb"), QString()).keep(),
        F::hidden(QStringLiteral("hidBmID"), QStringLiteral("BmID"), 0).keep(),
    };
}

void RecordEditor::layOutFields()
{
    // Consecutive fields declared in one frame share a group box across the dialog's width.
    QString frameCaption;
    std::unique_ptr<FieldGrid> frameGrid;
    int frames = 0;
    // Hidden fields still get a control that holds their value, but they take no place in the
    // grid.
    for (const EditorField& f : std::as_const(m_fields)) {
        QWidget* w = m_controls.create(f, this);
        if (f.kind == EditorField::Kind::Hidden)
            continue;
        // A field without a frame closes any open frame, so a later field with the same caption
        // starts a new group box.
        if (f.frame.isEmpty()) {
            frameGrid.reset();
            frameCaption.clear();
            m_fieldGrid.add(f, w);
            continue;
        }
        // A new box starts when none is open or the caption changes: fields framed A, A, B, A make
        // three boxes, grpFrame1 to grpFrame3.
        if (!frameGrid || f.frame != frameCaption) {
            auto* box = new QGroupBox(f.frame, this);
            box->setObjectName(QStringLiteral("grpFrame%1").arg(++frames));
            frameGrid = std::make_unique<FieldGrid>(new QGridLayout(box));
            frameCaption = f.frame;
            m_fieldGrid.addRow(box);
        }
        frameGrid->add(f, w);
    }
}

void RecordEditor::addToLayout(const QString& label, QWidget* control, bool wide)
{
    m_fieldGrid.add(label, control, wide);
}

void RecordEditor::fillCombos()
{
    QString error;
    bool ok = true;
    // Filled inside quiet, like every change the code makes to the controls here; created runs
    // even when the fill failed and its error was shown.
    m_controls.quiet([&] { ok = m_controls.fillCombos(database(), m_fields, &error); });
    if (!ok)
        MessageBox::error(this, error);
    created();
}

QWidget* RecordEditor::control(const QString& objectName) const
{
    return m_controls.control(objectName);
}

const EditorField* RecordEditor::field(const QString& objectName) const
{
    // The lookup ignores case and returns the first match; the pointer points into m_fields.
    for (const EditorField& f : m_fields) {
        if (f.objectName.compare(objectName, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

QVariant RecordEditor::fieldValue(const EditorField& f) const
{
    return m_controls.value(f);
}

void RecordEditor::setFieldValue(const EditorField& f, const QVariant& value)
{
    m_controls.setValue(f, value);
}

void RecordEditor::setMode(EditorMode mode, const QVariant& rowKey)
{
    m_mode = mode;
    // A key is kept only in edit mode. The loaded row is forgotten, so the next save compares with
    // nothing until a row is loaded or written.
    m_rowKey = mode == EditorMode::Edit ? rowKey : QVariant();
    m_loaded.clear();
}

void RecordEditor::setContext(EditorContext context, const EmployeeHandOver& employee)
{
    m_context = context;
    m_handOver = employee;
}

void RecordEditor::setEmployee(const EmployeeHandOver& e)
{
    // Without the number field nothing is set; the values are given by column, and the field's
    // fill list decides which controls they reach.
    if (const EditorField* number = field(QStringLiteral("btnEdtYggh")))
        m_controls.quiet([&] {
            m_controls.applyFills(*number, {{QStringLiteral("Yggh"), e.yggh},
                                            {QStringLiteral("Ygxm"), e.ygxm},
                                            {QStringLiteral("Ygxb"), e.ygxb},
                                            {QStringLiteral("BmID"), e.bmId},
                                            {QStringLiteral("Bmmc"), e.bmmc},
                                            {QStringLiteral("Zw"), e.zw}});
        });
}

EmployeeHandOver RecordEditor::employee() const
{
    EmployeeHandOver e;
    // A field that does not exist gives an invalid value, which becomes an empty string or 0.
    const auto valueOf = [this](const char* name) {
        const EditorField* f = field(QString::fromLatin1(name));
        return f ? fieldValue(*f) : QVariant();
    };
    e.yggh = valueOf("btnEdtYggh").toString();
    e.ygxm = valueOf("edtYgxm").toString();
    e.bmmc = valueOf("edtBmmc").toString();
    e.zw = valueOf("edtYgzw").toString();
    e.ygxb = valueOf("hidYgxb").toString();
    e.bmId = valueOf("hidBmID").toInt();
    return e;
}

void RecordEditor::chooseEmployee()
{
    // Every action attached to the number control is triggered.
    if (auto* number = control(QStringLiteral("btnEdtYggh"))) {
        for (QAction* a : number->actions())
            a->trigger();
    }
}

void RecordEditor::clearControls(bool forNextRow)
{
    QList<EditorField> emptied;
    for (const EditorField& f : std::as_const(m_fields)) {
        // Clearing for the next row spares the fields declared keep(); any other clear empties
        // every field.
        if (!(forNextRow && f.keptForNext))
            emptied << f;
    }
    m_controls.quiet([&] { m_controls.clear(emptied); });
    cleared();
}

void RecordEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_prepared limits this to the first showing, so showing the dialog again keeps what was
    // entered.
    if (!m_prepared) {
        // Done here rather than in the constructor, so that a module's hooks take part.
        m_prepared = true;
        fillCombos();
        prepare();
    }
}

void RecordEditor::prepare()
{
    clearControls(false);
    // Only the employee editor hands over an employee; an editor opened from a browser starts
    // empty.
    if (m_context == EditorContext::EmployeeEditor) {
        setEmployee(m_handOver);
        focusFirstField();
    }
    // The row loads after the employee is set, so the loaded row's own values win.
    if (m_mode == EditorMode::Edit)
        loadRow();
}

void RecordEditor::focusFirstField()
{
    QWidget* w = m_config.firstField.isEmpty() ? nullptr : control(m_config.firstField);
    // Falls back to the first of the module's own fields, not the header's, when firstField is
    // empty or names no control.
    if (!w && !m_config.fields.isEmpty())
        w = control(m_config.fields.first().objectName);
    if (w)
        w->setFocus(Qt::OtherFocusReason);
}

void RecordEditor::loadRow()
{
    QVariantMap row;
    QString error;
    // A failed read leaves the controls empty and m_loaded unset.
    if (!RecordWriter::read(database(), m_config.table, m_rowKey, &row, &error)) {
        MessageBox::error(this, error);
        return;
    }
    showRow(row);
}

void RecordEditor::showRow(const QVariantMap& row)
{
    m_loaded = row;
    // Column names as the schema spells them; the declarations may spell them otherwise.
    QVariantMap byLower;
    // Keys are lowered so a declared column "BMID" finds the row key "BmID"; of two keys that
    // differ only in case, the one later in the map's order wins.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        byLower.insert(it.key().toLower(), it.value());
    m_controls.quiet([&] {
        for (const EditorField& f : std::as_const(m_fields)) {
            if (!f.column.isEmpty())
                setFieldValue(f, byLower.value(f.column.toLower()));
        }
    });
    loaded(row);
}

bool RecordEditor::checkFields()
{
    for (const EditorField& f : std::as_const(m_fields)) {
        QWidget* w = control(f.objectName);
        // The text is read as shown and trimmed, so a value of spaces only counts as empty.
        const QString text = FieldControls::textOf(w).trimmed();
        QString message;
        if (!f.requiredMessage.isEmpty() && text.isEmpty())
            message = f.requiredMessage;
        else if (f.isNumber() && !text.isEmpty()) {
            bool ok = false;
            // An Integer field must parse as a 64-bit integer and other number fields as a double:
            // "12.5" passes a decimal field and fails an integer one.
            if (f.kind == EditorField::Kind::Integer)
                text.toLongLong(&ok);
            else
                text.toDouble(&ok);
            if (!ok) {
                QString label = f.label;
                // The colon and spaces are dropped from the label: "员工姓名:" becomes "员工姓名".
                label.remove(u':').remove(u' ');
                message = QStringLiteral("“%1”必须是数字！").arg(label);
            }
        }
        if (!message.isEmpty()) {
            MessageBox::error(this, message);
            // Checking stops at the first failing field and focuses it, so only one message is
            // shown at a time.
            w->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

bool RecordEditor::save()
{
    // A date still being typed is finished the way leaving it would finish it.
    for (TovDateEdit* d : findChildren<TovDateEdit*>())
        d->normalize();

    // An empty right means no right is checked.
    if (!m_config.editRight.isEmpty() && !loginInfo().hasRight(m_config.editRight)) {
        showNoRights(this);
        return false;
    }
    // The module's validate runs only after the standard checks pass.
    if (!checkFields() || !validate())
        return false;

    QVariantMap values;
    for (const EditorField& f : std::as_const(m_fields)) {
        // Only fields with a column are written, keyed by the column as declared; collect may add
        // or change keys afterwards.
        if (!f.column.isEmpty())
            values.insert(f.column, fieldValue(f));
    }
    collect(values);

    // New mode saves without a key; the loaded row goes along so the save can tell whether the row
    // changed since it was read.
    const QVariant key = m_mode == EditorMode::Edit ? m_rowKey : QVariant();
    SaveResult result = runSave(key, values, m_loaded);
    // A collision the clerk leaves unresolved stops here with no further message; once resolved,
    // result holds the outcome of the repeated save.
    if (result.collided() && !resolveCollision(result, values))
        return false;
    // A partial write still counts as written and goes through saveDone; only State::Saved makes
    // save return true.
    if (!result.written()) {
        MessageBox::error(this, result.message);
        return false;
    }
    saveDone(result);
    return result.state == SaveResult::State::Saved;
}

SaveResult RecordEditor::runSave(const QVariant& key, const QVariantMap& values,
                                 const QVariantMap& loaded)
{
    // A configured save replaces the plain row save entirely.
    return m_config.save ? m_config.save(database(), key, values, loaded)
                         : saveRow(database(), m_config.table, key, values, loaded);
}

bool RecordEditor::resolveCollision(SaveResult& result, const QVariantMap& values)
{
    CollisionQuestion question{m_config.table, values, {}, m_config.canAdd};
    question.label = [this](const QString& column) {
        for (const EditorField& f : std::as_const(m_fields)) {
            if (f.column.compare(column, Qt::CaseInsensitive) == 0 && !f.label.isEmpty())
                return captionOfLabel(f.label);
        }
        return QString();
    };
    // Saving again without a key switches to new mode first, so saveDone treats the row as
    // appended.
    const auto saveAgain = [this, &values](const QVariant& key, const QVariantMap& loaded) {
        if (!key.isValid())
            setMode(EditorMode::New);
        return runSave(key, values, loaded);
    };
    // The clerk's answer is carried out through these callbacks: save again, show the row handed
    // back, or reject the dialog.
    return settleCollision(this, m_rowKey, result,
                           {question, saveAgain, [this](const QVariantMap& row) { showRow(row); },
                            [this] { reject(); }});
}

void RecordEditor::saveDone(const SaveResult& result)
{
    // Edit mode follows the key the save returns; a new row stays in new mode unless it was
    // written incomplete.
    if (m_mode == EditorMode::Edit || result.state == SaveResult::State::SavedIncomplete) {
        // A row written but not completed is edited from now on, never appended again.
        m_mode = EditorMode::Edit;
        m_rowKey = result.key;
    }
    m_lastSaved = result.key;
    if (m_mode == EditorMode::Edit) {
        m_loaded = result.row;
        QString error;
        // When the save gives no row back, the row is read again; if that read fails, m_loaded
        // stays empty.
        if (m_loaded.isEmpty() &&
            !RecordWriter::read(database(), m_config.table, result.key, &m_loaded, &error))
            m_loaded.clear(); // the next save writes without comparing, as before
    }
    // The signal goes out for incomplete saves too, before any message.
    emit saved(result.key);
    if (result.state == SaveResult::State::Saved) {
        // A save's own message wins; the default message needs confirmSave and no keep-adding box.
        // Any state other than Saved shows its message as a warning.
        if (!result.message.isEmpty())
            MessageBox::information(this, result.message);
        else if (!m_config.keepAddingBox && m_config.confirmSave)
            MessageBox::information(this, QStringLiteral("数据保存成功！"));
    } else
        MessageBox::warning(this, result.message);
}

void RecordEditor::saveNew()
{
    if (!save())
        return;
    // An incomplete save returns false, so the editor stays on the written row; otherwise the
    // keep() fields stay and the next row starts in new mode.
    clearControls(true);
    setMode(EditorMode::New);
    focusFirstField();
}

void RecordEditor::confirm()
{
    if (!save())
        return;
    auto* next = findChild<QCheckBox*>(QStringLiteral("chkSaveNext"));
    // With no box, or with the box unticked, the dialog closes; when it is ticked, the editor
    // clears for the next row as saveNew does.
    if (!next || !next->isChecked()) {
        accept();
        return;
    }
    clearControls(true);
    setMode(EditorMode::New);
    focusFirstField();
}

void RecordEditor::saveExit()
{
    if (save())
        accept();
}

} // namespace hrm
