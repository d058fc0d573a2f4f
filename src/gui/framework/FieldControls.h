#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QGridLayout;
class QWidget;

namespace hrm {

class Database;

// One control of an editor and the column it edits. Declared with the builders below:
//   EditorField::edit(u"edtQsxm"_s, u"亲属姓名:"_s, u"Qsxm"_s).required(u"请…"_s).trim()
struct EditorField
{
    enum class Kind {
        Edit,    // one line of text
        Combo,   // combo box: items from a dictionary table or a fixed list; typing allowed
        Date,    // TovDateEdit; its empty value is stored as no date
        Memo,    // several lines
        Integer, // one line, digits only; empty is stored as no value
        Float,   // one line, a number
        Check,   // check box; the label is its text
        ReadOnly // one line shown but not typed into
    };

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

    static EditorField edit(const QString& objectName, const QString& label, const QString& column);
    static EditorField combo(const QString& objectName, const QString& label, const QString& column,
                             const QString& dictTable = {},
                             const QString& dictColumn = QStringLiteral("ID"));
    static EditorField date(const QString& objectName, const QString& label, const QString& column);
    static EditorField memo(const QString& objectName, const QString& label, const QString& column);
    static EditorField integer(const QString& objectName, const QString& label,
                               const QString& column);
    static EditorField real(const QString& objectName, const QString& label, const QString& column);
    static EditorField check(const QString& objectName, const QString& label,
                             const QString& column);
    static EditorField readOnly(const QString& objectName, const QString& label,
                                const QString& column);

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
        return *this;
    }
    EditorField& spanning()
    {
        wide = true;
        return *this;
    }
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

    // The text a control shows (a date edit: its value).
    static QString textOf(const QWidget* control);

private:
    QHash<QString, QWidget*> m_controls; // by object name, lower case
};

// Lays out label/control pairs on a grid, two pairs a row; a wide control takes a row of its own.
class FieldGrid
{
public:
    explicit FieldGrid(QGridLayout* layout);
    QGridLayout* layout() const { return m_layout; }
    void add(const QString& label, QWidget* control, bool wide = false);
    // Several widgets in the control's place (a date edit and the years beside it).
    void add(const QString& label, const QList<QWidget*>& controls);

private:
    void place(const QString& label, QWidget* control, QWidget* buddy, bool wide);

    QGridLayout* m_layout;
    int m_row = 0;
    int m_column = 0;
};

} // namespace hrm
