#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace hrm {

class TdmHRM;

// First start without a database: asks for the super user's password (twice) and creates the
// program's own database file with it.
class TfrmNewDatabase : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNewDatabase(TdmHRM& dm, QWidget* parent = nullptr);

    // True when the database was created and is open; false when the user left the dialog.
    static bool run(TdmHRM& dm, QWidget* parent = nullptr);

    static QString emptyPasswordText()
    {
        return QStringLiteral("密码不能为空，请输入超级用户的密码！");
    }
    static QString mismatchText() { return QStringLiteral("两次输入的密码不一致，请重新输入！"); }

private:
    void create();

    TdmHRM& m_dm;
    QLineEdit* edtPwd;
    QLineEdit* edtPwd2;
    QPushButton* btnRzBtnClose;
    QPushButton* btnRzBtnOK;
};

} // namespace hrm
