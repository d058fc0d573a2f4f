#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QWidget;

namespace hrm {

class Database;

// One control of an editor and the column it edits. Declared with the builders below:
//   EditorField::edit(u"edtQsxm"_s, u"亲属姓名:"_s, u"Qsxm"_s).required(u"请…"_s).trim()
struct EditorField
{
    enum class Kind {
        Edit,     // one line of text
        Combo,    // combo box: items from a dictionary table or a fixed list; typing allowed
        Date,     // TovDateEdit; its empty value is stored as no date
        DatePick, // QDateEdit with a calendar: always a date, today when emptied
        Memo,     // several lines
        Integer,  // one line, digits only; empty is stored as no value
        Float,    // one line, a number
        Check,    // check box; the label is its text
        Choice,   // radio group: the label is its caption, `items` its choices, the value the
                  // chosen item's text
        ReadOnly, // one line shown but not typed into
        Picker,   // one line with a button that picks a row; `fills` take its values
        Hidden    // a value kept without a control (an identifier that goes with a name)
    };

    // A value that a pick or a lookup puts into a field: the picked or looked-up row's column
    // `from` into the field named `to` (its object name; empty: this field).
    struct Fill
    {
        QString from;
        QString to;
        bool onlyIfEmpty = false; // only into a field still empty
    };
    // Opens a picker; the chosen row, by column name, or nothing when it was cancelled.
    using PickFunction = std::function<std::optional<QVariantMap>(QWidget* parent)>;
    // Computes a derived value from the values of its inputs, by object name.
    using DeriveFunction = std::function<QVariant(const QVariantMap& inputs)>;

    Kind kind = Kind::Edit;
    QString objectName;      // "edtQsxm"
    QString label;           // "亲属姓名:"
    QString column;          // "Qsxm"; empty for a control the module handles itself
    QString requiredMessage; // shown when the text, trimmed, is empty; empty: not required
    bool trimmed = false;    // stored trimmed of leading and trailing blanks
    QString dictTable;       // combo items from "select * from " + dictTable ...
    QString dictColumn;      // ... this column's texts
    QStringList items;       // or these fixed items
    bool typing = true;      // a combo box accepts typed text
    bool wide = false;       // spans the whole width of the dialog (memos always do)
    int decimalPlaces = -1;  // Float: at most this many decimals can be typed; -1: any
    bool digits = false;     // a number box takes digits and "." only (no sign, no exponent)
    bool enabled = true;     // false: shown, filled by the program, never changed by hand

    PickFunction pick;        // Picker: what its button opens
    QString pickActionName;   // the button's object name; empty: "act" + objectName
    bool pickTyping = false;  // a picker's text may also be typed
    QList<Fill> fills;        // what a pick or a lookup fills
    QVariant emptyValue;      // Hidden: its value when the editor is emptied
    bool keptForNext = false; // "保存新增" keeps it for the next row (the employee header)

    // Layout: the group box the control stands in (consecutive fields with one caption share
    // one box; empty: none), a unit shown after the control ("元"), a label in red (a field
    // the clerk must fill).
    QString frame;
    QString unit;
    bool labelInRed = false;

    // Lookup: each change of this field's text by the user reads the row of `lookupTable`
    // whose `lookupColumn` equals the text and applies `fills` from it; no row, no change.
    QString lookupTable;
    QString lookupColumn;

    // Derived: recomputed from `derivedFrom` (object names) whenever one of them changes.
    QStringList derivedFrom;
    DeriveFunction derive;

    static EditorField edit(const QString& objectName, const QString& label, const QString& column);
    static EditorField combo(const QString& objectName, const QString& label, const QString& column,
                             const QString& dictTable = {},
                             const QString& dictColumn = QStringLiteral("ID"));
    static EditorField date(const QString& objectName, const QString& label, const QString& column);
    // A date that cannot be emptied (an issue's or a return's date).
    static EditorField datePicker(const QString& objectName, const QString& label,
                                  const QString& column);
    static EditorField memo(const QString& objectName, const QString& label, const QString& column);
    static EditorField integer(const QString& objectName, const QString& label,
                               const QString& column);
    static EditorField real(const QString& objectName, const QString& label, const QString& column);
    static EditorField check(const QString& objectName, const QString& label,
                             const QString& column);
    static EditorField readOnly(const QString& objectName, const QString& label,
                                const QString& column);
    static EditorField choice(const QString& objectName, const QString& caption,
                              const QString& column, const QStringList& choices);
    static EditorField hidden(const QString& objectName, const QString& column,
                              const QVariant& emptyValue = {});
    // A picker of any kind: `pick` opens it; the column `from` of the chosen row becomes this
    // field's text.
    static EditorField picker(const QString& objectName, const QString& label,
                              const QString& column, const PickFunction& pick, const QString& from);
    // The employee picker (serving or left employees); the employee number becomes the text.
    // Further values through fill(): Ygxm, Ygxb, BmID, Bmmc, Zw (also as Ygzw), Zgzt, Xl, Sfzh.
    static EditorField employee(const QString& objectName, const QString& label,
                                const QString& column, bool leftEmployees = false);
    // An approver ("btnEdtPzr"): picks a serving employee, takes the name and puts the
    // department name into `departmentField`. Typing is allowed unless noTyping() is declared.
    static EditorField approver(const QString& objectName, const QString& label,
                                const QString& column, const QString& departmentField);
    // A department ("btnEdtBmmc"): the department picker; the name becomes the text and the
    // identifier goes into `idField` (a hidden field).
    static EditorField department(const QString& objectName, const QString& label,
                                  const QString& column, const QString& idField);
    // A file ("btnEdtFileDir"): the desktop's file-open dialog with `filter`; the path
    // becomes the text, which may also be typed.
    static EditorField file(const QString& objectName, const QString& label, const QString& column,
                            const QString& filter);

