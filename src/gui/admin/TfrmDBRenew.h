#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;

namespace hrm {

// "系统维护 - 数据还原": replaces the program's own database file by a backup the user picks.
//
// The restored data has its own operators and rights, so the operator logs in again at once
// (the login dialog, or `login` given by a test). A refused login (the login dialog's "退出")
// leaves nobody logged in and ends the program, as a refused login at start does: the data the
// operator worked on is gone, and going back to it would undo the restore.
class TfrmDBRenew : public QDialog
{
    Q_OBJECT
public:
    using Login = std::function<bool()>;
    // What ends the program after a refused login; the application's exit unless replaced.
    using EndProgram = std::function<void()>;

    explicit TfrmDBRenew(QWidget* parent = nullptr, Login login = {}, EndProgram endProgram = {});

    // Opens the window modally for an operator holding N42; anyone else gets the no-rights
    // message. True when the database was restored (the caller then recounts the reminders
    // and shows the tip again); the window has closed with the OK result.
    static bool run(QWidget* parent, const Login& login = {}, const EndProgram& endProgram = {});

    // "...": the file-open dialog; a chosen file, trimmed, goes into `lj`.
    void chooseFile();
    // "确定": asks, restores, reports, has the operator log in again and closes with OK.
    void restore();

    static QString confirmText() { return QStringLiteral("您确定要进行“数据库恢复”操作吗？"); }
    static QString noFileText() { return QStringLiteral("请正确选择要恢复的备份文件！"); }
    static QString doneText() { return QStringLiteral("数据库恢复完成！"); }
    static QString failedText() { return QStringLiteral("数据库恢复失败！"); }
    static QString endingText() { return QStringLiteral("没有重新登录，系统将退出。"); }

private:
    Login m_login;
    EndProgram m_endProgram;
    QLineEdit* lj;
    QPushButton* ex;
    QPushButton* btnHelp;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

} // namespace hrm
