#include "gui/shell/TfrmLogin.h"

#include "core/db/TdmHRM.h"
#include "core/platform/AppSettings.h"
#include "core/shell/Login.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ScreenPlacement.h"
#include "gui/shell/DesktopTools.h"
#include "gui/shell/LoginBanner.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hrm {

TfrmLogin::TfrmLogin(Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_db(db)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("登录"));

    imgBanner = new QLabel(this);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    imgBanner->setPixmap(loginBanner());

    auto* prompt = new QLabel(QStringLiteral("请输入您的用户名和密码："), this);
    prompt->setObjectName(QStringLiteral("lblPrompt"));

    cbbUserID = new QComboBox(this);
    cbbUserID->setObjectName(QStringLiteral("cbbUserID"));
    cbbUserID->setEditable(true);
    // A typed name is tried, not added to the list.
    cbbUserID->setInsertPolicy(QComboBox::NoInsert);
    cbbUserID->setMinimumWidth(180);

    edtPwd = new QLineEdit(this);
    edtPwd->setObjectName(QStringLiteral("edtPwd"));
    edtPwd->setEchoMode(QLineEdit::Password);

    auto* lblUser = new QLabel(QStringLiteral("用户名："), this);
    lblUser->setBuddy(cbbUserID);
    auto* lblPwd = new QLabel(QStringLiteral("密  码："), this);
    lblPwd->setBuddy(edtPwd);

    btnRzBtnHelp = new QPushButton(QStringLiteral("帮助(&H)"), this);
    btnRzBtnHelp->setObjectName(QStringLiteral("btnRzBtnHelp"));
    btnRzBtnHelp->setAutoDefault(false);
    btnRzBtnClose = new QPushButton(QStringLiteral("退出(&E)"), this);
    btnRzBtnClose->setObjectName(QStringLiteral("btnRzBtnClose"));
    btnRzBtnClose->setAutoDefault(false);
    btnRzBtnOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnRzBtnOK->setObjectName(QStringLiteral("btnRzBtnOK"));
    btnRzBtnOK->setDefault(true);

    auto* fields = new QGridLayout;
    fields->setContentsMargins(40, 0, 40, 0);
    fields->setHorizontalSpacing(8);
    fields->addWidget(lblUser, 0, 0);
    fields->addWidget(cbbUserID, 0, 1);
    fields->addWidget(lblPwd, 1, 0);
    fields->addWidget(edtPwd, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRzBtnHelp);
    buttons->addWidget(btnRzBtnClose);
    buttons->addWidget(btnRzBtnOK);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 10, 16, 12);
    body->setSpacing(10);
    body->addWidget(prompt);
    body->addLayout(fields);
    body->addSpacing(4);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(imgBanner);
    layout->addLayout(body);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnRzBtnOK, &QPushButton::clicked, this, &TfrmLogin::tryLogin);
    connect(btnRzBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnRzBtnHelp, &QPushButton::clicked, this, [this] { DesktopTools::openGuide(this); });

    fillNames();
    cbbUserID->setEditText(AppSettings::lastLoginId());
}

bool TfrmLogin::run(QWidget* parent)
{
    TfrmLogin dialog(dmHRM().conn, parent);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    edtPwd->setFocus();
}

void TfrmLogin::fillNames()
{
    QString error;
    const QStringList names = loginNames(m_db, &error);
    if (!error.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    cbbUserID->addItems(names);
}

void TfrmLogin::tryLogin()
{
    const QString name = cbbUserID->currentText().trimmed();
    const LoginResult result = login(m_db, name, edtPwd->text());
    switch (result.outcome) {
    case LoginOutcome::Ok:
        // Not remembering the name is no reason to refuse the operator.
        AppSettings::setLastLoginId(name);
        accept();
        return;
    case LoginOutcome::Refused:
        MessageBox::error(this, wrongPasswordText(), MessageBox::captionError());
        return;
    case LoginOutcome::Wait:
    case LoginOutcome::Error:
        MessageBox::error(this, result.error, MessageBox::captionError());
        return;
    }
}

} // namespace hrm
