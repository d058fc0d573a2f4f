#pragma once

#include "core/personnel/Resignation.h"
#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

#include <functional>

namespace hrm {

// "员工复职管理": the reinstatement records, all of them.
class TfrmYgfz : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmYgfz(QWidget* parent = nullptr);
    static BrowserConfig config();
};

// "员工复职信息编辑": brings an employee who has left back under the old number, or changes the
// record of an earlier reinstatement (whose employee then stays as it is). Choosing the
// employee shows the leaving type, date and reason of the newest resignation record.
class TfrmYgfzInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmYgfzInfo(QWidget* parent = nullptr);
    // `options` reads the editor's two boxes when a new record is saved.
    static EditorConfig config(const std::function<ReinstatementOptions()>& options = {});

    ReinstatementOptions options() const;

    static QString doneText() { return QStringLiteral("【员工复职】操作完成！"); }

protected:
    void cleared() override;
    void loaded(const QVariantMap& row) override;

private:
    bool m_boxesTicked = false;
};

} // namespace hrm
