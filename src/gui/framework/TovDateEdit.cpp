#include "gui/framework/TovDateEdit.h"

#include "core/platform/Clock.h"

#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace hrm {

namespace {

constexpr int MonthFirst = 5; // caret positions counted from 0: "yyyy-Mm-Dd"
constexpr int DayFirst = 8;

} // namespace

TovDateEdit::TovDateEdit(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_today(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setInputMask(QStringLiteral("9999-99-99;_"));
    m_edit->setText(emptyText());
    m_edit->setFixedWidth(80);
    m_edit->installEventFilter(this);
    m_today->setObjectName(QStringLiteral("btnToday"));
    m_today->setText(QStringLiteral("今"));
    m_today->setFixedWidth(20);
    m_today->setStyleSheet(QStringLiteral("color: blue"));
    // The button must not take the caret: clicking it is not leaving the date.
    m_today->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_edit);
    layout->addWidget(m_today);
    layout->addStretch();
    setFocusProxy(m_edit);
    connect(m_today, &QToolButton::clicked, this, [this] { setDate(Clock::today()); });
}

QString TovDateEdit::text() const
{
    return m_edit->displayText();
}

QString TovDateEdit::dateText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    QDate d;
    if (value.typeId() == QMetaType::QDate)
        d = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        d = value.toDateTime().date();
    else {
        const QString s = value.toString().trimmed();
        for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-M-d"),
                                      QStringLiteral("yyyy/M/d"), QStringLiteral("yyyyMMdd")}) {
            d = QDate::fromString(s, format);
            if (d.isValid())
                break;
        }
        if (!d.isValid())
            d = QDateTime::fromString(s, Qt::ISODate).date();
        if (!d.isValid())
            d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss")).date();
    }
    // The mask holds four year digits.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return {};
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

void TovDateEdit::setText(const QVariant& value)
{
    const QString s = dateText(value);
    m_edit->setText(s.isEmpty() ? emptyText() : s);
}

QString TovDateEdit::value() const
{
    const QString t = text();
    return t == emptyText() ? QString() : t;
}

QDate TovDateEdit::date() const
{
    return QDate::fromString(text(), QStringLiteral("yyyy-MM-dd"));
}

void TovDateEdit::normalize()
{
    setText(date());
}

int TovDateEdit::editWidth() const
{
    return m_edit->width();
}

void TovDateEdit::setEditWidth(int pixels)
{
    m_edit->setFixedWidth(pixels);
}

bool TovDateEdit::typeDigit(QChar digit)
{
    if (m_edit->hasSelectedText())
        return false;
    const int pos = m_edit->cursorPosition();
    QString t = m_edit->displayText();
    if (pos == MonthFirst && digit >= u'2' && digit <= u'9') {
        t[MonthFirst] = u'0';
        t[MonthFirst + 1] = digit;
        m_edit->setText(t);
        m_edit->setCursorPosition(DayFirst);
        return true;
    }
    if (pos == DayFirst && digit >= u'4' && digit <= u'9') {
        t[DayFirst] = u'0';
        t[DayFirst + 1] = digit;
        m_edit->setText(t);
        m_edit->setCursorPosition(DayFirst + 2);
        return true;
    }
    return false;
}

bool TovDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString s = key->text();
            if (s.size() == 1 && s[0].isDigit() && typeDigit(s[0]))
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            // A context menu or another program's window is not leaving the date.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (why == Qt::PopupFocusReason || why == Qt::ActiveWindowFocusReason)
                return QWidget::eventFilter(watched, event);
            normalize();
            emit exited();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace hrm
