#pragma once

#include "core/db/DatabaseLocation.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace hrm {

class TdmHRM;

// "连接网络数据库": the operator picks a database file or a database on a PostgreSQL server
// (host, port, database, user; the password is asked here and kept for this run only). OK opens
// the chosen database first; sys.ini is written only when it opened and the operator logged in
// to it again (`login`), otherwise the current database stays and the window says why.
class TfrmDBConnect : public QDialog
{
    Q_OBJECT
public:
    TfrmDBConnect(TdmHRM& dm, std::function<bool()> login, QWidget* parent = nullptr);

    // The location the controls describe, or std::nullopt after telling the operator what is
    // missing.
    std::optional<DatabaseLocation> chosenLocation();

    static QString successText() { return QStringLiteral("网络数据库连接成功！"); }
    static QString passwordNeededText()
    {
        return QStringLiteral("数据库服务器要求输入密码，请输入密码后再连接。");
    }

private:
    void showKind();
    void browse();
    void connectChosen();

    TdmHRM& m_dm;
    std::function<bool()> m_login;
    QRadioButton* rbFile;
    QRadioButton* rbServer;
    QLineEdit* edtFile;
    QPushButton* btnBrowse;
    QLineEdit* edtHost;
    QSpinBox* edtPort;
    QLineEdit* edtDatabase;
    QLineEdit* edtUser;
    QLineEdit* edtPassword;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// Asks for the password of the server database `where` at start-up; `why` is the server's
// answer to the last try. std::nullopt when the operator gives up (the local database is then
// used for this run).
std::optional<QString> askServerPassword(QWidget* parent, const DatabaseLocation& where,
                                         const QString& why);

} // namespace hrm
