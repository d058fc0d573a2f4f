#include "framework/RecordEditor.h"

#include "data/RecordWriter.h"
#include "db/Database.h"
#include "db/TdmHRM.h"
#include "framework/EmployeePickers.h"
#include "framework/MessageBox.h"
#include "framework/NoRights.h"
#include "framework/TovDateEdit.h"
#include "shell/LoginInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace hrm {

namespace {

EditorField make(EditorField::Kind kind, const QString& objectName, const QString& label,
                 const QString& column)
{
    EditorField f;
    f.kind = kind;
    f.objectName = objectName;
    f.label = label;
    f.column = column;
    return f;
}

QString textOf(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (const auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return m->toPlainText();
    if (const auto* d = qobject_cast<const TovDateEdit*>(w))
        return d->value();
    return {};
}

} // namespace

EditorField EditorField::edit(const QString& o, const QString& l, const QString& c)
{
    return make(Kind::Edit, o, l, c);
}
EditorField EditorField::combo(const QString& o, const QString& l, const QString& c,
                               const QString& dictTable, const QString& dictColumn)
{
    EditorField f = make(Kind::Combo, o, l, c);
    f.dictTable = dictTable;
    f.dictColumn = dictColumn;
    return f;
}
EditorField EditorField::date(const QString& o, const QString& l, const QString& c)
{
    return make(Kind::Date, o, l, c);
}
EditorField EditorField::memo(const QString& o, const QString& l, const QString& c)
{
    EditorField f = make(Kind::Memo, o, l, c);
    f.wide = true;
    return f;
}
EditorField EditorField::integer(const QString& o, const QString& l, const QString& c)
{
    return make(Kind::Integer, o, l, c);
}
EditorField EditorField::real(const QString& o, const QString& l, const QString& c)
{
    return make(Kind::Float, o, l, c);
}
EditorField EditorField::check(const QString& o, const QString& l, const QString& c)
{
    return make(Kind::Check, o, l, c);
}
EditorField EditorField::readOnly(const QString& o, const QString& l, const QString& c)
{
    return make(Kind::ReadOnly, o, l, c);
}

RecordEditor::RecordEditor(const EditorConfig& config, QWidget* parent)
    : QDialog(parent), m_config(config)
{
    setObjectName(config.objectName);
    setWindowTitle(config.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* outer = new QVBoxLayout(this);
    m_fieldsLayout = new QGridLayout;
    m_fieldsLayout->setColumnStretch(1, 1);
    m_fieldsLayout->setColumnStretch(3, 1);
    outer->addLayout(m_fieldsLayout);
    if (config.employeeBlock)
        buildEmployeeBlock(m_fieldsLayout);
    for (const EditorField& f : std::as_const(m_config.fields)) {
        QWidget* w = createControl(f);
        addToLayout(f.kind == EditorField::Kind::Check ? QString() : f.label, w, f.wide);
    }
    outer->addStretch();

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* help = button("RzbtnHelp", QStringLiteral("帮助"));
    QPushButton* saveNew = button("RzbtnSaveNew", QStringLiteral("保存新增"));
    QPushButton* saveExit = button("RzbtnSaveExit", QStringLiteral("保存退出"));
    QPushButton* cancel = button("RzbtnCancel", QStringLiteral("取消"));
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

void RecordEditor::buildEmployeeBlock(QGridLayout*)
{
    const auto readOnly = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        m_controls.insert(e->objectName().toLower(), e);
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
    if (wide && m_layoutColumn != 0) {
        ++m_layoutRow;
        m_layoutColumn = 0;
    }
    if (!label.isEmpty()) {
        auto* l = new QLabel(label, this);
        l->setBuddy(control);
        m_fieldsLayout->addWidget(l, m_layoutRow, m_layoutColumn, Qt::AlignRight | Qt::AlignTop);
    }
    m_fieldsLayout->addWidget(control, m_layoutRow, m_layoutColumn + 1, 1, wide ? 3 : 1);
    if (wide || m_layoutColumn == 2) {
        ++m_layoutRow;
        m_layoutColumn = 0;
    } else {
        m_layoutColumn = 2;
    }
}

QWidget* RecordEditor::createControl(const EditorField& f)
{
    QWidget* w = nullptr;
    switch (f.kind) {
    case EditorField::Kind::Combo: {
        auto* c = new QComboBox(this);
        c->setEditable(f.typing);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(f.items);
        w = c;
        break;
    }
    case EditorField::Kind::Date:
        w = new TovDateEdit(this);
        break;
    case EditorField::Kind::Memo: {
        auto* m = new QPlainTextEdit(this);
        m->setTabChangesFocus(true);
        m->setMinimumHeight(60);
        w = m;
        break;
    }
    case EditorField::Kind::Check:
        w = new QCheckBox(f.label, this);
        break;
    default: {
        auto* e = new QLineEdit(this);
        if (f.kind == EditorField::Kind::ReadOnly)
            e->setReadOnly(true);
        else if (f.kind == EditorField::Kind::Integer)
            e->setValidator(new QIntValidator(e));
        else if (f.kind == EditorField::Kind::Float) {
            auto* v = new QDoubleValidator(e);
            v->setLocale(QLocale::c());
            e->setValidator(v);
        }
        w = e;
        break;
    }
    }
    w->setObjectName(f.objectName);
    m_controls.insert(f.objectName.toLower(), w);
    return w;
}

void RecordEditor::fillCombos()
{
    for (const EditorField& f : std::as_const(m_config.fields)) {
        if (f.kind != EditorField::Kind::Combo || f.dictTable.isEmpty())
            continue;
        auto* c = control<QComboBox>(f.objectName);
        QStringList items;
        QString error;
        if (!loadDictionary(database(), f.dictTable, f.dictColumn, &items, &error))
            MessageBox::error(this, error);
        c->clear(); // the dictionary replaces any fixed items
        c->addItems(items);
    }
    created();
}

QWidget* RecordEditor::control(const QString& objectName) const
{
    return m_controls.value(objectName.toLower());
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
    const QWidget* w = control(f.objectName);
    if (const auto* c = qobject_cast<const QCheckBox*>(w))
        return c->isChecked();
    const QString text = textOf(w);
    return f.trimmed ? text.trimmed() : text;
}

void RecordEditor::setFieldValue(const EditorField& f, const QVariant& value)
{
    QWidget* w = control(f.objectName);
    if (auto* d = qobject_cast<TovDateEdit*>(w))
        d->setText(value);
    else if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setChecked(value.toBool());
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(value.toString());
    else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        if (cb->isEditable())
            cb->setEditText(value.toString());
        else
            cb->setCurrentIndex(cb->findText(value.toString()));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(value.isNull() ? QString() : value.toString());
    }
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
    for (const EditorField& f : std::as_const(m_config.fields)) {
        QWidget* w = control(f.objectName);
        if (auto* d = qobject_cast<TovDateEdit*>(w))
            d->setText(QVariant());
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setChecked(false);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->clear();
        else if (auto* cb = qobject_cast<QComboBox*>(w)) {
            cb->setCurrentIndex(-1);
            if (cb->isEditable())
                cb->setEditText(QString());
        } else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
    }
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
        if (textOf(control(f.objectName)).trimmed().isEmpty()) {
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
