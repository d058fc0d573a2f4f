#pragma once

#include "gui/framework/RecordEditor.h"
#include "gui/framework/ShortListWindow.h"

namespace hrm {

// "证照类型编辑": one certificate type, its name and whether its certificates have a term.
class TfrmZzlxInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmZzlxInfo(QWidget* parent = nullptr);
    static EditorConfig config();
};

// "证照类型设置": the list of certificate types (dm_Zzlx). Adding, changing and deleting a type
// needs the archive edit right. Certificates keep the type name they copied, so deleting a type
// leaves them as they are.
class TfrmZzlx : public ShortListWindow
{
    Q_OBJECT
public:
    explicit TfrmZzlx(QWidget* parent = nullptr);
    static ShortListConfig config();

    // Shows the window modally and discards it.
    static void run(QWidget* parent);

    void addType() { addEntry(); }
    void modifyType() { modifyEntry(); }
    void deleteType() { deleteEntry(); }
};

} // namespace hrm
