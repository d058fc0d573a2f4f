/*
 * Edits the organisation's one details row. The constructor builds a grid of labelled fields whose
 * edits set m_changed, then load reads the row and showInfo fills the fields and keeps the row in
 * m_loaded. save trims the fields into a record, checks the name and e-mail, and writes it against
 * m_loaded; a collision goes to settleCollision with callbacks to save again, refill the fields or
 * close. An event filter checks the e-mail field on leaving it, m_emailWarned keeps one bad
 * address from being reported twice, and m_closing silences that check while done closes the
 * window. The side buttons turn the typed addresses into mailto or web URLs and open them through
 * a replaceable opener.
 */
#include "gui/admin/TfrmCompInfo.h"

#include "core/admin/EmailAddress.h"
#include "core/db/TdmHRM.h"
#include "core/shell/CompanyInfo.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/SaveCollision.h"

#include <QDesktopServices>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// The labels of the fields, by column, for the fields another user changed meanwhile.
QString captionOf(const QString& column)
{
    // Looked up by the lower-cased column, so "GSMC" and "gsmc" get the same label; a column not
    // in the table is shown under its own name.
    static const QHash<QString, QString> captions{
        {u"gsmc"_s, u"企业名称"_s}, {u"gsfr"_s, u"企业法人"_s},   {u"lxdh"_s, u"联系电话"_s},
        {u"czhm"_s, u"传真号码"_s}, {u"email"_s, u"Email地址"_s}, {u"url"_s, u"单位网址"_s},
        {u"lxdz"_s, u"联系地址"_s}, {u"yzbm"_s, u"邮政编码"_s},   {u"gsjj"_s, u"企业简介"_s}};
    return captions.value(column.toLower(), column);
}

// A function-local static, so the opener outlives every window; while empty, open falls back to
// the desktop.
std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

// Case-insensitive, so "HTTPS" passes; every other scheme, such as ftp or file, is refused.
bool isWebScheme(const QString& scheme)
{
    return scheme.compare(u"http"_s, Qt::CaseInsensitive) == 0 ||
           scheme.compare(u"https"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

TfrmCompInfo::TfrmCompInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TfrmCompInfo"_s);
    setWindowTitle(u"系统使用单位信息"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowStaysOnTopHint);

    // SetFixedSize ties the window to its layout's size, so it cannot be resized.
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    int row = 0;
    // Puts a label and an edit on the current grid row and moves to the next row; a required field
    // gets a red star in column 2. Each edit's textChanged marks the window changed.
    const auto edit = [&](const QString& objectName, const QString& label, bool required = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(objectName);
        e->setMinimumWidth(260);
        auto* l = new QLabel(label, this);
        l->setBuddy(e);
        grid->addWidget(l, row, 0, Qt::AlignRight);
        grid->addWidget(e, row, 1);
        if (required) {
            auto* star = new QLabel(u"*"_s, this);
            star->setStyleSheet(u"color: red"_s);
            grid->addWidget(star, row, 2);
        }
        ++row;
        connect(e, &QLineEdit::textChanged, this, [this] { m_changed = true; });
        return e;
    };
    // Goes in column 2 of row - 1, the row of the edit just added, so it must be called right
    // after that edit.
    const auto sideButton = [&](const QString& objectName) {
        auto* b = new QToolButton(this);
        b->setObjectName(objectName);
        b->setText(u"…"_s);
        grid->addWidget(b, row - 1, 2);
        return b;
    };
    m_name = edit(u"edtCompanyName"_s, u"企业名称:"_s, true);
    m_manager = edit(u"edtManager"_s, u"企业法人:"_s);
    m_tel = edit(u"edtTel"_s, u"联系电话:"_s);
    m_fax = edit(u"edtFax"_s, u"传真号码:"_s);
    m_email = edit(u"edtEmail"_s, u"Email地址:"_s);
    QToolButton* mail = sideButton(u"btnEmail"_s);
    mail->setToolTip(u"发送邮件"_s);
    m_url = edit(u"edtURL"_s, u"单位网址:"_s);
    QToolButton* web = sideButton(u"btnURL"_s);
    web->setToolTip(u"打开网址"_s);
    m_address = edit(u"edtAddress"_s, u"联系地址:"_s);
    m_zip = edit(u"edtZip"_s, u"邮政编码:"_s);
    // The description takes the row after the last edit; with tab changing focus, Tab leaves the
    // memo instead of typing a tab.
    m_info = new QPlainTextEdit(this);
    m_info->setObjectName(u"mmoCompanyInfo"_s);
    m_info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_info->setTabChangesFocus(true);
    m_info->setFixedHeight(100);
    auto* infoLabel = new QLabel(u"企业简介："_s, this);
    infoLabel->setBuddy(m_info);
    grid->addWidget(infoLabel, row, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_info, row, 1);
    connect(m_info, &QPlainTextEdit::textChanged, this, [this] { m_changed = true; });

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& objectName, const QString& text) {
        auto* b = plainButton(this, objectName, text);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch();
    QPushButton* ok = button(u"RzbtnSave"_s, u"确 定"_s);
    QPushButton* cancel = button(u"RzBtnCancel"_s, u"取 消"_s);
    // Taking no focus, it leaves a half-typed e-mail address alone on the way out.
    cancel->setFocusPolicy(Qt::NoFocus);
    button(u"RzbtnHelp"_s, u"帮 助"_s);
    outer->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TfrmCompInfo::save);
    connect(cancel, &QPushButton::clicked, this, &TfrmCompInfo::reject);
    connect(mail, &QToolButton::clicked, this, &TfrmCompInfo::openMail);
    connect(web, &QToolButton::clicked, this, &TfrmCompInfo::openWeb);
    // Any change of the address forgets the last warning, so a new bad address is reported again.
    connect(m_email, &QLineEdit::textChanged, this, [this] { m_emailWarned.clear(); });
    m_email->installEventFilter(this);

    // Loaded last, after the textChanged connections exist; showInfo clears the flag they set
    // while filling.
    load();
}

