#pragma once

#include "gui/framework/RecordEditor.h"
#include "gui/framework/ShortListWindow.h"

namespace hrm {

// "合同类型编辑": one contract type, its name and whether its contracts have a term.
class TfrmHtlxInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmHtlxInfo(QWidget* parent = nullptr);
    static EditorConfig config();
};

// "合同类型设置": the contract types (dm_Htlx). Contracts keep the type name they copied, so a
// type can be deleted while contracts still name it.
class TfrmHtlx : public ShortListWindow
{
    Q_OBJECT
public:
    explicit TfrmHtlx(QWidget* parent = nullptr);
    static ShortListConfig config();

    // Shows the window modally and discards it.
    static void run(QWidget* parent);
};

} // namespace hrm
