#pragma once

#include "core/shell/CompanyInfo.h"

#include <QDialog>
#include <QUrl>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace hrm {

// "系统使用单位信息": the name and contact details of the organisation that uses the program,
// the one row of xt_Sydw. Nothing is written until "确 定"; leaving with changes asks first.
class TfrmCompInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCompInfo(QWidget* parent = nullptr);

    bool isChanged() const { return m_changed; }

    // "确 定": writes the row (adds it when the table is empty) and closes; closes at once
    // when nothing was changed. False when a check stopped it or the write failed.
    bool save();
    // Leaving the e-mail field: a text that is not empty must pass the e-mail check, else the
    // message is shown and the field keeps the focus.
    bool checkEmail();
    // The buttons beside the e-mail and web address: hand the address to the desktop's mail
    // program or browser. Only mailto, http and https addresses are opened.
    bool openMail();
    bool openWeb();

    // What the buttons open for a text; an empty URL when the text is empty or is refused.
    // A web address without a scheme gets "http://" in front.
    static QUrl mailUrl(const QString& text);
    static QUrl webUrl(const QString& text);

    // Test seam: what opens an address instead of the desktop; an empty one restores it.
    static void setUrlOpener(std::function<bool(const QUrl&)> opener);

    static QString badEmailText() { return QStringLiteral("您输入的Email地址不正确，请确认！"); }
    static QString badWebText()
    {
        return QStringLiteral("单位网址不正确：只能打开以 http:// 或 https:// 开头的网址！");
    }

public slots:
    // "取 消", Esc and the close box: asks before discarding changes.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void load();
    void showInfo(const TCompanyInfo& info);
    TCompanyInfo typed() const;
    bool open(const QUrl& url);

    TCompanyInfo m_loaded; // as shown when the window opened: what the save compares with

    QLineEdit* m_name = nullptr;
    QLineEdit* m_manager = nullptr;
    QLineEdit* m_tel = nullptr;
    QLineEdit* m_fax = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_url = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_zip = nullptr;
    QPlainTextEdit* m_info = nullptr;
    bool m_changed = false;
    bool m_closing = false;
    QString m_emailWarned; // the bad address last reported, so one exit reports it once
};

} // namespace hrm
