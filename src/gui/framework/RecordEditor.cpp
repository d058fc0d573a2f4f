#include "gui/framework/RecordEditor.h"

#include "core/data/RecordWriter.h"
#include "core/db/Database.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/EmployeePickers.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/TovDateEdit.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace hrm {

RecordEditor::RecordEditor(const EditorConfig& config, QWidget* parent)
    : QDialog(parent), m_config(config), m_fieldsLayout(new QGridLayout),
      m_fieldGrid(m_fieldsLayout)
{
    setObjectName(config.objectName);
    setWindowTitle(config.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(m_fieldsLayout);
    if (config.employeeBlock)
        buildEmployeeBlock();
    for (const EditorField& f : std::as_const(m_config.fields)) {
        QWidget* w = m_controls.create(f, this);
        addToLayout(f.kind == EditorField::Kind::Check ? QString() : f.label, w, f.wide);
    }
    outer->addStretch();

    auto* buttons = new QHBoxLayout;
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

void RecordEditor::buildEmployeeBlock()
{
    const auto readOnly = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        m_controls.add(e);
        return e;
    };
    m_yggh = readOnly("btnEdtYggh");
    QAction* pick = m_yggh->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                      QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("actChooseEmployee"));
    pick->setToolTip(QStringLiteral("选择员工"));
    connect(pick, &QAction::triggered, this, &RecordEditor::chooseEmployee);
    m_ygxm = readOnly("edtYgxm");
    m_bmmc = readOnly("edtBmmc");
    m_ygzw = readOnly("edtYgzw");
    addToLayout(QStringLiteral("员工工号:"), m_yggh);
    addToLayout(QStringLiteral("员工姓名:"), m_ygxm);
    addToLayout(QStringLiteral("所属部门:"), m_bmmc);
    addToLayout(QStringLiteral("员工职务:"), m_ygzw);
}

void RecordEditor::addToLayout(const QString& label, QWidget* control, bool wide)
{
    m_fieldGrid.add(label, control, wide);
}

void RecordEditor::fillCombos()
{
    QString error;
    if (!m_controls.fillCombos(database(), m_config.fields, &error))
        MessageBox::error(this, error);
    created();
}

QWidget* RecordEditor::control(const QString& objectName) const
{
    return m_controls.control(objectName);
}

const EditorField* RecordEditor::field(const QString& objectName) const
{
    for (const EditorField& f : m_config.fields) {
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
    m_rowKey = mode == EditorMode::Edit ? rowKey : QVariant();
}

void RecordEditor::setContext(EditorContext context, const EmployeeHandOver& employee)
{
    m_context = context;
    m_handOver = employee;
}

void RecordEditor::setEmployee(const EmployeeHandOver& e)
{
    if (!m_config.employeeBlock)
        return;
    m_yggh->setText(e.yggh);
    m_ygxm->setText(e.ygxm);
    m_bmmc->setText(e.bmmc);
    m_ygzw->setText(e.zw);
    m_ygxb = e.ygxb;
    m_bmId = e.bmId;
}

EmployeeHandOver RecordEditor::employee() const
{
    EmployeeHandOver e;
    if (!m_config.employeeBlock)
        return e;
    e.yggh = m_yggh->text();
    e.ygxm = m_ygxm->text();
    e.bmmc = m_bmmc->text();
    e.zw = m_ygzw->text();
    e.ygxb = m_ygxb;
    e.bmId = m_bmId;
    return e;
}

void RecordEditor::chooseEmployee()
{
    std::optional<EmployeeHandOver> chosen = m_config.picker == EmployeePicker::Left
                                                 ? TfrmLzygList::pick(this)
                                                 : TfrmYgxxList::pick(this);
    if (chosen)
        setEmployee(*chosen);
}

void RecordEditor::clearControls(bool keepEmployee)
{
    if (!keepEmployee)
        setEmployee({});
    m_controls.clear(m_config.fields);
    cleared();
}

void RecordEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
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
    if (m_context == EditorContext::EmployeeEditor) {
        setEmployee(m_handOver);
        focusFirstField();
    }
    if (m_mode == EditorMode::Edit)
        loadRow();
}

