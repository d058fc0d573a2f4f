#pragma once

#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

namespace hrm {

// "合同续签信息编辑": a renewal of the contract current in the contract window, always new. It
// starts from the contract's own employee, number, type, name, signing and end dates and term;
// the renewal's kind comes from the contract's state.
class TfrmHtxqInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmHtxqInfo(QWidget* parent = nullptr);
    static EditorConfig config();

    // The contract row (every column, by any case) the renewal is made for; before showing.
    void setContract(const QVariantMap& contract);
    QString renewalKind() const;

protected:
    void cleared() override;

private:
    QVariantMap m_seed;
    bool m_confirmed = false;
};

// "合同续签信息管理": every renewal, newest first. Rows are only deleted here; they are written
// by the renewal editor.
class TfrmHtxq : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmHtxq(QWidget* parent = nullptr);
    static BrowserConfig config();
    static void run(QWidget* parent);
};

} // namespace hrm
