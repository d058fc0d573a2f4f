#pragma once

#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

namespace hrm {

// "证照信息管理": the employees' certificates, with the certificate types behind "证照类型".
class TfrmZzxx : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmZzxx(QWidget* parent = nullptr);
    static BrowserConfig config();
};

// "证照信息编辑": one certificate of an employee. Choosing a known certificate type takes its
// id and whether it has a term; the row keeps the type's name as shown.
class TfrmZzxxEdit : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmZzxxEdit(QWidget* parent = nullptr);
    static EditorConfig config();

    // The id of the type last chosen, or of the row being changed; -1 when none. It is kept
    // over "保存新增": it changes only when a type is chosen again.
    int typeId() const;
};

} // namespace hrm
