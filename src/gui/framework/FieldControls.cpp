#include "gui/framework/FieldControls.h"

#include "core/data/RecordWriter.h"
#include "gui/framework/TovDateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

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

QWidget* FieldControls::create(const EditorField& f, QWidget* parent)
{
    QWidget* w = nullptr;
    switch (f.kind) {
    case EditorField::Kind::Combo: {
        auto* c = new QComboBox(parent);
        c->setEditable(f.typing);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(f.items);
        w = c;
        break;
    }
    case EditorField::Kind::Date:
        w = new TovDateEdit(parent);
        break;
    case EditorField::Kind::Memo: {
        auto* m = new QPlainTextEdit(parent);
        m->setTabChangesFocus(true);
        m->setMinimumHeight(60);
        w = m;
        break;
    }
    case EditorField::Kind::Check:
        w = new QCheckBox(f.label, parent);
        break;
    default: {
        auto* e = new QLineEdit(parent);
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

QVariant FieldControls::value(const EditorField& f) const
{
    const QWidget* w = control(f.objectName);
    if (const auto* c = qobject_cast<const QCheckBox*>(w))
        return c->isChecked();
    const QString text = textOf(w);
    return f.trimmed ? text.trimmed() : text;
}

void FieldControls::setValue(const EditorField& f, const QVariant& value)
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

void FieldControls::clear(const QList<EditorField>& fields)
{
    for (const EditorField& f : fields) {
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
}

FieldGrid::FieldGrid(QGridLayout* layout) : m_layout(layout)
{
    m_layout->setColumnStretch(1, 1);
    m_layout->setColumnStretch(3, 1);
}

void FieldGrid::add(const QString& label, QWidget* control, bool wide)
{
    place(label, control, control, wide);
}

void FieldGrid::add(const QString& label, const QList<QWidget*>& controls)
{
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
    place(label, box, controls.first(), false);
}

void FieldGrid::place(const QString& label, QWidget* control, QWidget* buddy, bool wide)
{
    if (wide && m_column != 0) {
        ++m_row;
        m_column = 0;
    }
    if (!label.isEmpty()) {
        auto* l = new QLabel(label, control->parentWidget());
        l->setBuddy(buddy);
        m_layout->addWidget(l, m_row, m_column, Qt::AlignRight | Qt::AlignTop);
    }
    m_layout->addWidget(control, m_row, m_column + 1, 1, wide ? 3 : 1);
    if (wide || m_column == 2) {
        ++m_row;
        m_column = 0;
    } else {
        m_column = 2;
    }
}

} // namespace hrm
