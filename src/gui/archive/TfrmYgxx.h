#pragma once

#include "gui/framework/RecordBrowser.h"

#include <QList>

class QTabWidget;

namespace hrm {

class SubRecordList;

// "员工信息管理": the serving employees, with the five kinds of archive sub-records of the
// current employee under the list.
class TfrmYgxx : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmYgxx(QWidget* parent = nullptr);
    // The list narrowed by `config`'s condition (a drill-down from the statistics).
    explicit TfrmYgxx(const BrowserConfig& config, QWidget* parent = nullptr);
    static BrowserConfig config();

    const QList<SubRecordList*>& subRecordLists() const { return m_lists; }
    QTabWidget* subRecordTabs() const { return m_tabs; }
    // The sub-record lists follow the current employee again (after an editor changed them).
    void refreshSubRecords();

    void importEmployees(); // "导入"
    void numberRule();      // "员工工号规则设置"

protected:
    void openEditor(EditorMode mode, const QVariant& key) override;
    bool deleteRow(const QVariant& key, QString* error) override;
    void reloaded() override;
    void done(int result) override;

private:
    QString currentYggh() const;

    QTabWidget* m_tabs = nullptr;
    QList<SubRecordList*> m_lists;
};

} // namespace hrm
