#pragma once

#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

namespace hrm {

// "奖励处分管理": rewards and punishments entered into the employees' archives.
class TfrmJlcf : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmJlcf(QWidget* parent = nullptr);
    static BrowserConfig config();
};

// "奖励处分信息编辑": one reward or punishment of an employee.
class TfrmJlcfEdit : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmJlcfEdit(QWidget* parent = nullptr);
    static EditorConfig config();
};

} // namespace hrm
