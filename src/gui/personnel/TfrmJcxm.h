#pragma once

#include "gui/framework/RecordEditor.h"
#include "gui/framework/ShortListWindow.h"

namespace hrm {

// "奖惩项目信息编辑": one standard reward or penalty item, its kind and amount.
class TfrmJcxmInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmJcxmInfo(QWidget* parent = nullptr);
    static EditorConfig config();

protected:
    void cleared() override;
};

// "奖惩项目设置": the catalogue of reward and penalty items (dm_Jcxm). Anyone who sees the
// rewards may look; adding, changing and deleting an item needs the rewards' edit right.
// Rewards already recorded keep the item, kind and amount they copied.
class TfrmJcxm : public ShortListWindow
{
    Q_OBJECT
public:
    explicit TfrmJcxm(QWidget* parent = nullptr);
    static ShortListConfig config();

    // Shows the window modally and discards it.
    static void run(QWidget* parent);
};

} // namespace hrm
