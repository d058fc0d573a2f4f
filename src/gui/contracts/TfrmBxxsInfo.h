#pragma once

#include <QDialog>
#include <QMap>

class QLineEdit;

namespace hrm {

// "保险缴费比例设置": the nine contribution rates in percent (dm_Bxxs). It opens for anyone who
// sees the insurance list; saving needs the insurance edit right and numbers only. Editors
// opened afterwards use the new rates.
class TfrmBxxsInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBxxsInfo(QWidget* parent = nullptr);
    static void run(QWidget* parent);

    // "保存": true when the rates were written and the dialog closed.
    bool save();

private:
    void showRates(const QMap<QString, double>& rates);

    QMap<QString, QLineEdit*> m_edits; // by rate column
    QMap<QString, double> m_loaded; // as shown when the window opened: what the save compares with
};

} // namespace hrm
