#include "gui/archive/TfrmYgghgz.h"

#include "core/archive/EmployeeNumber.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

TfrmYgghgz::TfrmYgghgz(Database& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setObjectName(u"TfrmYgghgz"_s);
    setWindowTitle(u"员工工号规则设置"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);

    m_rule = new QComboBox(this);
    m_rule->setObjectName(u"cbbBhgz"_s);
    m_rule->addItems(numberRuleNames());

    // Digits only, pasted text included; a greyed edit shows that the rule does not use it.
    const auto digits = new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), this);
    QPalette editPalette = palette();
    editPalette.setColor(QPalette::Active, QPalette::Base, Qt::white);
    editPalette.setColor(QPalette::Inactive, QPalette::Base, Qt::white);
    editPalette.setColor(QPalette::Disabled, QPalette::Base,
                         palette().color(QPalette::Active, QPalette::Window));
    const auto edit = [&](const QString& objectName, int maxLength, bool digitsOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(objectName);
        e->setMaxLength(maxLength);
        e->setPalette(editPalette);
        e->setMinimumWidth(200);
        if (digitsOnly)
            e->setValidator(digits);
        return e;
    };
    // The core refuses lengths over 30 and starts over 18 digits with the usual message.
    m_length = edit(u"edtBhcd"_s, 2, true);
    m_start = edit(u"edtXh"_s, 18, true);
    m_prefix = edit(u"edtBhqz"_s, 20, false);

    const auto label = [&](const QString& text, QWidget* buddy, int row) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        grid->addWidget(l, row, 0, Qt::AlignRight);
        grid->addWidget(buddy, row, 1);
    };
    label(u"工号编号规则:"_s, m_rule, 0);
    label(u"自动编号长度:"_s, m_length, 1);
    grid->addWidget(new QLabel(u"（不包括前缀长度）"_s, this), 1, 2);
    label(u"编号起始值:"_s, m_start, 2);
    label(u"固定编号前缀:"_s, m_prefix, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"RzbtnOk"_s);
    ok->setDefault(true);
    auto* exit = new QPushButton(u"退出"_s, this);
    exit->setObjectName(u"RzbtnExit"_s);
    exit->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    outer->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TfrmYgghgz::save);
    connect(exit, &QPushButton::clicked, this, &TfrmYgghgz::reject);

    load();
    // Connected after loading, so filling the edits from the table does not empty them.
    connect(m_rule, &QComboBox::currentIndexChanged, this, &TfrmYgghgz::ruleChosen);
}

bool TfrmYgghgz::run(QWidget* parent)
{
    TfrmYgghgz dialog(dmHRM().conn, parent);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmYgghgz::load()
{
    TAutoIDRule rule;
    QString error;
    if (!readNumberRule(m_db, &rule, &error))
        MessageBox::error(this, error);
    const int id = rule.id >= 0 && rule.id <= 2 ? rule.id : 0;
    m_rule->setCurrentIndex(id);
    applyRule(id);
    if (id >= 1) {
        m_length->setText(QString::number(rule.bhLen));
        m_start->setText(QString::number(rule.bhXh));
    }
    if (id == 2)
        m_prefix->setText(rule.bhQz);
}

void TfrmYgghgz::applyRule(int rule)
{
    m_length->setEnabled(rule >= 1);
    m_start->setEnabled(rule >= 1);
    m_prefix->setEnabled(rule == 2);
}

void TfrmYgghgz::ruleChosen(int rule)
{
    // Another rule starts from empty edits, whatever the previous rule had.
    m_length->clear();
    m_start->clear();
    m_prefix->clear();
    applyRule(rule);
}

bool TfrmYgghgz::save()
{
    if (!loginInfo().hasRight(u"N02")) {
        showNoRights(this);
        return false;
    }
    NumberRuleInput input;
    input.rule = m_rule->currentIndex();
    input.length = m_length->text();
    input.start = m_start->text();
    input.prefix = m_prefix->text();

    QString message;
    const NumberRuleField field = checkNumberRuleInput(input, &message);
    if (field != NumberRuleField::None) {
        MessageBox::error(this, message, MessageBox::captionInformation());
        QLineEdit* edit = field == NumberRuleField::Length  ? m_length
                          : field == NumberRuleField::Start ? m_start
                                                            : m_prefix;
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        return false;
    }
    QString error;
    if (!saveNumberRule(m_db, input, &error)) {
        MessageBox::error(this, error);
        return false;
    }
    accept();
    return true;
}

} // namespace hrm