void RecordEditor::focusFirstField()
{
    QWidget* w = m_config.firstField.isEmpty() ? nullptr : control(m_config.firstField);
    if (!w && !m_config.fields.isEmpty())
        w = control(m_config.fields.first().objectName);
    if (w)
        w->setFocus(Qt::OtherFocusReason);
}

void RecordEditor::loadRow()
{
    QVariantMap row;
    QString error;
    if (!RecordWriter::read(database(), m_config.table, m_rowKey, &row, &error)) {
        MessageBox::error(this, error);
        return;
    }
    // Column names as the schema spells them; the declarations may spell them otherwise.
    QVariantMap byLower;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        byLower.insert(it.key().toLower(), it.value());
    if (m_config.employeeBlock) {
        EmployeeHandOver e;
        e.yggh = byLower.value(QStringLiteral("yggh")).toString();
        e.ygxm = byLower.value(QStringLiteral("ygxm")).toString();
        e.bmmc = byLower.value(QStringLiteral("bmmc")).toString();
        e.zw = byLower.value(QStringLiteral("ygzw")).toString();
        e.ygxb = byLower.value(QStringLiteral("ygxb")).toString();
        e.bmId = byLower.value(QStringLiteral("bmid")).toInt();
        setEmployee(e);
    }
    for (const EditorField& f : std::as_const(m_config.fields)) {
        if (!f.column.isEmpty())
            setFieldValue(f, byLower.value(f.column.toLower()));
    }
    loaded(row);
}

bool RecordEditor::save()
{
    // A date still being typed is finished the way leaving it would finish it.
    for (TovDateEdit* d : findChildren<TovDateEdit*>())
        d->normalize();

    if (!m_config.editRight.isEmpty() && !loginInfo().hasRight(m_config.editRight)) {
        showNoRights(this);
        return false;
    }
    if (m_config.employeeBlock && m_yggh->text().isEmpty()) {
        MessageBox::error(this, m_config.noEmployeeMessage);
        m_yggh->setFocus(Qt::OtherFocusReason);
        return false;
    }
    for (const EditorField& f : std::as_const(m_config.fields)) {
        if (f.requiredMessage.isEmpty())
            continue;
        if (FieldControls::textOf(control(f.objectName)).trimmed().isEmpty()) {
            MessageBox::error(this, f.requiredMessage);
            control(f.objectName)->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    if (!validate())
        return false;

    QVariantMap values;
    if (m_config.employeeBlock) {
        values.insert(QStringLiteral("Yggh"), m_yggh->text());
        values.insert(QStringLiteral("Ygxm"), m_ygxm->text());
        values.insert(QStringLiteral("Ygxb"), m_ygxb);
        values.insert(QStringLiteral("BmID"), m_bmId);
        values.insert(QStringLiteral("Bmmc"), m_bmmc->text());
        values.insert(QStringLiteral("Ygzw"), m_ygzw->text());
    }
    for (const EditorField& f : std::as_const(m_config.fields)) {
        if (!f.column.isEmpty())
            values.insert(f.column, fieldValue(f));
    }
    collect(values);

    QString error;
    QVariant key = m_rowKey;
    Transaction t(database());
    if (!t.started() || !writeRow(values, &key, &error) || !afterWrite(key, &error) ||
        !t.commit(&error)) {
        MessageBox::error(this, error.isEmpty() ? t.error() : error);
        return false;
    }
    if (m_mode == EditorMode::Edit)
        m_rowKey = key;
    m_lastSaved = key;
    emit saved(key);
    MessageBox::information(this, QStringLiteral("数据保存成功！"));
    return true;
}

bool RecordEditor::writeRow(const QVariantMap& values, QVariant* key, QString* error)
{
    if (m_mode == EditorMode::New)
        return RecordWriter::insert(database(), m_config.table, values, key, error);
    return RecordWriter::update(database(), m_config.table, *key, values, error);
}

void RecordEditor::saveNew()
{
    if (!save())
        return;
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
