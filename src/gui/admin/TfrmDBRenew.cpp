#include "gui/admin/TfrmDBRenew.h"

#include "core/admin/Restore.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/StartupState.h"
#include "gui/admin/MaintenanceBanner.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/ScreenPlacement.h"
#include "gui/shell/TfrmLogin.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hrm {

namespace {

constexpr int restoreRight = 42;

} // namespace

TfrmDBRenew::TfrmDBRenew(QWidget* parent, Login login, EndProgram endProgram)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_login(std::move(login)),
      m_endProgram(std::move(endProgram))
{
    setObjectName(QStringLiteral("TfrmDBRenew"));
    setWindowTitle(QStringLiteral("系统维护 - 数据还原"));

    auto* prompt = new QLabel(QStringLiteral("请选择要恢复的备份文件："), this);
    lj = new QLineEdit(this);
    lj->setObjectName(QStringLiteral("lj"));
    lj->setReadOnly(true);
    ex = plainButton(this, QStringLiteral("ex"), QStringLiteral("..."));
    ex->setFixedWidth(32);
    prompt->setBuddy(ex);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(lj, 1);
    fileRow->addWidget(ex);

    btnHelp = plainButton(this, QStringLiteral("btnHelp"), QStringLiteral("帮助"));
    btnOK = plainButton(this, QStringLiteral("btnOK"), QStringLiteral("确定"));
    btnCancel = plainButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* body = new QVBoxLayout;
    body->addWidget(prompt);
    body->addLayout(fileRow);
    body->addSpacing(8);
    body->addLayout(buttons);

    connect(ex, &QPushButton::clicked, this, &TfrmDBRenew::chooseFile);
    connect(btnOK, &QPushButton::clicked, this, &TfrmDBRenew::restore);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Help has nothing to show.

    layOutMaintenanceWindow(this, QStringLiteral("数据还原"),
                            QStringLiteral("用备份文件恢复本机数据库"), 440, body);
}

bool TfrmDBRenew::run(QWidget* parent, const Login& login, const EndProgram& endProgram)
{
    if (!loginInfo().hasRight(restoreRight)) {
        showNoRights(parent);
        return false;
    }
    TfrmDBRenew window(parent, login, endProgram);
    return window.exec() == QDialog::Accepted;
}

void TfrmDBRenew::chooseFile()
{
    const QString folder = backupSettings().folder;
    const QString file = FileDialog::getOpenFileName(this, QStringLiteral("打开"), folder,
                                                     QStringLiteral("*.OV|*.OV"));
    if (!file.isEmpty())
        lj->setText(file.trimmed());
}

void TfrmDBRenew::restore()
{
    if (MessageBox::question(this, confirmText(), MessageBox::captionInformation(),
                             QMessageBox::Ok | QMessageBox::Cancel,
                             QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    if (lj->text().trimmed().isEmpty()) {
        MessageBox::error(this, noFileText());
        ex->setFocus();
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const RestoreResult result = restoreDatabase(dmHRM(), lj->text());
    QApplication::restoreOverrideCursor();
    if (!result.restored) {
        // Nothing changed: the database in use is the one before.
        MessageBox::show(this, QMessageBox::Critical,
                         failedText() + QStringLiteral("\r\n\r\n") + result.error,
                         MessageBox::captionInformation(), QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    MessageBox::information(this, doneText());

    // Whoever was logged in was so for the old data; the restored operators decide anew.
    resetLoginInfo();
    const bool loggedIn = m_login ? m_login() : TfrmLogin::run(this);
    accept();
    if (!loggedIn) {
        MessageBox::information(this, endingText());
        if (m_endProgram)
            m_endProgram();
        else
            QCoreApplication::exit(0); // ends the main loop without the main window's questions
    }
}

} // namespace hrm
