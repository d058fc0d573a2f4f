// The main window's actions: entries, reminders, tips, leaving.

#include "gui/shell/TfrmMain.h"

#include "core/admin/Backup.h"
#include "core/db/TdmHRM.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Clock.h"
#include "core/reminders/Reminders.h"
#include "core/shell/CompanyInfo.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/StartupState.h"
#include "gui/admin/ScreenLock.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/shell/DatabaseSwitch.h"
#include "gui/shell/DesktopTools.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/ModuleWindows.h"
#include "gui/shell/TfrmAbout.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>

namespace hrm {

void TfrmMain::setReminderOpener(std::function<void(QWidget*, bool)> opener)
{
    m_openReminders = std::move(opener);
}

void TfrmMain::loadOrganisation()
{
    QString error;
    if (!loadCompanyInfo(dmHRM().conn, &error))
        MessageBox::error(this, error);
}

void TfrmMain::runEntry(const MainEntry& entry)
{
    if (entry.flags & EntrySuperUserOnly) {
        if (loginInfo().loginName != QLatin1String("sa")) {
            MessageBox::error(this, initRefusedText());
            return;
        }
    } else if (!entry.right.isEmpty() && !loginInfo().hasRight(entry.right)) {
        showNoRights(this);
        return;
    }
    runCommand(entry);
}

void TfrmMain::runCommand(const MainEntry& entry)
{
    switch (entry.command) {
    case MainCommand::None:
        break;
    case MainCommand::Module:
        openModule(entry);
        break;
    case MainCommand::Lock:
        m_lock->toggle();
        break;
    case MainCommand::Exit:
        close();
        break;
    case MainCommand::ConnectDatabase:
        connectDatabase();
        break;
    case MainCommand::Notepad:
        DesktopTools::startEditor(this);
        break;
    case MainCommand::Calculator:
        DesktopTools::startCalculator(this);
        break;
    case MainCommand::About:
        TfrmAbout::run(this);
        break;
    case MainCommand::VisitSite:
        DesktopTools::openWebSite(this);
        break;
    case MainCommand::ContactService:
        DesktopTools::openServiceMail(this);
        break;
    case MainCommand::Guide:
        DesktopTools::openGuide(this);
        break;
    }
}

void TfrmMain::openModule(const MainEntry& entry)
{
    const int result = ModuleWindows::open(this, entry.window, entry.argument);
    if (result != QDialog::Accepted)
        return;
    // A restore or an initialisation may have asked for a login again.
    stspnUser->setText(loginInfo().loginName);
    if (entry.flags & EntryRecountOnOk)
        refreshReminders();
    if (entry.flags & EntryReloadTipOnOk)
        reloadTips();
}

void TfrmMain::connectDatabase()
{
    if (!connectOtherDatabase(this))
        return;
    // The status bar keeps the path of the database opened at start; the operator who logged
    // in to the other one is shown.
    stspnUser->setText(loginInfo().loginName);
    refreshReminders();
    reloadTips();
}

void TfrmMain::refreshReminders()
{
    QString error;
    const QStringList lines = reminderListLines(dmHRM().conn, Clock::now().date(), &error);
    lstRstx->clear();
    if (!error.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    lstRstx->addItems(lines);
}

void TfrmMain::showReminderDetail()
{
    if (m_openReminders)
        m_openReminders(this, true);
}

void TfrmMain::reloadTips()
{
    QString error;
    if (!m_tips.load(dmHRM().qryTips, &error))
        MessageBox::error(this, error);
    m_tips.moveTo(AppSettings::tipsPos());
    showTip();
}

void TfrmMain::showTip()
{
    lblTip->setText(m_tips.currentText());
}

void TfrmMain::nextTip()
{
    m_tips.next();
    showTip();
}

void TfrmMain::priorTip()
{
    m_tips.prior();
    showTip();
}

void TfrmMain::toggleTips()
{
    pnlTips->setVisible(!pnlTips->isVisible());
    lblTipsShow->setVisible(!pnlTips->isVisible());
}

void TfrmMain::lockKeyPressed(int key)
{
    if (key == Qt::Key_Insert)
        m_insertMode = !m_insertMode;
    else if (key == Qt::Key_CapsLock)
        m_capsLock = !m_capsLock; // where the window system cannot tell the state
    else if (key == Qt::Key_NumLock)
        m_numLock = !m_numLock;
    updateStatusPanes();
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    firstShow();
}

void TfrmMain::firstShow()
{
    stspnInfo->setText(QStringLiteral("数据库路径：") + QDir::toNativeSeparators(dmHRM().path()));
    stspnUser->setText(loginInfo().loginName);
    refreshReminders();
    if (AppSettings::isDisp() && m_openReminders)
        m_openReminders(this, false);
    reloadTips();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    const auto answer = MessageBox::question(this, exitQuestion(), MessageBox::captionInformation(),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    leave();
    event->accept();
    emit closed();
}

void TfrmMain::leave()
{
    // The next start shows the tip after the one on show now.
    QString error;
    if (!AppSettings::setTipsPos(m_tips.nextId(), &error))
        MessageBox::error(this, error);

    QString written;
    if (dmHRM().conn.isOpen() &&
        backupAtExit(dmHRM().conn, backupSettings(), &written, &error) == ExitBackup::Failed)
        MessageBox::error(this, BackupTexts::exitFailed());

    dmHRM().close();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == lblTipsShow) {
        if (type == QEvent::Enter || type == QEvent::Leave) {
            QPalette palette = lblTipsShow->palette();
            palette.setColor(QPalette::WindowText,
                             type == QEvent::Enter ? QColor(Qt::white) : tipsLabelColor());
            lblTipsShow->setPalette(palette);
        } else if (type == QEvent::MouseButtonRelease) {
            toggleTips();
        }
    } else if ((watched == imgLogo || watched == stspnFirm) && type == QEvent::MouseButtonRelease) {
        DesktopTools::openWebSite(this);
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace hrm