    EditorField& required(const QString& message)
    {
        requiredMessage = message;
        return *this;
    }
    EditorField& trim()
    {
        trimmed = true;
        return *this;
    }
    EditorField& withItems(const QStringList& fixedItems)
    {
        items = fixedItems;
        return *this;
    }
    EditorField& noTyping()
    {
        typing = false;
        pickTyping = false;
        return *this;
    }
    // Float: typing stops at `places` decimals, in plain notation, and a stored value is shown
    // rounded to them without trailing zeros (amounts in yuan: 2).
    EditorField& decimals(int places)
    {
        decimalPlaces = places;
        return *this;
    }
    EditorField& disabled()
    {
        enabled = false;
        return *this;
    }
    EditorField& digitsOnly()
    {
        digits = true;
        return *this;
    }
    EditorField& spanning()
    {
        wide = true;
        return *this;
    }
    EditorField& fill(const QString& from, const QString& to, bool onlyIfEmpty = false)
    {
        fills << Fill{from, to, onlyIfEmpty};
        return *this;
    }
    EditorField& inFrame(const QString& caption)
    {
        frame = caption;
        return *this;
    }
    EditorField& withUnit(const QString& text)
    {
        unit = text;
        return *this;
    }
    EditorField& redLabel()
    {
        labelInRed = true;
        return *this;
    }
    EditorField& keep()
    {
        keptForNext = true;
        return *this;
    }
    EditorField& lookup(const QString& table, const QString& keyColumn)
    {
        lookupTable = table;
        lookupColumn = keyColumn;
        return *this;
    }
    EditorField& derivedFromFields(const QStringList& inputs, const DeriveFunction& compute)
    {
        derivedFrom = inputs;
        derive = compute;
        return *this;
    }
    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Float; }
};

// The controls of declared fields: made from their declarations, found by object name, filled
// from dictionaries, emptied, and read and written the way the columns store them. Shared by
// the record editors and the employee editor.
class FieldControls
{
public:
    // Makes the control of a field as a child of `parent` and keeps it.
    QWidget* create(const EditorField& field, QWidget* parent);
    // Keeps a control made elsewhere, so that it is found by its object name.
    void add(QWidget* control);

    QWidget* control(const QString& objectName) const; // without regard to case
    template <typename T> T* control(const QString& objectName) const
    {
        return qobject_cast<T*>(control(objectName));
    }

    // Fills the dictionary combo boxes of the fields; a dictionary replaces fixed items. The
    // first failure is reported, the other boxes are filled all the same.
    bool fillCombos(Database& db, const QList<EditorField>& fields, QString* error = nullptr);

    // The field's value as it is written, and showing a stored value.
    QVariant value(const EditorField& field) const;
    void setValue(const EditorField& field, const QVariant& value);
    // Every field's control empty: empty text, empty date, no tick.
    void clear(const QList<EditorField>& fields);

    // Connects the pickers, lookups and derived fields among `fields`. Lookups and derived
    // values follow the user's changes only: filling, emptying and loading happen inside
    // quiet(). A lookup's failure is reported through `failed`.
    void wire(const QList<EditorField>& fields, Database& db, QWidget* parent,
              const std::function<void(const QString& error)>& failed);
    // Runs `change` without lookups and derived values following it.
    void quiet(const std::function<void()>& change);

    // Puts the chosen row's values where the field's fills say.
    void applyFills(const EditorField& field, const QVariantMap& row);

    // The text a control shows (a date edit: its value).
    static QString textOf(const QWidget* control);

private:
    const EditorField* fieldNamed(const QString& objectName) const;
    void pickFor(const EditorField& field, QWidget* parent);
    void lookUp(const EditorField& field, Database& db,
                const std::function<void(const QString&)>& failed);
    void deriveFrom(const QString& changedObjectName);
    void connectChange(QWidget* control, const std::function<void()>& onChange);

    QHash<QString, QWidget*> m_controls; // by object name, lower case
    QList<EditorField> m_fields;         // as wired
    bool m_quiet = false;
};

// Lays out label/control pairs on a grid, two pairs a row; a wide control takes a row of its own.
class FieldGrid
{
public:
    explicit FieldGrid(QGridLayout* layout);
    QGridLayout* layout() const { return m_layout; }
    // Each returns the label it made (none for an empty label).
    QLabel* add(const QString& label, QWidget* control, bool wide = false);
    // Several widgets in the control's place (a date edit and the years beside it).
    QLabel* add(const QString& label, const QList<QWidget*>& controls);
    // A declared field: its label (in red where declared) and its unit after it.
    QLabel* add(const EditorField& field, QWidget* control);
    // A widget across the whole width on a row of its own (a group box of fields).
    void addRow(QWidget* widget);

private:
    QLabel* place(const QString& label, QWidget* control, QWidget* buddy, bool wide);

    QGridLayout* m_layout;
    int m_row = 0;
    int m_column = 0;
};

} // namespace hrm
