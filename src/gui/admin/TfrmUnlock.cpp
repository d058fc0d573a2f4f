#include "gui/admin/TfrmUnlock.h"

#include "core/platform/Passwords.h"
#include "core/shell/LoginInfo.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ScreenPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hrm {

TfrmUnlock::TfrmUnlock(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmUnlock"));
    setWindowTitle(QStringLiteral("解锁密码"));

    edtUnlockPwd = new QLineEdit(this);
    edtUnlockPwd->setObjectName(QStringLiteral("edtUnlockPwd"));
    edtUnlockPwd->setEchoMode(QLineEdit::Password);
    edtUnlockPwd->setMinimumWidth(200);
    auto* label = new QLabel(QStringLiteral("解锁密码:"), this);
    label->setBuddy(edtUnlockPwd);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edtUnlockPwd, 1);

    auto* note = new QLabel(
        QStringLiteral("说明：\r\n    系统解锁密码为当前登录操作员的“登录密码”！"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setStyleSheet(QStringLiteral("color: red;"));

    btnOk = new QPushButton(QStringLiteral("解锁(&U)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->addLayout(row);
    layout->addWidget(note);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOk, &QPushButton::clicked, this, &TfrmUnlock::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmUnlock::run(QWidget* parent)
{
    TfrmUnlock window(parent);
    return window.exec() == QDialog::Accepted;
}

void TfrmUnlock::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    edtUnlockPwd->setFocus();
}

void TfrmUnlock::okClicked()
{
    if (loginInfo().loggedIn && verifyPassword(edtUnlockPwd->text(), loginInfo().password)) {
        accept();
        return;
    }
    MessageBox::error(this, wrongText(), MessageBox::captionError());
    edtUnlockPwd->setFocus();
    edtUnlockPwd->selectAll();
}

} // namespace hrm
