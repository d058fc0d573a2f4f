#pragma once

#include "core/contracts/Contracts.h"
#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

namespace hrm {

// "合同信息编辑": one contract of an employee. The state is set when the contract is made,
// from "是否转正", and afterwards only by the contract window's buttons.
class TfrmHtxxEdit : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmHtxxEdit(QWidget* parent = nullptr);
    static EditorConfig config();

    // "打开": the associated document, with the desktop's application for it.
    bool openFile();

protected:
    void cleared() override;
    void loaded(const QVariantMap& row) override;
    void collect(QVariantMap& values) override;
};

// "合同信息管理": the contracts, newest first, with their state buttons ("转正", "转为试用",
// "续签", "解除", "恢复"), the contract types and the lists of confirmations and renewals.
class TfrmHtxx : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmHtxx(QWidget* parent = nullptr);
    static BrowserConfig config();

    // A state button on the current contract: right, refusal, question, then the change (or,
    // for a renewal, the renewal editor).
    void act(ContractAction action);
    void openTypes(); // "合同类型"
};

} // namespace hrm
