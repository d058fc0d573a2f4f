#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hrm {

class Database;

// The login dialog: offers the operators' names (never the super user's), checks name and
// password, and on success fills the current operator and remembers the name in sys.ini.
class TfrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLogin(Database& db, QWidget* parent = nullptr);

    // Runs the dialog modally on the data module's connection; true when an operator logged in.
    static bool run(QWidget* parent = nullptr);

    bool loggedIn() const { return result() == QDialog::Accepted; }

    static QString wrongPasswordText() { return QStringLiteral("用户名或密码错误，请重新输入！"); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillNames();
    void tryLogin();

    Database& m_db;
    QLabel* imgBanner;
    QComboBox* cbbUserID;
    QLineEdit* edtPwd;
    QPushButton* btnRzBtnHelp;
    QPushButton* btnRzBtnClose;
    QPushButton* btnRzBtnOK;
};

} // namespace hrm
