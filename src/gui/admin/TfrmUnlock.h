#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace hrm {

// Asks for the current operator's login password to unlock the main window.
class TfrmUnlock : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUnlock(QWidget* parent = nullptr);

    // Runs the window modally; true when the right password was typed.
    static bool run(QWidget* parent = nullptr);

    static QString wrongText()
    {
        return QStringLiteral("您输入的解锁密码不正确，请重新输入！\r\n密码区分大小写！");
    }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void okClicked();

    QLineEdit* edtUnlockPwd;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

} // namespace hrm
