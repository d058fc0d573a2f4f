#pragma once

#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

namespace hrm {

// "奖惩管理": rewards and penalties with their amounts (rs_Jcxx), and the item catalogue.
class TfrmJcgl : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmJcgl(QWidget* parent = nullptr);
    static BrowserConfig config();
};

// "奖惩信息编辑": one reward or penalty. Choosing a catalogue item fills its kind and amount;
// the amount is stored positive for a reward and negative for a penalty.
class TfrmJcglInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmJcglInfo(QWidget* parent = nullptr);
    static EditorConfig config();

protected:
    void cleared() override;

private:
    bool m_opened = false;
};

} // namespace hrm
