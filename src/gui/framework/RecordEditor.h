#pragma once

#include "core/data/EmployeeHandOver.h"
#include "core/data/SaveResult.h"
#include "gui/framework/FieldControls.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QLineEdit;
class QPushButton;
class QGridLayout;

namespace hrm {

class Database;
class TovDateEdit;

enum class EditorMode { New, Edit };
// Who opened the editor: a module's browser, or the employee editor, which hands over the
// employee being edited.
enum class EditorContext { ModuleBrowser, EmployeeEditor };
// The picker behind the employee number's button.
enum class EmployeePicker { Serving, Left };

// What sets one record editor apart: a plain declaration of values.
struct EditorConfig
{
    QString objectName; // the window class, "TfrmShgxEdit"
    QString caption;    // "社会关系信息编辑"
    QString table;      // the table written, "rs_Shgx"
    QString editRight;  // right tested on saving, "N02"; empty: none

    // The employee header before the module's own fields: employeeHeaderFields().
    bool employeeBlock = true;
    EmployeePicker picker = EmployeePicker::Serving;
    QString noEmployeeMessage; // "请正确选择要添加社会关系的员工信息！"
    QString firstField;        // focused when bound to an employee; empty: the first own field
    // The group box the employee header stands in ("员工信息"); empty: none.
    QString employeeFrame;

    QList<EditorField> fields; // the module's own controls, in order

    // The save in core that writes the row and whatever goes with it, in one transaction;
    // empty: the plain save of the row into `table`.
    SaveOperation save;

    // "确定" and "取消" with the box "连续新增(&C)" (chkSaveNext) instead of "保存新增" and
    // "保存退出", and no message after a save: a ticked box empties the editor for the next
    // row, otherwise it closes.
    bool keepAddingBox = false;

    // "数据保存成功！" after a complete save. False where the window has already said what the
    // save does (the transfer's question) or the Part shows no message; a save's own message
    // (SaveResult::saved(key, message)) is shown either way.
    bool confirmSave = true;

    // The window may add rows: a row deleted by someone else while it was edited can be saved
    // as a new one. Otherwise the clerk is offered to close the editor.
    bool canAdd = true;
};

// The employee header: btnEdtYggh (its button opens the picker), edtYgxm, edtBmmc, edtYgzw,
// and the sex and department identifier kept without a control (hidYgxb, hidBmID). An empty
// number is refused with `noEmployeeMessage`.
QList<EditorField> employeeHeaderFields(EmployeePicker picker, const QString& noEmployeeMessage);

// A record editor: a modal dialog with one control per column of a row, built from an
// EditorConfig. It is opened in new mode or in edit mode on a row key, from a module's browser
// or from the employee editor (with the employee handed over), and writes the row when saved:
// "保存新增" saves and starts a new row for the same employee, "保存退出" saves and closes,
// "取消" closes. Module editors subclass it for their own checks, columns and steps through
// the virtual hooks.
class RecordEditor : public QDialog
{
    Q_OBJECT
public:
    explicit RecordEditor(const EditorConfig& config, QWidget* parent = nullptr);

    // The two inputs, set before the editor is shown.
    void setMode(EditorMode mode, const QVariant& rowKey = {});
    void setContext(EditorContext context, const EmployeeHandOver& employee = {});

    EditorMode mode() const { return m_mode; }
    QVariant rowKey() const { return m_rowKey; }          // the row edited (edit mode)
    QVariant lastSavedKey() const { return m_lastSaved; } // invalid until a save succeeded
    EditorContext context() const { return m_context; }
    const EditorConfig& config() const { return m_config; }

    // The employee of the row: into the four controls and the kept sex and department.
    void setEmployee(const EmployeeHandOver& employee);
    EmployeeHandOver employee() const;
    // Opens the picker; on OK the chosen employee is taken.
    void chooseEmployee();

    // Saves the row (checks first) through the configured save; true when it was written
    // completely. A save "not completed" goes on in edit mode on the written row. A save that
    // finds the row changed or deleted since it was loaded asks the clerk (SaveCollision).
    bool save();
    void saveNew();  // "保存新增"
    void saveExit(); // "保存退出"
    void confirm();  // "确定" of an editor with the keep-adding box

    // Controls by object name.
    QWidget* control(const QString& objectName) const;
    template <typename T> T* control(const QString& objectName) const
    {
        return m_controls.control<T>(objectName);
    }
    // A declared field's value as it is written, and setting it as a loaded value is shown.
    QVariant fieldValue(const EditorField& field) const;
    void setFieldValue(const EditorField& field, const QVariant& value);
    const EditorField* field(const QString& objectName) const;

signals:
    // A row was written; the browser shows it as its current row.
    void saved(const QVariant& rowKey);

protected:
    void showEvent(QShowEvent* event) override;

    // Hooks for module editors; the defaults do nothing (or the plain write). The first showing
    // fills the combo boxes, empties the controls and loads the row, in that order.
    // After the combo boxes have been filled.
    virtual void created() {}
    // After every control was emptied (FormShow, and "保存新增" after a save).
    virtual void cleared() {}
    // After the row of edit mode was loaded into the controls; `row` holds every column.
    virtual void loaded(const QVariantMap& row) { Q_UNUSED(row) }
    // Further checks after the standard ones; show the message and return false to stop.
    virtual bool validate() { return true; }
    // Further columns to write, or changes to the collected ones.
    virtual void collect(QVariantMap& values) { Q_UNUSED(values) }
    // Empties the controls as for a new row; `forNextRow` keeps the fields declared keep().
    void clearFields(bool forNextRow) { clearControls(forNextRow); }

    Database& database() const;
    // The grid the module's own controls are laid out in (two label/control pairs a row), for
    // a module that adds a control of its own.
    QGridLayout* fieldsLayout() const { return m_fieldsLayout; }
    void addToLayout(const QString& label, QWidget* control, bool wide = false);

private:
    void layOutFields();
    void fillCombos();
    void clearControls(bool keepEmployee);
    void prepare();
    void loadRow();
    void focusFirstField();
    bool checkFields();
    SaveResult runSave(const QVariant& key, const QVariantMap& values, const QVariantMap& loaded);
    // After a save that came back Changed or Deleted: what the clerk chose, done. True when the
    // row was written in the end (overwritten, or saved as a new row), with its result.
    bool resolveCollision(SaveResult& result, const QVariantMap& values);
    void showRow(const QVariantMap& row);
    void saveDone(const SaveResult& result);

    EditorConfig m_config;
    QList<EditorField> m_fields; // the employee header and the module's fields
    EditorMode m_mode = EditorMode::New;
    QVariant m_rowKey;
    QVariantMap m_loaded; // the row as loaded or last written: what the next save compares with
    QVariant m_lastSaved;
    EditorContext m_context = EditorContext::ModuleBrowser;
    EmployeeHandOver m_handOver;
    bool m_prepared = false;

    QGridLayout* m_fieldsLayout = nullptr;
    FieldGrid m_fieldGrid;
    FieldControls m_controls;
};

} // namespace hrm
