/*
 * Edits the contribution rates held in dm_Bxxs. The constructor makes one edit per rate column,
 * reads the stored rates and shows them, keeping them in m_loaded. save checks the N14 right and
 * passes the typed texts with m_loaded to saveInsuranceRates. A collision goes to settleCollision,
 * whose callbacks save again against the stored values, reload those values into the edits, or
 * close the dialog. A refused save shows its message and focuses the edit that the message names.
 */
#include "gui/contracts/TfrmBxxsInfo.h"

#include "core/contracts/Insurance.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/SaveCollision.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

TfrmBxxsInfo::TfrmBxxsInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TfrmBxxsInfo"_s);
    setWindowTitle(u"保险缴费比例设置"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    // Every rate edit takes only numbers in the C locale, so the decimal point is '.' whatever the
    // system locale. The edit is also entered in m_edits under its column, the key that save and
    // showRates use.
    const auto rateEdit = [this](const QString& column) {
        auto* e = new QLineEdit(this);
        e->setObjectName(u"edt"_s + column);
        auto* v = new QDoubleValidator(e);
        v->setLocale(QLocale::c());
        e->setValidator(v);
        e->setMaximumWidth(80);
        m_edits.insert(column, e);
        return e;
    };
    // One line per kind: its company share and personal share, or its one rate.
    struct Line
    {
        QString title, company, personal;
    };
    const QList<Line> lines = {{u"养老保险:"_s, u"Yanglao_G"_s, u"Yanglao_S"_s},
                               {u"医疗保险:"_s, u"Yiliao_G"_s, u"Yiliao_S"_s},
                               {u"公 积 金:"_s, u"Gjj_G"_s, u"Gjj_S"_s},
                               {u"工伤保险:"_s, u"Gongshang"_s, {}},
                               {u"失业保险:"_s, u"Shiye"_s, {}},
                               {u"生育保险:"_s, u"Shengyu"_s, {}}};
    int row = 0;
    for (const Line& l : lines) {
        grid->addWidget(new QLabel(l.title, this), row, 0);
        // A kind with no personal column gets a single rate labelled "支付比例". A kind with two
        // columns labels its first edit as the company share.
        grid->addWidget(new QLabel(l.personal.isEmpty() ? u"支付比例"_s : u"公司支付比例"_s, this),
                        row, 1);
        grid->addWidget(rateEdit(l.company), row, 2);
        grid->addWidget(new QLabel(u"%"_s, this), row, 3);
        if (!l.personal.isEmpty()) {
            grid->addWidget(new QLabel(u"个人支付比列"_s, this), row, 4);
            grid->addWidget(rateEdit(l.personal), row, 5);
            grid->addWidget(new QLabel(u"%"_s, this), row, 6);
        }
        ++row;
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* saveButton = plainButton(this, u"RzbtnSave"_s, u"保存"_s);
    QPushButton* cancel = plainButton(this, u"RzbtnCancel"_s, u"取消"_s);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, &TfrmBxxsInfo::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    InsuranceRates rates;
    QString error;
    // On a failed read the error is shown first, and the edits are still filled from whatever
    // rates holds.
    if (!readInsuranceRates(dmHRM().conn, &rates, &error))
        MessageBox::error(this, error);
    showRates(rates);
}

void TfrmBxxsInfo::showRates(const InsuranceRates& rates)
{
    // m_loaded is replaced on every show, so after a reload the next save compares with the stored
    // values just shown.
    m_loaded = rates;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        it.value()->setText(plainNumberText(rates.value(it.key())));
}

void TfrmBxxsInfo::run(QWidget* parent)
{
    TfrmBxxsInfo d(parent);
    d.exec();
}

bool TfrmBxxsInfo::save()
{
    // The right is checked only here, so anyone who can open the dialog can see the rates.
    if (!loginInfo().hasRight(u"N14"_s)) {
        showNoRights(this);
        return false;
    }
    QMap<QString, QString> texts;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        texts.insert(it.key(), it.value()->text());
    Database& db = dmHRM().conn;
    SaveResult result = saveInsuranceRates(db, texts, m_loaded);
    if (result.collided()) {
        // The typed texts as a QVariantMap, the form in which settleCollision takes the row being
        // saved.
        QVariantMap typed;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            typed.insert(it.key(), it.value());
        // Writes the same typed texts again, this time compared with the stored values that
        // settleCollision hands in, converted to doubles.
        const auto saveAgain = [&](const QVariant&, const QVariantMap& stored) {
            InsuranceRates shown;
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                shown.insert(it.key(), it.value().toDouble());
            return saveInsuranceRates(db, texts, shown);
        };
        const auto reload = [this](const QVariantMap& stored) {
            InsuranceRates rates;
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                rates.insert(it.key(), it.value().toDouble());
            showRates(rates);
        };
        // When settleCollision returns false, the save ends here with false and no further
        // message.
        if (!settleCollision(
                this, result.key, result,
                {{u"dm_Bxxs"_s, typed, insuranceRateLabel, false}, saveAgain, reload, [this] {
                     QDialog::reject();
                 }}))
            return false;
    }
    if (!result.written()) {
        MessageBox::error(this, result.message);
        // The field the message names is where the user goes on.
        for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
            if (result.message.contains(insuranceRateLabel(it.key())))
                it.value()->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    accept();
    return true;
}

} // namespace hrm
