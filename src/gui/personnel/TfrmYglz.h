#pragma once

#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

#include <QList>

class QTabWidget;

namespace hrm {

class SubRecordList;

// "员工离职管理": the resignation records on the first page, the employees who have left on the
// second, with the archive sub-records of the current resignation record's employee under
// them. The tool bar, the department tree and the has-left box serve the page that is showing.
class TfrmYglz : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmYglz(QWidget* parent = nullptr);
    static BrowserConfig config();

    QTabWidget* pages() const { return m_pages; }
    // The list of the second page.
    RecordBrowser* leftEmployees() const { return m_left; }
    const QList<SubRecordList*>& subRecordLists() const { return m_lists; }
    bool secondPageShowing() const;

    void deleteRecord() override;
    void exportList() override;
    // On the second page: the files of the selected employees who have left.
    void printList() override;
    bool setDepartmentFilter(const QString& filter) override;

protected:
    void showEvent(QShowEvent* event) override;
    void openEditor(EditorMode mode, const QVariant& key) override;
    void reloaded() override;
    void done(int result) override;

private:
    void refreshSubRecords();

    QTabWidget* m_pages = nullptr;
    RecordBrowser* m_left = nullptr;
    QList<SubRecordList*> m_lists;
};

// "员工离职信息编辑": records that a serving employee leaves, or changes the record of an earlier
// resignation (whose employee then stays as it is).
class TfrmYglzInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmYglzInfo(QWidget* parent = nullptr);
    static EditorConfig config();

    static QString doneText()
    {
        return QStringLiteral(
            "【员工离职】操作完成！\r\n离职员工的信息并没有被删除，只是转到离职员工库中。");
    }

protected:
    void cleared() override;
    void loaded(const QVariantMap& row) override;
};

// The boxes of the two editors, red and bold.
void markOptionBoxes(RecordEditor& editor);
// Shows or hides the button of the employee number: an existing record keeps its employee.
void showEmployeePicker(RecordEditor& editor, bool visible);

} // namespace hrm
