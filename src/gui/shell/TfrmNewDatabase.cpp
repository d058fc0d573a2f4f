#include "gui/shell/TfrmNewDatabase.h"

#include "core/db/TdmHRM.h"
#include "gui/framework/MessageBox.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hrm {

TfrmNewDatabase::TfrmNewDatabase(TdmHRM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_dm(dm)
{
    setObjectName(QStringLiteral("frmNewDatabase"));
    setWindowTitle(QStringLiteral("新建数据库"));

    auto* prompt = new QLabel(
        QStringLiteral("本机还没有数据库，将新建数据库：\n%1\n\n请设置超级用户 sa 的密码：")
            .arg(QDir::toNativeSeparators(TdmHRM::localPath())),
        this);
    prompt->setObjectName(QStringLiteral("lblPrompt"));
    prompt->setWordWrap(true);

    edtPwd = new QLineEdit(this);
    edtPwd->setObjectName(QStringLiteral("edtPwd"));
    edtPwd->setEchoMode(QLineEdit::Password);
    edtPwd2 = new QLineEdit(this);
    edtPwd2->setObjectName(QStringLiteral("edtPwd2"));
    edtPwd2->setEchoMode(QLineEdit::Password);

    btnRzBtnClose = new QPushButton(QStringLiteral("退出(&E)"), this);
    btnRzBtnClose->setObjectName(QStringLiteral("btnRzBtnClose"));
    btnRzBtnClose->setAutoDefault(false);
    btnRzBtnOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnRzBtnOK->setObjectName(QStringLiteral("btnRzBtnOK"));
    btnRzBtnOK->setDefault(true);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("密    码："), edtPwd);
    fields->addRow(QStringLiteral("确认密码："), edtPwd2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRzBtnClose);
    buttons->addWidget(btnRzBtnOK);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    prompt->setMinimumWidth(340);

    connect(btnRzBtnOK, &QPushButton::clicked, this, &TfrmNewDatabase::create);
    connect(btnRzBtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmNewDatabase::run(TdmHRM& dm, QWidget* parent)
{
    TfrmNewDatabase dialog(dm, parent);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmNewDatabase::create()
{
    // The password is used as typed: blanks count, like everywhere else.
    const QString password = edtPwd->text();
    if (password.isEmpty()) {
        MessageBox::information(this, emptyPasswordText());
        edtPwd->setFocus();
        return;
    }
    if (password != edtPwd2->text()) {
        MessageBox::information(this, mismatchText());
        edtPwd2->clear();
        edtPwd2->setFocus();
        return;
    }
    QString error;
    if (!m_dm.create(TdmHRM::localPath(), password, &error)) {
        MessageBox::error(this, QStringLiteral("新建数据库出错：%1").arg(error));
        return;
    }
    accept();
}

} // namespace hrm
