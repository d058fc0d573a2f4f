/*
 * Turns EditorField descriptions into Qt widgets and moves values in and out of them. create()
 * builds one control per field and registers it under its lower-cased object name. wire() keeps a
 * copy of the fields and connects picker actions, dictionary lookups and derived fields, all of
 * which write through applyFills or setValue. value(), setValue() and clear() read, write and
 * reset a field according to its widget type. While quiet() runs a change, lookups and derivations
 * are suppressed. FieldGrid places label and control pairs in a four-column grid, two pairs per
 * row unless a control is wide.
 */
#include "gui/framework/FieldControls.h"

#include "core/data/RecordWriter.h"
#include "gui/framework/EmployeePickers.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/TfrmBmList.h"
#include "gui/framework/TovDateEdit.h"

#include <QAction>
#include <QStyle>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace hrm {

namespace {

// Sets only the four common members, and every other member keeps its default.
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

QVariantMap employeeRow(const EmployeeHandOver& e)
{
    // Zw is given under both Zw and Ygzw so that a fill can name either column. applyFills
    // lower-cases these keys before matching.
    return {{QStringLiteral("Zgzt"), e.zgzt}, {QStringLiteral("Yggh"), e.yggh},
            {QStringLiteral("Ygxm"), e.ygxm}, {QStringLiteral("Ygxb"), e.ygxb},
            {QStringLiteral("BmID"), e.bmId}, {QStringLiteral("Bmmc"), e.bmmc},
            {QStringLiteral("Zw"), e.zw},     {QStringLiteral("Ygzw"), e.zw},
            {QStringLiteral("Xl"), e.xl},     {QStringLiteral("Sfzh"), e.sfzh}};
}

// left selects the list of employees who have left. A cancelled picker gives nullopt, and the
// fields are left as they were.
std::optional<QVariantMap> pickEmployee(QWidget* parent, bool left)
{
    const std::optional<EmployeeHandOver> e =
        left ? TfrmLzygList::pick(parent) : TfrmYgxxList::pick(parent);
    if (!e)
        return std::nullopt;
    return employeeRow(*e);
}

} // namespace

EditorField EditorField::hidden(const QString& o, const QString& c, const QVariant& emptyValue)
{
    // A hidden field has no label; emptyValue is what create() and clear() put into it.
    EditorField f = make(Kind::Hidden, o, {}, c);
    f.emptyValue = emptyValue;
    return f;
}

EditorField EditorField::picker(const QString& o, const QString& l, const QString& c,
                                const PickFunction& pick, const QString& from)
{
    EditorField f = make(Kind::Picker, o, l, c);
    f.pick = pick;
    // Each picker starts with one fill whose empty target means the picker's own field. That fill
    // takes column "from" of the picked row.
    f.fills << Fill{from, {}};
    return f;
}

EditorField EditorField::employee(const QString& o, const QString& l, const QString& c,
                                  bool leftEmployees)
{
    // The field gets the employee number (Yggh). The fixed action name lets an editor find the
    // pick action, as the renewal editor does to hide it.
    EditorField f = picker(
        o, l, c, [leftEmployees](QWidget* p) { return pickEmployee(p, leftEmployees); },
        QStringLiteral("Yggh"));
    f.pickActionName = QStringLiteral("actChooseEmployee");
    return f;
}

EditorField EditorField::approver(const QString& o, const QString& l, const QString& c,
                                  const QString& departmentField)
{
    EditorField f = picker(
        o, l, c, [](QWidget* p) { return pickEmployee(p, false); }, QStringLiteral("Ygxm"));
    // An approver can be typed as well as picked. Picking also writes the employee's department
    // name into departmentField.
    f.pickTyping = true;
    return f.fill(QStringLiteral("Bmmc"), departmentField);
}

EditorField EditorField::department(const QString& o, const QString& l, const QString& c,
                                    const QString& idField)
{
    // Returns a row with ID and Bmmc, so the field gets the department name and idField gets the
    // id.
    const PickFunction pick = [](QWidget* p) -> std::optional<QVariantMap> {
        int id = 0;
        QString name;
        if (!TfrmBmList::choose(p, &id, &name))
            return std::nullopt;
        return QVariantMap{{QStringLiteral("ID"), id}, {QStringLiteral("Bmmc"), name}};
    };
    return picker(o, l, c, pick, QStringLiteral("Bmmc")).fill(QStringLiteral("ID"), idField);
}

