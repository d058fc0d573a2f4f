#pragma once

#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

namespace hrm {

// "社会关系管理": the employees' family and social relations.
class TfrmShgx : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmShgx(QWidget* parent = nullptr);
    static BrowserConfig config();
};

// "社会关系信息编辑": one relation of an employee.
class TfrmShgxEdit : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmShgxEdit(QWidget* parent = nullptr);
    static EditorConfig config();
};

} // namespace hrm
