#include "gui/admin/TfrmDBBackUp.h"

#include "core/admin/Backup.h"
#include "core/db/TdmHRM.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Clock.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/StartupState.h"
#include "gui/admin/MaintenanceBanner.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/ProgressRunner.h"
#include "gui/framework/ScreenPlacement.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace hrm {

namespace {

constexpr int backupRight = 41;

// The folder in force: the running program's, or sys.ini's when start-up has not read it.
QString currentBackupFolder()
{
    const QString folder = backupSettings().folder;
    return folder.isEmpty() ? AppSettings::backPath() : folder;
}

} // namespace

TfrmDBBackUp::TfrmDBBackUp(Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_db(db)
{
    setObjectName(QStringLiteral("TfrmDBBackUp"));
    setWindowTitle(QStringLiteral("数据库备份设置"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgPicture"));
    picture->setPixmap(backupPicture());
    picture->setAlignment(Qt::AlignTop);

    auto* rgBackUpPlan = new QGroupBox(QStringLiteral("备份计划"), this);
    rgBackUpPlan->setObjectName(QStringLiteral("rgBackUpPlan"));
    m_plans = new QButtonGroup(this);
    auto* planLayout = new QVBoxLayout(rgBackUpPlan);
    const QStringList labels = {QStringLiteral("不自动备份"), QStringLiteral("每次系统退出时备份"),
                                QStringLiteral("每周星期一备份"), QStringLiteral("每月一号备份")};
    for (int i = 0; i < labels.size(); ++i) {
        auto* radio = new QRadioButton(labels.at(i), rgBackUpPlan);
        radio->setObjectName(QStringLiteral("rbPlan%1").arg(i));
        m_plans->addButton(radio, i);
        planLayout->addWidget(radio);
    }

    auto* grpBackUpPath = new QGroupBox(QStringLiteral("备份目录"), this);
    grpBackUpPath->setObjectName(QStringLiteral("grpBackUpPath"));
    edtBackPath = new QLineEdit(grpBackUpPath);
    edtBackPath->setObjectName(QStringLiteral("edtBackPath"));
    edtBackPath->setMinimumWidth(260);
    RzbtnSel = plainButton(grpBackUpPath, QStringLiteral("RzbtnSel"), QStringLiteral("..."));
    RzbtnSel->setFixedWidth(32);
    auto* note =
        new QLabel(QStringLiteral("注意：此处设置的备份目录为本机的目录。"), grpBackUpPath);
    note->setObjectName(QStringLiteral("lblNote"));
    QPalette red = note->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    note->setPalette(red);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(edtBackPath, 1);
    pathRow->addWidget(RzbtnSel);
    auto* pathLayout = new QVBoxLayout(grpBackUpPath);
    pathLayout->addLayout(pathRow);
    pathLayout->addWidget(note);

    RzbtnBackUp = plainButton(this, QStringLiteral("RzbtnBackUp"), QStringLiteral("手动备份(&B)"));
    RzbtnOK = plainButton(this, QStringLiteral("RzbtnOK"), QStringLiteral("确定(&O)"));
    RzbtnOK->setDefault(true);
    RzbtnCancel = plainButton(this, QStringLiteral("RzbtnCancel"), QStringLiteral("取消(&C)"));
    RzbtnHelp = plainButton(this, QStringLiteral("RzbtnHelp"), QStringLiteral("帮助(&H)"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzbtnBackUp);
    buttons->addStretch();
    buttons->addWidget(RzbtnOK);
    buttons->addWidget(RzbtnCancel);
    buttons->addWidget(RzbtnHelp);

    auto* right = new QVBoxLayout;
    right->addWidget(rgBackUpPlan);
    right->addWidget(grpBackUpPath);
    right->addStretch();
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(right, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(RzbtnSel, &QPushButton::clicked, this, &TfrmDBBackUp::chooseFolder);
    connect(RzbtnOK, &QPushButton::clicked, this, &TfrmDBBackUp::save);
    connect(RzbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzbtnBackUp, &QPushButton::clicked, this, [this] { backUpNow(); });
    // Help has nothing to show.

    const int plan = backupSettings().plan;
    m_plans->button(plan >= 0 && plan <= 3 ? plan : 0)->setChecked(true);
    edtBackPath->setText(QDir::toNativeSeparators(currentBackupFolder()));

    adjustSize();
    centreOnScreen(this);
}

bool TfrmDBBackUp::run(QWidget* parent)
{
    if (!loginInfo().hasRight(backupRight)) {
        showNoRights(parent);
        return false;
    }
    TfrmDBBackUp window(dmHRM().conn, parent);
    return window.exec() == QDialog::Accepted;
}

void TfrmDBBackUp::chooseFolder()
{
    const QString folder = FileDialog::getExistingDirectory(
        this, QStringLiteral("请选择备份文件存放文件夹"), edtBackPath->text());
    if (folder.isEmpty())
        return;
    QString text = QDir::toNativeSeparators(folder);
    if (!text.endsWith(QDir::separator()))
        text += QDir::separator();
    edtBackPath->setText(text);
}

void TfrmDBBackUp::save()
{
    const int plan = m_plans->checkedId() < 0 ? 0 : m_plans->checkedId();
    QString error;
    if (!AppSettings::setBackClass(plan, &error) ||
        !AppSettings::setBackPath(edtBackPath->text(), &error)) {
        MessageBox::error(this, savedFailedText());
        return;
    }
    // In force at once: an exit later in this run backs up by the new plan.
    backupSettings().plan = plan;
    backupSettings().folder = AppSettings::backPath();
    accept();
}

bool TfrmDBBackUp::backUpNow()
{
    const QString suggested = QDir(currentBackupFolder()).filePath(backupFileName(Clock::today()));
    QString file = FileDialog::getSaveFileName(this, QStringLiteral("数据库备份"), suggested,
                                               QStringLiteral("数据库备份文件(*.OV)|*.OV"));
    if (file.isEmpty())
        return false;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".OV");

    MessageBox::information(this, manualBackupNotice());

    // Shown only when the copy takes a while; the copy runs in steps and keeps the window
    // painted between them. It cannot stop part-way.
    QString error;
    bool ok = false;
    {
        ProgressRunner progress(this, {QStringLiteral("数据库备份"),
                                       QStringLiteral("正在备份数据库，请稍候……"), false, 500,
                                       QStringLiteral("dlgProgress")});
        ok = backupDatabase(m_db, QDir::fromNativeSeparators(file), &error, progress.callback());
    }
    if (ok) {
        MessageBox::information(this, BackupTexts::manualDone());
        return true;
    }
    MessageBox::error(this, BackupTexts::manualFailed() + QStringLiteral("\r\n\r\n") + error);
    return false;
}

} // namespace hrm
