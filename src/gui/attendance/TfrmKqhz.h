#pragma once

#include "gui/framework/RecordBrowser.h"

namespace hrm {

// "考勤档案汇总管理": the monthly summary, one row per employee and month, with a column for
// every shown attendance item. Summing, calculation and zeroing work on the month in the month
// box and need the summary edit right.
class TfrmKqhz : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmKqhz(QWidget* parent = nullptr);
    static BrowserConfig config();

    // Puts the month into the month box, which lists that month.
    void setMonth(const QString& month);
    QString month() const;

    void sumData();       // "数据汇总"
    void calculateData(); // "考勤计算"
    void zeroData();      // "数据清零"

private:
    // The checks the three steps share: the right and a chosen month that exists.
    bool mayChange(const QString& emptyMonthMessage);
};

} // namespace hrm
