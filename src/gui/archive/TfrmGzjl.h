#pragma once

#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

namespace hrm {

// "工作经历管理": the employees' former employers.
class TfrmGzjl : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmGzjl(QWidget* parent = nullptr);
    static BrowserConfig config();
};

// "工作经历信息编辑": one former employer of an employee.
class TfrmGzjlEdit : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmGzjlEdit(QWidget* parent = nullptr);
    static EditorConfig config();

protected:
    // A row opened for a change starts at the employer's name, as one opened for an employee.
    void loaded(const QVariantMap& row) override;
};

} // namespace hrm
