#include "gui/shell/TfrmDBConnect.h"

#include "gui/shell/OldDatabaseConversion.h"

#include "core/db/TdmHRM.h"
#include "core/platform/ProgramFolder.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

QLineEdit* edit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

TfrmDBConnect::TfrmDBConnect(TdmHRM& dm, std::function<bool()> login, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_login(std::move(login))
{
    setObjectName(u"frmDBConnect"_s);
    setWindowTitle(u"连接网络数据库"_s);

    rbFile = new QRadioButton(u"数据库文件(&F)"_s, this);
    rbFile->setObjectName(u"rbFile"_s);
    rbServer = new QRadioButton(u"PostgreSQL 数据库服务器(&S)"_s, this);
    rbServer->setObjectName(u"rbServer"_s);

    edtFile = edit(this, u"edtFile"_s);
    btnBrowse = plainButton(this, u"btnBrowse"_s, u"..."_s);
    btnBrowse->setFixedWidth(32);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtFile);
    fileRow->addWidget(btnBrowse);

    edtHost = edit(this, u"edtHost"_s);
    edtPort = new QSpinBox(this);
    edtPort->setObjectName(u"edtPort"_s);
    edtPort->setRange(1, 65535);
    edtPort->setValue(5432);
    edtDatabase = edit(this, u"edtDatabase"_s);
    edtUser = edit(this, u"edtUser"_s);
    edtPassword = edit(this, u"edtPassword"_s);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setPlaceholderText(u"不填则使用 .pgpass 或 PGPASSWORD"_s);

    auto* server = new QFormLayout;
    server->addRow(u"服务器："_s, edtHost);
    server->addRow(u"端口："_s, edtPort);
    server->addRow(u"数据库："_s, edtDatabase);
    server->addRow(u"用户名："_s, edtUser);
    server->addRow(u"密码："_s, edtPassword);
    auto* note = new QLabel(u"密码只用于本次运行，不保存在 sys.ini 中。"_s, this);
    note->setObjectName(u"lblNote"_s);

    btnOK = plainButton(this, u"btnOK"_s, u"确定(&O)"_s);
    btnCancel = plainButton(this, u"btnCancel"_s, u"取消(&C)"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rbFile);
    layout->addLayout(fileRow);
    layout->addSpacing(8);
    layout->addWidget(rbServer);
    layout->addLayout(server);
    layout->addWidget(note);
    layout->addLayout(buttons);
    edtFile->setMinimumWidth(360);

    // The current database fills its side; the other side gets the usual defaults.
    const DatabaseLocation current = dm.conn.isOpen() ? dm.conn.location() : DatabaseLocation();
    if (current.isServer()) {
        rbServer->setChecked(true);
        edtHost->setText(current.host());
        edtPort->setValue(current.port());
        edtDatabase->setText(current.databaseName());
        edtUser->setText(current.user());
    } else {
        rbFile->setChecked(true);
        edtFile->setText(
            QDir::toNativeSeparators(current.isValid() ? current.filePath() : TdmHRM::localPath()));
    }
    showKind();

    connect(rbFile, &QRadioButton::toggled, this, &TfrmDBConnect::showKind);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmDBConnect::browse);
    connect(btnOK, &QPushButton::clicked, this, &TfrmDBConnect::connectChosen);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDBConnect::showKind()
{
    const bool file = rbFile->isChecked();
    edtFile->setEnabled(file);
    btnBrowse->setEnabled(file);
    for (QWidget* w : {static_cast<QWidget*>(edtHost), static_cast<QWidget*>(edtPort),
                       static_cast<QWidget*>(edtDatabase), static_cast<QWidget*>(edtUser),
                       static_cast<QWidget*>(edtPassword)})
        w->setEnabled(!file);
}

void TfrmDBConnect::browse()
{
    const QString current = edtFile->text().trimmed();
    const QString folder =
        current.isEmpty() ? ProgramFolder::databaseFolder() : QFileInfo(current).absolutePath();
    const QString file = FileDialog::getOpenFileName(
        this, u"打开"_s, folder,
        u"数据库文件(*.db)|*.db|Microsoft Office Access 数据库(*.mdb)|*.mdb|所有文件(*.*)|*"_s);
    if (!file.isEmpty())
        edtFile->setText(QDir::toNativeSeparators(file));
}

std::optional<DatabaseLocation> TfrmDBConnect::chosenLocation()
{
    const auto missing = [this](QWidget* control, const QString& text) {
        MessageBox::information(this, text);
        control->setFocus();
        return std::nullopt;
    };
    if (rbFile->isChecked()) {
        const QString file = edtFile->text().trimmed();
        if (file.isEmpty())
            return missing(edtFile, u"请选择数据库文件！"_s);
        if (!isOldDatabaseFile(file))
            return DatabaseLocation::file(QDir::fromNativeSeparators(file));
        // An old file is converted into a new database first, which is then opened.
        const QString converted = convertOldDatabase(this, QDir::fromNativeSeparators(file));
        if (converted.isEmpty())
            return std::nullopt;
        edtFile->setText(QDir::toNativeSeparators(converted));
        return DatabaseLocation::file(converted);
    }
    if (edtHost->text().trimmed().isEmpty())
        return missing(edtHost, u"请输入数据库服务器的地址！"_s);
    if (edtDatabase->text().trimmed().isEmpty())
        return missing(edtDatabase, u"请输入数据库名！"_s);
    if (edtUser->text().trimmed().isEmpty())
        return missing(edtUser, u"请输入用户名！"_s);
    // Through the URL, so the names are checked as they are everywhere else.
    QUrl url;
    url.setScheme(u"postgresql"_s);
    url.setHost(edtHost->text().trimmed());
    url.setPort(edtPort->value());
    url.setUserName(edtUser->text().trimmed());
    url.setPath(u'/' + edtDatabase->text().trimmed());
    DatabaseLocation where(url.toString(QUrl::FullyEncoded));
    if (!where.isValid()) {
        MessageBox::error(this, where.error());
        return std::nullopt;
    }
    where.setPassword(edtPassword->text());
    return where;
}

void TfrmDBConnect::connectChosen()
{
    const std::optional<DatabaseLocation> where = chosenLocation();
    if (!where)
        return;
    QString error;
    if (!switchDatabase(m_dm, *where, m_login, &error)) {
        Database probe(u"dmHRM-connect-probe"_s);
        if (where->isServer() && where->password().isEmpty() && !probe.open(*where, nullptr) &&
            probe.needsPassword()) {
            MessageBox::information(this, passwordNeededText());
            edtPassword->setFocus();
            return;
        }
        MessageBox::error(this, error);
        return;
    }
    MessageBox::message(this, successText());
    accept();
}

std::optional<QString> askServerPassword(QWidget* parent, const DatabaseLocation& where,
                                         const QString& why)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(u"dlgServerPassword"_s);
    dialog.setWindowTitle(u"数据库服务器密码"_s);
    QString label = u"请输入用户 %1 连接数据库 %2（%3:%4）的密码："_s.arg(
        where.user(), where.databaseName(), where.host(), QString::number(where.port()));
    if (!why.isEmpty() && !why.contains(u"no password supplied"_s))
        label = why.trimmed() + u"\n\n"_s + label;
    dialog.setLabelText(label);
    // The server's text and the names typed for it, as they are.
    for (QLabel* l : dialog.findChildren<QLabel*>())
        l->setTextFormat(Qt::PlainText);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(u"确定"_s);
    dialog.setCancelButtonText(u"使用本机数据库"_s);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace hrm
