#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QPushButton;

namespace hrm {

class Database;

// "系统维护 - 系统初始化": the super user empties chosen groups of tables to start afresh. The
// database is backed up first and all ticked groups are emptied in one step, so a refused
// statement empties nothing.
class TfrmDBInit : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDBInit(Database& db, QWidget* parent = nullptr);

    // Opens the window modally for the super user "sa"; anyone else gets the refusal. True
    // when an initialisation was done (the caller then recounts the reminders).
    static bool run(QWidget* parent);

    // "初始化": checks the operator, asks, empties the ticked groups, reports, closes with OK.
    void initialise();

    static QString confirmText()
    {
        return QStringLiteral("您确定要进行【数据库初始化】操作吗？初始化后数据将不能被恢复！"
                              "\r\n\r\n为了您的数据安全请您在初始化前先将数据库进行备份！");
    }
    static QString doneText() { return QStringLiteral("系统数据库初始化完成！"); }
    static QString noteText()
    {
        return QStringLiteral("        系统初始化将清空数据库中所有的员工和部门信息，在使用时要"
                              "小心。建议在使用前进行数据备份，以防止误删除数据，造成数据损失。");
    }

private:
    Database& m_db;
    QList<QCheckBox*> m_groups; // in the order of the groups
    QPushButton* RzbtnHelp;
    QPushButton* RzbtnCancel;
    QPushButton* RzbtnOK;
};

} // namespace hrm
