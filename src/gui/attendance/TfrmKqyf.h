#pragma once

#include <QDialog>

class QLabel;

namespace hrm {

class ShortList;

// "考勤月份": the attendance months, newest first. A month is created for the serving
// employees, opened in the summary window, deleted, locked and unlocked here.
class TfrmKqyf : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmKqyf(QWidget* parent = nullptr);

    ShortList* list() const { return m_list; }
    QString currentMonth() const; // empty when the list is empty

    void addMonth();    // "新建考勤月份"
    void openMonth();   // "打开考勤信息"
    void deleteMonth(); // "删除考勤信息"
    void lockMonth();   // "锁定考勤月份"
    void unlockMonth(); // "解锁考勤月份"

private:
    void setLocked(bool locked);

    ShortList* m_list;
    QLabel* m_busy;
};

} // namespace hrm