void TfrmCompInfo::load()
{
    QString error;
    // On a failed read the error is shown and an empty record is displayed, so the window still
    // opens with blank fields.
    const std::optional<TCompanyInfo> info = readCompanyInfo(dmHRM().conn, &error);
    if (!info)
        MessageBox::error(this, error);
    showInfo(info.value_or(TCompanyInfo{}));
}

void TfrmCompInfo::showInfo(const TCompanyInfo& info)
{
    // setText emits textChanged, which sets m_changed; the reset at the end undoes that.
    m_loaded = info;
    m_name->setText(info.Gsmc);
    m_manager->setText(info.Gsfr);
    m_tel->setText(info.Lxdh);
    m_fax->setText(info.Czhm);
    m_email->setText(info.Email);
    m_url->setText(info.URL);
    m_address->setText(info.Lxdz);
    m_zip->setText(info.Yzbm);
    m_info->setPlainText(info.Gsjj);
    m_changed = false; // filling is no change
}

// Every field is trimmed, so " Acme " is saved as "Acme".
TCompanyInfo TfrmCompInfo::typed() const
{
    TCompanyInfo info;
    info.Gsmc = m_name->text().trimmed();
    info.Gsfr = m_manager->text().trimmed();
    info.Lxdh = m_tel->text().trimmed();
    info.Czhm = m_fax->text().trimmed();
    info.Email = m_email->text().trimmed();
    info.URL = m_url->text().trimmed();
    info.Lxdz = m_address->text().trimmed();
    info.Yzbm = m_zip->text().trimmed();
    info.Gsjj = m_info->toPlainText().trimmed();
    return info;
}

