#pragma once

#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

namespace hrm {

// "日常考勤记录": the attendance records of all employees, newest first.
class TfrmKqjl : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmKqjl(QWidget* parent = nullptr);
    static BrowserConfig config();
};

// "日常考勤记录编辑": one record: an employee's value of an item on a day. The record's month
// is the attendance date's; the item list offers the items entered day to day.
class TfrmKqjlInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmKqjlInfo(QWidget* parent = nullptr);
    static EditorConfig config();

protected:
    void created() override;
    void cleared() override;
    bool validate() override;
    void collect(QVariantMap& values) override;
};

} // namespace hrm
