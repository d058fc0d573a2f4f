#pragma once

#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

namespace hrm {

// "培训信息管理": the employees' training records.
class TfrmPxxx : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmPxxx(QWidget* parent = nullptr);
    static BrowserConfig config();
};

// "单人培训信息编辑": one training of one employee. Choosing a plan by name copies its details.
class TfrmDrpxInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmDrpxInfo(QWidget* parent = nullptr);
    static EditorConfig config();

protected:
    void cleared() override;
};

} // namespace hrm
