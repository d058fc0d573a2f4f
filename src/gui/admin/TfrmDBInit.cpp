#include "gui/admin/TfrmDBInit.h"

#include "core/admin/Initialisation.h"
#include "core/db/TdmHRM.h"
#include "core/platform/AppSettings.h"
#include "core/shell/Login.h"
#include "core/shell/StartupState.h"
#include "gui/admin/MaintenanceBanner.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ScreenPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hrm {

TfrmDBInit::TfrmDBInit(Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_db(db)
{
    setObjectName(QStringLiteral("TfrmDBInit"));
    setWindowTitle(QStringLiteral("系统维护 - 系统初始化"));

    auto* note = new QPlainTextEdit(noteText(), this);
    note->setObjectName(QStringLiteral("memNote"));
    note->setReadOnly(true);
    note->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    note->setFixedHeight(60);

    auto* group = new QGroupBox(QStringLiteral("初始化项目"), this);
    group->setObjectName(QStringLiteral("grpInit"));
    auto* grid = new QGridLayout(group);
    const QList<InitGroupDef>& defs = initialisationGroups();
    for (int i = 0; i < defs.size(); ++i) {
        auto* box = new QCheckBox(defs.at(i).caption, group);
        box->setObjectName(defs.at(i).checkBox);
        m_groups << box;
        grid->addWidget(box, i / 2, i % 2);
    }

    RzbtnHelp = plainButton(this, QStringLiteral("RzbtnHelp"), QStringLiteral("帮助"));
    RzbtnCancel = plainButton(this, QStringLiteral("RzbtnCancel"), QStringLiteral("取消"));
    RzbtnOK = plainButton(this, QStringLiteral("RzbtnOK"), QStringLiteral("初始化"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzbtnHelp);
    buttons->addStretch();
    buttons->addWidget(RzbtnCancel);
    buttons->addWidget(RzbtnOK);

    auto* body = new QVBoxLayout;
    body->addWidget(note);
    body->addWidget(group);
    body->addLayout(buttons);

    connect(RzbtnOK, &QPushButton::clicked, this, &TfrmDBInit::initialise);
    connect(RzbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Help has nothing to show.

    layOutMaintenanceWindow(this, QStringLiteral("系统初始化"),
                            QStringLiteral("清空所选项目的数据，重新开始使用"), 460, body);
}

bool TfrmDBInit::run(QWidget* parent)
{
    if (!isSuperUserForInitialisation(loginInfo())) {
        MessageBox::error(parent, initialisationRefusedText());
        return false;
    }
    TfrmDBInit window(dmHRM().conn, parent);
    return window.exec() == QDialog::Accepted;
}

void TfrmDBInit::initialise()
{
    if (!isSuperUserForInitialisation(loginInfo())) {
        MessageBox::error(this, initialisationRefusedText());
        return;
    }
    if (MessageBox::warning(this, confirmText(), MessageBox::captionWarning(),
                            QMessageBox::Ok | QMessageBox::Cancel,
                            QMessageBox::Cancel) != QMessageBox::Ok)
        return;

    QList<InitGroup> ticked;
    const QList<InitGroupDef>& defs = initialisationGroups();
    for (int i = 0; i < defs.size(); ++i) {
        if (m_groups.at(i)->isChecked())
            ticked << defs.at(i).group;
    }
    const QString folder =
        backupSettings().folder.isEmpty() ? AppSettings::backPath() : backupSettings().folder;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const InitialisationResult result = initialiseDatabase(m_db, loginInfo(), ticked, folder);
    QApplication::restoreOverrideCursor();
    if (!result.done) {
        MessageBox::error(this, result.error);
        return;
    }
    QString text = doneText();
    if (!result.backupFile.isEmpty())
        text += QStringLiteral("\r\n\r\n初始化前的数据已备份到：") +
                QDir::toNativeSeparators(result.backupFile);
    MessageBox::information(this, text);
    accept();
}

} // namespace hrm
