/*
 * A dialog in which the logged-in operator changes their own password on the given database. The
 * user field shows the login name and can't be edited. okClicked checks the old password against
 * the login info, compares the two new entries, then calls changeOwnPassword and copies the stored
 * form it returns into the login info. run() opens the dialog on the data module's connection and
 * reports whether the change was saved.
 */
#include "gui/admin/TfrmChangePwd.h"

#include "core/admin/Operators.h"
#include "core/db/TdmHRM.h"
#include "core/platform/Passwords.h"
#include "core/shell/LoginInfo.h"
#include "gui/framework/MessageBox.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace hrm {

namespace {

QLineEdit* passwordEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(180);
    return edit;
}

} // namespace

TfrmChangePwd::TfrmChangePwd(Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_db(db)
{
    setObjectName(QStringLiteral("frmChangePwd"));
    setWindowTitle(QStringLiteral("修改密码"));
    // The window background is set to white; setAutoFillBackground makes the dialog actually paint
    // it.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    EdtUser = new QLineEdit(loginInfo().loginName, this);
    EdtUser->setObjectName(QStringLiteral("EdtUser"));
    EdtUser->setReadOnly(true);
    EdtUser->setFrame(false);
    // With no focus, the user field is skipped by Tab, which moves only through the password
    // boxes.
    EdtUser->setFocusPolicy(Qt::NoFocus);
    EditOldPwd = passwordEdit(this, QStringLiteral("EditOldPwd"));
    EdtNewPwd = passwordEdit(this, QStringLiteral("EdtNewPwd"));
    EdtConPwd = passwordEdit(this, QStringLiteral("EdtConPwd"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("当前登录用户："), EdtUser);
    form->addRow(QStringLiteral("输入您当前的密码："), EditOldPwd);
    form->addRow(QStringLiteral("输入一个新密码："), EdtNewPwd);
    form->addRow(QStringLiteral("再次输入密码以确认："), EdtConPwd);

    rzbtnHelp = new QPushButton(QStringLiteral("帮助"), this);
    rzbtnHelp->setObjectName(QStringLiteral("rzbtnHelp"));
    rzbtnHelp->setAutoDefault(false);
    rzbtnOK = new QPushButton(QStringLiteral("确定"), this);
    rzbtnOK->setObjectName(QStringLiteral("rzbtnOK"));
    rzbtnOK->setDefault(true);
    rzbtnCancel = new QPushButton(QStringLiteral("取消"), this);
    rzbtnCancel->setObjectName(QStringLiteral("rzbtnCancel"));
    rzbtnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(rzbtnHelp);
    buttons->addStretch();
    buttons->addWidget(rzbtnOK);
    buttons->addWidget(rzbtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(rzbtnOK, &QPushButton::clicked, this, &TfrmChangePwd::okClicked);
    connect(rzbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Help has nothing to show.
}

bool TfrmChangePwd::run(QWidget* parent)
{
    TfrmChangePwd window(dmHRM().conn, parent);
    // True only when okClicked reached accept(); Cancel or close give false, and a failed check
    // keeps the dialog open.
    return window.exec() == QDialog::Accepted;
}

void TfrmChangePwd::showEvent(QShowEvent* event)
{
    // Runs on every show: it centres the dialog, then puts focus in the old-password box.
    QDialog::showEvent(event);
    // Centred on the main window, or on the desktop when there is none.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner)
        move(owner->frameGeometry().center() - rect().center());
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    EditOldPwd->setFocus();
}

void TfrmChangePwd::okClicked()
{
    TLoginInfo& info = loginInfo();
    // The old password is checked against the password held in the login info, through
    // verifyPassword, before anything is sent to the database.
    if (!verifyPassword(EditOldPwd->text(), info.password)) {
        MessageBox::error(this, wrongOldText(), MessageBox::captionError());
        EditOldPwd->setFocus();
        return;
    }
    // The two new entries must be identical; on a mismatch focus goes back to the first of them.
    if (EdtNewPwd->text() != EdtConPwd->text()) {
        MessageBox::error(this, mismatchText(), MessageBox::captionError());
        EdtNewPwd->setFocus();
        return;
    }
    QString error;
    QString stored;
    // The row is the one login read, picked by its stored password: an older database may
    // hold a second operator of the same name.
    if (!changeOwnPassword(m_db, EdtUser->text(), info.password, EdtNewPwd->text(), &error,
                           &stored)) {
        // The database's error text follows the message after a blank line.
        MessageBox::message(this, saveFailedText() + QStringLiteral("\r\n\r\n") + error);
        return;
    }
    // The login info takes the stored form handed back, so a second change in the same session
    // checks the old password against the new value.
    info.password = stored;
    MessageBox::information(this, changedText(), MessageBox::captionInformation());
    accept();
}

} // namespace hrm
