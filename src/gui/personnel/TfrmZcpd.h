#pragma once

#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

namespace hrm {

// "职称评定": the professional titles the employees obtained and will apply for (rs_Zcpd).
class TfrmZcpd : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmZcpd(QWidget* parent = nullptr);
    static BrowserConfig config();
};

// "职称评定信息编辑": one title evaluation.
class TfrmZcpdInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmZcpdInfo(QWidget* parent = nullptr);
    static EditorConfig config();
};

} // namespace hrm
