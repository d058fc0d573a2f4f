#pragma once

#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

namespace hrm {

// "学习经历管理": the schools the employees attended.
class TfrmXxjl : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmXxjl(QWidget* parent = nullptr);
    static BrowserConfig config();
};

// "学习经历信息编辑": one school of an employee.
class TfrmXxjlEdit : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmXxjlEdit(QWidget* parent = nullptr);
    static EditorConfig config();
};

} // namespace hrm
