#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace hrm {

class Database;

// The current operator replaces the operator's own password, after typing the old one.
class TfrmChangePwd : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmChangePwd(Database& db, QWidget* parent = nullptr);

    // Runs the window modally on the data module's connection; true when the password changed.
    static bool run(QWidget* parent = nullptr);

    static QString wrongOldText() { return QStringLiteral("您输入的旧密码不正确！"); }
    static QString mismatchText() { return QStringLiteral("两次输入的新密码不一致。"); }
    static QString saveFailedText() { return QStringLiteral("数据保存失败！"); }
    static QString changedText() { return QStringLiteral("密码修改成功，请保存好您的新密码！"); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void okClicked();

    Database& m_db;
    QLineEdit* EdtUser;
    QLineEdit* EditOldPwd;
    QLineEdit* EdtNewPwd;
    QLineEdit* EdtConPwd;
    QPushButton* rzbtnHelp;
    QPushButton* rzbtnOK;
    QPushButton* rzbtnCancel;
};

} // namespace hrm
