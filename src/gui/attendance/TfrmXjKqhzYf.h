#pragma once

#include <QDialog>

class QComboBox;

namespace hrm {

// "新建考勤汇总月份": asks for the year and the month of a new attendance month.
class TfrmXjKqhzYf : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmXjKqhzYf(QWidget* parent = nullptr);

    // The key as typed: the year, "-", the month; valid after OK.
    QString monthKey() const;
    void saveExit(); // "确定"

private:
    QComboBox* m_year;
    QComboBox* m_month;
};

} // namespace hrm