EditorField EditorField::file(const QString& o, const QString& l, const QString& c,
                              const QString& filter)
{
    const PickFunction pick = [filter](QWidget* p) -> std::optional<QVariantMap> {
        // An empty path, as from a cancelled dialog, gives no row and changes nothing.
        const QString path = FileDialog::getOpenFileName(p, QStringLiteral("打开"), {}, filter);
        if (path.isEmpty())
            return std::nullopt;
        return QVariantMap{{QStringLiteral("Path"), path}};
    };
    EditorField f = picker(o, l, c, pick, QStringLiteral("Path"));
    f.pickTyping = true;
    return f;
}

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
EditorField EditorField::datePicker(const QString& o, const QString& l, const QString& c)
{
    return make(Kind::DatePick, o, l, c);
}
EditorField EditorField::memo(const QString& o, const QString& l, const QString& c)
{
    EditorField f = make(Kind::Memo, o, l, c);
    // A wide field takes a row of its own and spans all three remaining grid columns.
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
EditorField EditorField::choice(const QString& o, const QString& l, const QString& c,
                                const QStringList& choices)
{
    EditorField f = make(Kind::Choice, o, l, c);
    f.items = choices;
    return f;
}

QWidget* FieldControls::create(const EditorField& f, QWidget* parent)
{
    QWidget* w = nullptr;
    switch (f.kind) {
    case EditorField::Kind::Combo: {
        auto* c = new QComboBox(parent);
        // typing makes the combo free-text, and NoInsert keeps typed text out of the item list.
        c->setEditable(f.typing);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(f.items);
        w = c;
        break;
    }
    case EditorField::Kind::Date:
        w = new TovDateEdit(parent);
        break;
    case EditorField::Kind::DatePick: {
        // The date starts at today, because this kind of control has no empty state.
        auto* d = new QDateEdit(QDate::currentDate(), parent);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        w = d;
        break;
    }
    case EditorField::Kind::Memo: {
        auto* m = new QPlainTextEdit(parent);
        // Tab moves the focus instead of inserting a tab character.
        m->setTabChangesFocus(true);
        m->setMinimumHeight(60);
        w = m;
        break;
    }
    case EditorField::Kind::Check:
        w = new QCheckBox(f.label, parent);
        break;
    case EditorField::Kind::Choice: {
        auto* group = new QGroupBox(f.label, parent);
        auto* row = new QHBoxLayout(group);
        for (const QString& item : f.items) {
            auto* b = new QRadioButton(item, group);
            // Buttons are named from the count before each one is added. For example, a field
            // named "x" gets buttons x_0, x_1 and so on, in item order.
            b->setObjectName(f.objectName + QStringLiteral("_") + QString::number(row->count()));
            row->addWidget(b);
        }
        row->addStretch();
        w = group;
        break;
    }
    case EditorField::Kind::Hidden:
        w = new QWidget(parent);
        w->setVisible(false);
        // A hidden field keeps its value in the widget's "value" property, not in any visible
        // text.
        w->setProperty("value", f.emptyValue);
        break;
    case EditorField::Kind::Picker: {
        auto* e = new QLineEdit(parent);
        // The edit is read-only unless pickTyping is set, so its text normally comes only from the
        // pick action.
        e->setReadOnly(!f.pickTyping);
        QAction* pick =
            e->addAction(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                         QLineEdit::TrailingPosition);
        // The action name defaults to "act" plus the object name, so btnEdtFileDir gives
        // actbtnEdtFileDir. Employee pickers use actChooseEmployee instead.
        pick->setObjectName(f.pickActionName.isEmpty() ? QStringLiteral("act") + f.objectName
                                                       : f.pickActionName);
        w = e;
        break;
    }
    default: {
        auto* e = new QLineEdit(parent);
        if (f.kind == EditorField::Kind::ReadOnly)
            e->setReadOnly(true);
        else if (f.kind == EditorField::Kind::Integer)
            e->setValidator(new QIntValidator(e));
        else if (f.kind == EditorField::Kind::Float && f.digits) {
            // With digits set, the edit accepts only digits and dots, with no check that the text
            // is a number.
            e->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
        } else if (f.kind == EditorField::Kind::Float) {
            auto* v = new QDoubleValidator(e);
            // The C locale makes the dot the decimal separator whatever the system locale is.
            v->setLocale(QLocale::c());
            // A negative decimalPlaces leaves the validator's default decimals and notation.
            if (f.decimalPlaces >= 0) {
                v->setDecimals(f.decimalPlaces);
                v->setNotation(QDoubleValidator::StandardNotation);
            }
            e->setValidator(v);
        }
        w = e;
        break;
    }
    }
    w->setObjectName(f.objectName);
    if (!f.enabled)
        w->setEnabled(false);
    // The control is registered under its lower-cased name, so control() lookups ignore case.
    add(w);
    return w;
}

void FieldControls::add(QWidget* control)
{
    m_controls.insert(control->objectName().toLower(), control);
}

QWidget* FieldControls::control(const QString& objectName) const
{
    return m_controls.value(objectName.toLower());
}

bool FieldControls::fillCombos(Database& db, const QList<EditorField>& fields, QString* error)
{
    bool ok = true;
    for (const EditorField& f : fields) {
        if (f.kind != EditorField::Kind::Combo || f.dictTable.isEmpty())
            continue;
        auto* c = control<QComboBox>(f.objectName);
        QStringList items;
        QString failure;
        // Only the first failure's message reaches error. A combo whose table fails is still
        // cleared and given whatever items came back.
        if (!loadDictionary(db, f.dictTable, f.dictColumn, &items, &failure) && ok) {
            ok = false;
            if (error)
                *error = failure;
        }
        c->clear();
        c->addItems(items);
    }
    return ok;
}

QString FieldControls::textOf(const QWidget* w)
{
    // A group box gives the text of its checked radio button. Any other widget, or a group with
    // none checked, gives an empty string.
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (const auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return m->toPlainText();
    if (const auto* d = qobject_cast<const TovDateEdit*>(w))
        return d->value();
    if (const auto* p = qobject_cast<const QDateEdit*>(w))
        return p->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
        for (const QRadioButton* b : g->findChildren<QRadioButton*>()) {
            if (b->isChecked())
                return b->text();
        }
    }
    return {};
}

QVariant FieldControls::value(const EditorField& f) const
{
    const QWidget* w = control(f.objectName);
    // A hidden field returns its property as stored, untrimmed and in its own type.
    if (f.kind == EditorField::Kind::Hidden)
        return w->property("value");
    // A check box gives a bool; every other control gives text, trimmed when the field asks for
    // it.
    if (const auto* c = qobject_cast<const QCheckBox*>(w))
        return c->isChecked();
    const QString text = textOf(w);
    return f.trimmed ? text.trimmed() : text;
}

void FieldControls::setValue(const EditorField& f, const QVariant& value)
{
    QWidget* w = control(f.objectName);
    if (f.kind == EditorField::Kind::Hidden)
        w->setProperty("value", value);
    else if (auto* d = qobject_cast<TovDateEdit*>(w))
        d->setText(value);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        for (QRadioButton* b : g->findChildren<QRadioButton*>())
            b->setChecked(b->text() == value.toString());
    } else if (auto* p = qobject_cast<QDateEdit*>(w)) {
        // A stored row without a date shows today: the picker always holds one.
        const QDate date = QDate::fromString(TovDateEdit::dateText(value), u"yyyy-MM-dd");
        p->setDate(date.isValid() ? date : QDate::currentDate());
    } else if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setChecked(value.toBool());
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(value.toString());
    else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        // An editable combo shows any text. A fixed combo selects the matching item, or none (-1)
        // when the text is not in the list.
        if (cb->isEditable())
            cb->setEditText(value.toString());
        else
            cb->setCurrentIndex(cb->findText(value.toString()));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A null value empties the edit, and any other value goes through toString().
        QString text = value.isNull() ? QString() : value.toString();
        bool number = false;
        const double v = text.toDouble(&number);
        // A Float field with decimalPlaces is formatted to that many places, then trailing zeros
        // and a bare dot are removed. With 2 places, 3000 becomes "3000.00" and then "3000". With
        // 0 places the trimming is skipped, since it would turn "3000" into "3".
        if (number && f.kind == EditorField::Kind::Float && f.decimalPlaces >= 0)
            text = QString::number(v, 'f', f.decimalPlaces);
        if (number && f.kind == EditorField::Kind::Float && f.decimalPlaces > 0) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
        e->setText(text);
    }
}

