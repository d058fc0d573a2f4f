#pragma once

#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

namespace hrm {

// "考核管理": the employees' performance assessments (rs_Khxx).
class TfrmKhgl : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmKhgl(QWidget* parent = nullptr);
    static BrowserConfig config();
};

// "考核信息编辑": one assessment; the month it belongs to follows from its date.
class TfrmKhglInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmKhglInfo(QWidget* parent = nullptr);
    static EditorConfig config();
};

} // namespace hrm
