#pragma once

#include "core/archive/Cascades.h"
#include "gui/framework/FieldControls.h"
#include "gui/framework/RecordEditor.h"

#include <QDialog>
#include <QList>
#include <QVariant>

class QLineEdit;
class QTabWidget;

namespace hrm {

class PhotoBox;
class RecordBrowser;
class SubRecordList;
struct EmployeeSaveOutcome;
class TovDateEdit;

// "员工信息编辑": adds and changes serving employees. It edits the current row of the
// employee list it was opened from, or appends to it, and steps through that list. Saving
// carries a change of the nine identifying fields into every linked row; the five kinds of
// archive sub-records are kept on tabs through their own editors.
class TfrmYgxxEdit : public QDialog
{
    Q_OBJECT
public:
    TfrmYgxxEdit(RecordBrowser* list, QWidget* parent = nullptr);

    void setMode(EditorMode mode); // before the editor is shown
    EditorMode mode() const { return m_mode; }
    bool autoNumbering() const { return m_autoNumber; }
    QVariant rowKey() const { return m_key; } // the row edited; invalid for a new employee

    // The tool bar's actions, callable by tests.
    bool save();      // "保 存"
    void saveNew();   // "保存新增"
    void newRecord(); // "新 增"
    void prior();     // "上一条"
    void next();      // "下一条"

    PhotoBox* photo() const { return m_photo; }
    void checkIdNumber();                // "btnEdtSfzh"
    void chooseDepartment();             // "btnEdtBmmc"
    bool checkEmail();                   // leaving edtEmail
    void openMail();                     // "btnEmail"
    void deriveYears(TovDateEdit* date); // leaving a date edit

    // The sub-record tabs.
    void addSubRecord(SubRecordList* list);
    void modifySubRecord(SubRecordList* list);
    void deleteSubRecord(SubRecordList* list);
    const QList<SubRecordList*>& subRecordLists() const { return m_lists; }

    QWidget* control(const QString& objectName) const { return m_controls.control(objectName); }
    template <typename T> T* control(const QString& objectName) const
    {
        return m_controls.control<T>(objectName);
    }
    QTabWidget* pages() const { return m_pages; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QList<EditorField> basicFields();
    static QList<EditorField> otherFields();
    QList<EditorField> allFields() const;
    void buildUi();
    QWidget* buildBasicPage();
    QWidget* buildOtherPage();
    void prepare();
    void emptyAll();
    void setUpNumber();
    void loadCurrent();
    void showRow(const QVariantMap& row);
    // Asks about a save that found the row changed or deleted and does what the clerk chose;
    // `out` becomes the outcome of the save that followed, if any.
    bool resolveCollision(EmployeeSaveOutcome& out, const QVariantMap& values);
    QString captionOf(const QString& column) const;
    void step(int delta, const QString& atEnd);
    void setSubRecordsActive(bool active);
    bool takeNumber();
    bool runChecks();
    QVariantMap collect(QString* error);
    EmployeeHandOver handOver() const;
    void openSubRecordEditor(SubRecordList* list, EditorMode mode);
    QString text(const QString& objectName) const;

    RecordBrowser* m_list;
    EditorMode m_mode = EditorMode::New;
    bool m_autoNumber = false;
    bool m_prepared = false;
    QVariant m_key;
    QVariantMap m_loaded; // the row as loaded or last written: what the next save compares with
    int m_bmId = 0;

    FieldControls m_controls;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_yggh = nullptr;
    QLineEdit* m_email = nullptr;
    PhotoBox* m_photo = nullptr;
    QList<SubRecordList*> m_lists;
    QString m_emailWarned;
};

} // namespace hrm
