#pragma once

#include "core/contracts/Insurance.h"
#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

class QCheckBox;

namespace hrm {

// "保险信息编辑": one employee's social insurance and housing fund. The amounts are proposed
// from the contribution base and the rates read when the editor is made: a change of the base
// (or the button beside it) proposes every amount, a tick proposes that kind's, and a cleared
// tick puts 0. An amount typed over a proposal is saved as typed until the next proposal.
class TfrmBxxxInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmBxxxInfo(QWidget* parent = nullptr);
    static EditorConfig config();

    const InsuranceRates& rates() const { return m_rates; }
    void recalculate(); // the button "重新计算各保险项"

protected:
    void created() override;
    void cleared() override;
    void loaded(const QVariantMap& row) override;

private:
    void arrangeKinds();
    void ticked(const QString& flag, bool on);
    InsuranceAmounts amounts() const;
    void showAmounts(const InsuranceAmounts& amounts);
    QString baseText() const;

    InsuranceRates m_rates;
    QString m_ratesError;
};

// "员工保险信息管理": the insurance rows, newest first, with the rate dialog under "设置".
class TfrmBxxx : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmBxxx(QWidget* parent = nullptr);
    static BrowserConfig config();
};

} // namespace hrm
