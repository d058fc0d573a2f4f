#pragma once

#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

#include <memory>

namespace hrm {

// "员工调动管理": transfers of employees to another department or post (rs_Ygdd).
class TfrmYgdd : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmYgdd(QWidget* parent = nullptr);
    static BrowserConfig config();
};

// "员工调动信息编辑": one transfer. It holds the employee's department and post after the
// transfer: the picked employee's current ones until a new department or post is chosen.
// Before writing, it asks whether the employee's master record follows the transfer; the row,
// the master record and its propagation are then written together.
class TfrmYgddInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmYgddInfo(QWidget* parent = nullptr);
    // `updateArchive` is read by the save: the answer to the question.
    static EditorConfig config(const std::shared_ptr<bool>& updateArchive);

protected:
    bool validate() override;
    void collect(QVariantMap& values) override;

private:
    explicit TfrmYgddInfo(const std::shared_ptr<bool>& updateArchive, QWidget* parent);

    std::shared_ptr<bool> m_updateArchive;
};

} // namespace hrm
