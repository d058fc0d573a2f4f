/*
 * Asks for the year and month of a new attendance month through two editable combo boxes that
 * start at today's date from Clock. The boxes offer fixed lists but also accept typed text, and
 * NoInsert keeps typed text out of the lists. saveExit only checks that neither box is empty
 * before it accepts; the caller then reads monthKey.
 */
#include "gui/attendance/TfrmXjKqhzYf.h"

#include "core/platform/Clock.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/MessageBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

TfrmXjKqhzYf::TfrmXjKqhzYf(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TfrmXjKqhzYf"_s);
    setWindowTitle(u"新建考勤汇总月份"_s);
    m_year = new QComboBox(this);
    m_year->setObjectName(u"cbbNian"_s);
    m_year->setEditable(true);
    m_year->setInsertPolicy(QComboBox::NoInsert);
    // Only these years are listed, but any other text can still be typed.
    for (int y = 2006; y <= 2030; ++y)
        m_year->addItem(QString::number(y));
    m_month = new QComboBox(this);
    m_month->setObjectName(u"cbbYue"_s);
    m_month->setEditable(true);
    m_month->setInsertPolicy(QComboBox::NoInsert);
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(u"%1"_s.arg(m, 2, 10, QChar(u'0')));
    const QDate today = Clock::today();
    m_year->setEditText(today.toString(u"yyyy"_s));
    m_month->setEditText(today.toString(u"MM"_s));

    auto* row = new QHBoxLayout;
    row->addWidget(m_year);
    row->addWidget(new QLabel(u"年"_s, this));
    row->addWidget(m_month);
    row->addWidget(new QLabel(u"月"_s, this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = plainButton(this, u"RzbtnSaveExit"_s, u"确定"_s);
    QPushButton* cancel = plainButton(this, u"RzbtnCancel"_s, u"取消"_s);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmXjKqhzYf::saveExit);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmXjKqhzYf::monthKey() const
{
    // The key is built from the text as shown, with no range check: a month typed as "7" stays
    // "7", not "07".
    return m_year->currentText() + u'-' + m_month->currentText();
}

void TfrmXjKqhzYf::saveExit()
{
    if (m_year->currentText().isEmpty()) {
        MessageBox::error(this, u"请正确输入【年份】！"_s, MessageBox::captionInformation());
        m_year->setFocus();
        return;
    }
    if (m_month->currentText().isEmpty()) {
        MessageBox::error(this, u"请正确输入【月份】！"_s, MessageBox::captionInformation());
        m_month->setFocus();
        return;
    }
    accept();
}

} // namespace hrm
