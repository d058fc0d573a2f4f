#include "gui/framework/MessageBox.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QQueue>

#include <optional>

namespace hrm {

namespace {
QQueue<MessageBox::Button> g_answers;
QList<MessageBox::Shown> g_history;
std::optional<bool> g_headless;

// The buttons' Chinese texts, as the desktop shows them on a Chinese system.
const struct
{
    QMessageBox::StandardButton button;
    const char16_t* text;
} kButtonTexts[] = {
    {QMessageBox::Ok, u"确定"},
    {QMessageBox::Cancel, u"取消"},
    {QMessageBox::Yes, u"是(&Y)"},
    {QMessageBox::No, u"否(&N)"},
    {QMessageBox::Abort, u"中止(&A)"},
    {QMessageBox::Retry, u"重试(&R)"},
    {QMessageBox::Ignore, u"忽略(&I)"},
    {QMessageBox::YesToAll, u"全部是(&A)"},
    {QMessageBox::NoToAll, u"全部否(&O)"},
    {QMessageBox::Close, u"关闭"},
};

MessageBox::Button firstButton(MessageBox::Buttons buttons)
{
    for (uint b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
        if (buttons.testFlag(MessageBox::Button(b)))
            return MessageBox::Button(b);
    }
    return QMessageBox::Ok;
}
} // namespace

MessageBox::Button MessageBox::show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    const QString& caption, Buttons buttons, Button defaultButton)
{
    if (buttons == QMessageBox::NoButton)
        buttons = QMessageBox::Ok;
    Shown shown{icon, text, caption, buttons, defaultButton, QMessageBox::NoButton, {}};

    if (!g_answers.isEmpty()) {
        shown.answer = g_answers.dequeue();
    } else if (isHeadless()) {
        shown.answer =
            defaultButton != QMessageBox::NoButton ? defaultButton : firstButton(buttons);
    } else {
        QMessageBox box(icon, caption, text, buttons, parent);
        // Messages carry names, keys and file names as stored or typed: never markup.
        box.setTextFormat(Qt::PlainText);
        for (const auto& bt : kButtonTexts) {
            if (QAbstractButton* b = box.button(bt.button))
                b->setText(QString::fromUtf16(bt.text));
        }
        if (defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(defaultButton);
        shown.answer = Button(box.exec());
        // Closed with its close box: the escape button's answer, as the desktop does.
        if (box.clickedButton() == nullptr)
            shown.answer =
                box.escapeButton() ? box.standardButton(box.escapeButton()) : QMessageBox::NoButton;
    }
    g_history.append(shown);
    return shown.answer;
}

MessageBox::Button MessageBox::custom(Shown shown, const std::function<Button()>& exec)
{
    if (!g_answers.isEmpty())
        shown.answer = g_answers.dequeue();
    else if (isHeadless())
        shown.answer = shown.defaultButton != QMessageBox::NoButton ? shown.defaultButton
                                                                    : firstButton(shown.buttons);
    else
        shown.answer = exec();
    g_history.append(shown);
    return shown.answer;
}

MessageBox::Button MessageBox::information(QWidget* parent, const QString& text,
                                           const QString& caption, Buttons buttons,
                                           Button defaultButton)
{
    return show(parent, QMessageBox::Information, text, caption, buttons, defaultButton);
}

MessageBox::Button MessageBox::warning(QWidget* parent, const QString& text, const QString& caption,
                                       Buttons buttons, Button defaultButton)
{
    return show(parent, QMessageBox::Warning, text, caption, buttons, defaultButton);
}

MessageBox::Button MessageBox::error(QWidget* parent, const QString& text, const QString& caption,
                                     Buttons buttons, Button defaultButton)
{
    return show(parent, QMessageBox::Critical, text, caption, buttons, defaultButton);
}

MessageBox::Button MessageBox::question(QWidget* parent, const QString& text,
                                        const QString& caption, Buttons buttons,
                                        Button defaultButton)
{
    return show(parent, QMessageBox::Question, text, caption, buttons, defaultButton);
}

void MessageBox::message(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::NoIcon, text, QCoreApplication::applicationName(), QMessageBox::Ok,
         QMessageBox::Ok);
}

void MessageBox::setNextAnswer(Button answer)
{
    g_answers.enqueue(answer);
}

int MessageBox::pendingAnswers()
{
    return int(g_answers.size());
}

void MessageBox::setHeadless(bool headless)
{
    g_headless = headless;
}

bool MessageBox::isHeadless()
{
    if (g_headless)
        return *g_headless;
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

const QList<MessageBox::Shown>& MessageBox::history()
{
    return g_history;
}

void MessageBox::clearHistory()
{
    g_history.clear();
    g_answers.clear();
}

QString MessageBox::lastText()
{
    return g_history.isEmpty() ? QString() : g_history.constLast().text;
}

QString MessageBox::lastCaption()
{
    return g_history.isEmpty() ? QString() : g_history.constLast().caption;
}

QMessageBox::Icon MessageBox::lastIcon()
{
    return g_history.isEmpty() ? QMessageBox::NoIcon : g_history.constLast().icon;
}

} // namespace hrm