// The warning is compared with the untrimmed text, the same text eventFilter and save both check.
bool TfrmCompInfo::checkEmail()
{
    const QString text = m_email->text().trimmed();
    if (text.isEmpty() || isEmailAddress(text))
        return true;
    // A bad address just reported on leaving the field is not reported again by the save
    // that the same click starts.
    if (m_emailWarned != m_email->text()) {
        m_emailWarned = m_email->text();
        MessageBox::error(this, badEmailText(), MessageBox::captionInformation());
    }
    m_email->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TfrmCompInfo::eventFilter(QObject* watched, QEvent* event)
{
    // While done runs, m_closing is set, so the focus-out that closing causes runs no check. The
    // event is never consumed; it goes on to QDialog.
    if (watched == m_email && event->type() == QEvent::FocusOut && !m_closing) {
        // Focus taken by another window (the message itself among them) is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            checkEmail();
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmCompInfo::save()
{
    // With nothing typed the window closes as accepted and no row is written.
    if (!m_changed) {
        accept();
        return true;
    }
    if (m_name->text().trimmed().isEmpty()) {
        MessageBox::information(this, u"请输入公司名称！"_s);
        m_name->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!checkEmail())
        return false;

    Database& db = dmHRM().conn;
    const TCompanyInfo info = typed();
    // Over the row shown when the window opened; the first save of a new database adds it.
    SaveResult result = changeCompanyInfo(db, info, m_loaded);
    // Retry for settleCollision: a valid key makes the row stored now the base to compare with;
    // without one an empty record is the base, as for a new database.
    const auto saveAgain = [&](const QVariant& key, const QVariantMap& loaded) {
        return changeCompanyInfo(db, info,
                                 key.isValid() ? companyInfoFromRow(loaded) : TCompanyInfo{});
    };
    // settleCollision gets the table, the typed values, captionOf for the labels and callbacks to
    // retry, to refill the fields from a row, and to close through done, which skips reject's
    // question. A false answer ends the save with the window open.
    if (result.collided() &&
        !settleCollision(this, m_loaded.rowKey, result,
                         {{u"xt_Sydw"_s, companyInfoValues(info), captionOf, true},
                          saveAgain,
                          [this](const QVariantMap& row) { showInfo(companyInfoFromRow(row)); },
                          [this] { done(QDialog::Rejected); }}))
        return false;
    // Any result not written, including one left after a collision, shows its message and keeps
    // the window open.
    if (!result.written()) {
        MessageBox::error(this, result.message);
        return false;
    }
    // Printed pages that name the organisation use the new details from now on.
    loadCompanyInfo(db);
    MessageBox::information(this, u"公司信息修改成功！"_s);
    accept();
    return true;
}

void TfrmCompInfo::reject()
{
    // Only a changed window asks; any answer but Yes keeps it open with the typed values.
    if (m_changed &&
        MessageBox::show(this, QMessageBox::Information, u"确定放弃修改的数据吗？"_s,
                         MessageBox::captionInformation(), QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::Yes) != QMessageBox::Yes)
        return;
    QDialog::reject();
}

void TfrmCompInfo::done(int result)
{
    // Set around the base call so the focus-out from hiding the window does not check the e-mail;
    // cleared after, for a window shown again.
    m_closing = true;
    QDialog::done(result);
    m_closing = false;
}

QUrl TfrmCompInfo::mailUrl(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(u"mailto:"_s, Qt::CaseInsensitive))
        t = t.mid(7);
    if (!isEmailAddress(t))
        return {};
    QUrl url;
    url.setScheme(u"mailto"_s);
    url.setPath(t);
    return url.isValid() ? url : QUrl();
}

QUrl TfrmCompInfo::webUrl(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // "name:" in front is a scheme, unless digits follow it (a host with its port).
    static const QRegularExpression schemeRe(u"^([A-Za-z][A-Za-z0-9+.\\-]*):(.?)"_s);
    const QRegularExpressionMatch m = schemeRe.match(t);
    const bool hasScheme =
        m.hasMatch() && !(m.captured(2).size() == 1 && m.captured(2)[0].isDigit());
    if (hasScheme && !isWebScheme(m.captured(1)))
        return {};
    if (!hasScheme)
        t.prepend(u"http://"_s);
    // StrictMode refuses text that only the tolerant parser would repair; the result must still be
    // http or https and name a host.
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid() || !isWebScheme(url.scheme()) || url.host().isEmpty())
        return {};
    return url;
}

bool TfrmCompInfo::open(const QUrl& url)
{
    // An installed opener replaces the desktop; either way a false answer shows the URL in an
    // error message.
    const bool opened = urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        MessageBox::error(this, u"无法打开：%1"_s.arg(url.toString()));
    return opened;
}

bool TfrmCompInfo::openMail()
{
    // An empty field does nothing and shows no message. mailUrl is used rather than checkEmail, so
    // a leading "mailto:" is accepted here.
    if (m_email->text().trimmed().isEmpty())
        return false;
    const QUrl url = mailUrl(m_email->text());
    if (url.isEmpty()) {
        MessageBox::error(this, badEmailText(), MessageBox::captionInformation());
        return false;
    }
    return open(url);
}

bool TfrmCompInfo::openWeb()
{
    // An empty field does nothing; other text is refused by webUrl before the browser is asked.
    if (m_url->text().trimmed().isEmpty())
        return false;
    const QUrl url = webUrl(m_url->text());
    if (url.isEmpty()) {
        MessageBox::error(this, badWebText(), MessageBox::captionInformation());
        return false;
    }
    return open(url);
}

void TfrmCompInfo::setUrlOpener(std::function<bool(const QUrl&)> opener)
{
    // Assigning an empty function makes urlOpener() test false, which brings the desktop back.
    urlOpener() = std::move(opener);
}

} // namespace hrm