void FieldControls::clear(const QList<EditorField>& fields)
{
    for (const EditorField& f : fields) {
        QWidget* w = control(f.objectName);
        // A hidden field returns to its emptyValue, and a radio group selects its first choice, so
        // it never ends up with none checked.
        if (f.kind == EditorField::Kind::Hidden)
            w->setProperty("value", f.emptyValue);
        else if (auto* d = qobject_cast<TovDateEdit*>(w))
            d->setText(QVariant());
        else if (auto* p = qobject_cast<QDateEdit*>(w))
            p->setDate(QDate::currentDate());
        else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            const QList<QRadioButton*> choices = g->findChildren<QRadioButton*>();
            if (!choices.isEmpty())
                choices.first()->setChecked(true);
        } else if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setChecked(false);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->clear();
        else if (auto* cb = qobject_cast<QComboBox*>(w)) {
            // Index -1 leaves no item selected, and an editable combo also drops its typed text.
            cb->setCurrentIndex(-1);
            if (cb->isEditable())
                cb->setEditText(QString());
        } else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
    }
}

const EditorField* FieldControls::fieldNamed(const QString& objectName) const
{
    // Returns a pointer into m_fields, which stays valid until wire() replaces the list.
    for (const EditorField& f : m_fields) {
        if (f.objectName.compare(objectName, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

void FieldControls::quiet(const std::function<void()>& change)
{
    // The previous flag is restored rather than cleared, so a nested quiet() call keeps the outer
    // one quiet.
    const bool was = m_quiet;
    m_quiet = true;
    change();
    m_quiet = was;
}

void FieldControls::connectChange(QWidget* w, const std::function<void()>& onChange)
{
    // Each connection's context is the widget itself, so the connection is dropped with the
    // widget. TovDateEdit is followed through its inner line edit.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        QObject::connect(e, &QLineEdit::textChanged, e, onChange);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        QObject::connect(c, &QComboBox::currentTextChanged, c, onChange);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        QObject::connect(m, &QPlainTextEdit::textChanged, m, onChange);
    else if (auto* d = qobject_cast<TovDateEdit*>(w))
        QObject::connect(d->edit(), &QLineEdit::textChanged, d, onChange);
    else if (auto* p = qobject_cast<QDateEdit*>(w))
        QObject::connect(p, &QDateEdit::dateChanged, p, onChange);
    else if (auto* b = qobject_cast<QCheckBox*>(w))
        QObject::connect(b, &QCheckBox::toggled, b, onChange);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        // Changing the choice toggles two buttons, one off and one on, so onChange runs twice.
        for (QRadioButton* r : g->findChildren<QRadioButton*>())
            QObject::connect(r, &QRadioButton::toggled, g, onChange);
    }
}

void FieldControls::wire(const QList<EditorField>& fields, Database& db, QWidget* parent,
                         const std::function<void(const QString&)>& failed)
{
    // The lambdas below capture the field name rather than a pointer and find the field again on
    // every signal.
    m_fields = fields;
    for (const EditorField& f : std::as_const(m_fields)) {
        QWidget* w = control(f.objectName);
        if (!w)
            continue;
        const QString name = f.objectName;
        if (f.kind == EditorField::Kind::Picker) {
            for (QAction* a : w->actions()) {
                QObject::connect(a, &QAction::triggered, w, [this, name, parent] {
                    if (const EditorField* field = fieldNamed(name))
                        pickFor(*field, parent);
                });
            }
        }
        if (!f.lookupTable.isEmpty()) {
            // db is captured by reference, so it must outlive these controls.
            connectChange(w, [this, name, &db, failed] {
                const EditorField* field = fieldNamed(name);
                if (!m_quiet && field)
                    lookUp(*field, db, failed);
            });
        }
        // A field that any other field's derivedFrom names triggers deriveFrom on every change.
        bool isInput = false;
        for (const EditorField& other : std::as_const(m_fields))
            isInput = isInput || other.derivedFrom.contains(name, Qt::CaseInsensitive);
        if (isInput) {
            connectChange(w, [this, name] {
                if (!m_quiet)
                    deriveFrom(name);
            });
        }
    }
}

void FieldControls::pickFor(const EditorField& f, QWidget* parent)
{
    if (!f.pick)
        return;
    // A cancelled pick (nullopt) changes nothing.
    if (const std::optional<QVariantMap> row = f.pick(parent))
        applyFills(f, *row);
}

void FieldControls::applyFills(const EditorField& f, const QVariantMap& row)
{
    // The row's keys are lower-cased so that fill.from matches in any case. A column missing from
    // the row writes a null value.
    QVariantMap byLower;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        byLower.insert(it.key().toLower(), it.value());
    for (const EditorField::Fill& fill : f.fills) {
        const EditorField* target = fill.to.isEmpty() ? &f : fieldNamed(fill.to);
        if (!target)
            continue;
        // A fill marked onlyIfEmpty skips a target that already shows text.
        if (fill.onlyIfEmpty && !textOf(control(target->objectName)).isEmpty())
            continue;
        setValue(*target, byLower.value(fill.from.toLower()));
    }
}

void FieldControls::lookUp(const EditorField& f, Database& db,
                           const std::function<void(const QString&)>& failed)
{
    const QString text = textOf(control(f.objectName));
    // Empty text looks nothing up and keeps what the last fill wrote.
    if (text.isEmpty())
        return;
    QVariantMap row;
    QString error;
    // A failure that comes with a message is passed to failed; a miss without a message stays
    // silent.
    if (RecordWriter::lookup(db, f.lookupTable, f.lookupColumn, text, &row, &error))
        applyFills(f, row);
    else if (!error.isEmpty() && failed)
        failed(error);
    // A typed text that names no row keeps what the last choice filled.
}

void FieldControls::deriveFrom(const QString& changed)
{
    for (const EditorField& f : std::as_const(m_fields)) {
        if (!f.derive || !f.derivedFrom.contains(changed, Qt::CaseInsensitive))
            continue;
        QVariantMap inputs;
        // Inputs are keyed by the names as written in derivedFrom. A name that matches no field is
        // left out of the map.
        for (const QString& input : f.derivedFrom) {
            if (const EditorField* in = fieldNamed(input))
                inputs.insert(input, value(*in));
        }
        // setValue raises the control's change signal, so when not quiet this can chain on to
        // fields derived from this one.
        setValue(f, f.derive(inputs));
    }
}

FieldGrid::FieldGrid(QGridLayout* layout) : m_layout(layout)
{
    // Columns 0 and 2 hold labels and columns 1 and 3 hold controls; only the control columns
    // stretch.
    m_layout->setColumnStretch(1, 1);
    m_layout->setColumnStretch(3, 1);
}

QLabel* FieldGrid::add(const QString& label, QWidget* control, bool wide)
{
    return place(label, control, control, wide);
}

QLabel* FieldGrid::add(const EditorField& field, QWidget* control)
{
    // A check box and a radio group carry their own text.
    const bool captioned =
        field.kind == EditorField::Kind::Check || field.kind == EditorField::Kind::Choice;
    const QString label = captioned ? QString() : field.label;
    QLabel* made = nullptr;
    // With a unit, the control and its unit label share one box in a single narrow cell, so the
    // field's wide flag is not used.
    if (field.unit.isEmpty()) {
        made = add(label, control, field.wide);
    } else {
        auto* unit = new QLabel(field.unit, control->parentWidget());
        unit->setObjectName(QStringLiteral("lblUnit") + field.objectName);
        made = add(label, QList<QWidget*>{control, unit});
    }
    // Red applies only when a label was made, so check and choice fields never turn red.
    if (made && field.labelInRed) {
        QPalette red = made->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        made->setPalette(red);
    }
    return made;
}

void FieldGrid::addRow(QWidget* widget)
{
    // addRow always starts on a fresh row and spans all four columns.
    if (m_column != 0) {
        ++m_row;
        m_column = 0;
    }
    m_layout->addWidget(widget, m_row, 0, 1, 4);
    ++m_row;
}

QLabel* FieldGrid::add(const QString& label, const QList<QWidget*>& controls)
{
    // The box takes the first control's parent, and each control is reparented into the box.
    auto* box = new QWidget(controls.first()->parentWidget());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : controls) {
        c->setParent(box);
        row->addWidget(c);
    }
    // A control of fixed width (a date edit) keeps the others beside it.
    if (!(controls.first()->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag))
        row->addStretch();
    // The label's buddy is the first control rather than the box, so the label's shortcut focuses
    // that control.
    return place(label, box, controls.first(), false);
}

QLabel* FieldGrid::place(const QString& label, QWidget* control, QWidget* buddy, bool wide)
{
    // A wide control always starts at column 0 of a new row.
    if (wide && m_column != 0) {
        ++m_row;
        m_column = 0;
    }
    QLabel* l = nullptr;
    if (!label.isEmpty()) {
        l = new QLabel(label, control->parentWidget());
        l->setBuddy(buddy);
        m_layout->addWidget(l, m_row, m_column, Qt::AlignRight | Qt::AlignTop);
    }
    // A wide control spans columns 1 to 3; otherwise it sits in column 1 or 3. For example, two
    // narrow fields fill row r at columns 0/1 and 2/3, and a third starts row r+1.
    m_layout->addWidget(control, m_row, m_column + 1, 1, wide ? 3 : 1);
    if (wide || m_column == 2) {
        ++m_row;
        m_column = 0;
    } else {
        m_column = 2;
    }
    // Returns null when the label is empty, because no QLabel was made.
    return l;
}

} // namespace hrm
