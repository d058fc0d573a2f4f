#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

namespace hrm {

// Every message box of the program goes through here, so that tests can answer them without a
// display and read back what was shown.
//
// A queued answer (setNextAnswer) is taken instead of showing the box. With no answer queued
// the box is shown, except when the program runs headless (offscreen platform, or
// setHeadless(true)): then the default button answers (the first button when none is named),
// so a test never hangs on a box it did not expect. Every message, shown or answered, is kept
// in history(). A box shows its text as plain text, whatever it holds (an employee's name that
// looks like markup is shown as typed).
class MessageBox
{
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    struct Shown
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QString caption;
        Buttons buttons;
        Button defaultButton = QMessageBox::NoButton;
        Button answer = QMessageBox::NoButton;
        QList<QStringList> table; // a box with a table: its rows, titles first
    };

    // "提示" with the information icon.
    static Button information(QWidget* parent, const QString& text,
                              const QString& caption = captionInformation(),
                              Buttons buttons = QMessageBox::Ok,
                              Button defaultButton = QMessageBox::NoButton);
    // "警告" with the warning icon.
    static Button warning(QWidget* parent, const QString& text,
                          const QString& caption = captionWarning(),
                          Buttons buttons = QMessageBox::Ok,
                          Button defaultButton = QMessageBox::NoButton);
    // "错误" with the error icon.
    static Button error(QWidget* parent, const QString& text,
                        const QString& caption = captionError(), Buttons buttons = QMessageBox::Ok,
                        Button defaultButton = QMessageBox::NoButton);
    // "提示" with the question icon, Yes and No.
    static Button question(QWidget* parent, const QString& text,
                           const QString& caption = captionInformation(),
                           Buttons buttons = QMessageBox::Yes | QMessageBox::No,
                           Button defaultButton = QMessageBox::NoButton);
    // A plain message: no icon, the application's title as caption, OK.
    static void message(QWidget* parent, const QString& text);
    // Any combination of icon, caption and buttons.
    static Button show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                       const QString& caption, Buttons buttons, Button defaultButton);

    static QString captionInformation() { return QStringLiteral("提示"); }
    static QString captionWarning() { return QStringLiteral("警告"); }
    static QString captionError() { return QStringLiteral("错误"); }

    // A box of a window's own making (a table, buttons with texts of their own) under the same
    // seam: a queued answer, or headless the default button, is taken instead of `exec`, and
    // `shown` is kept in history() with the answer.
    static Button custom(Shown shown, const std::function<Button()>& exec);

    // Test seam.
    static void setNextAnswer(Button answer); // queued, taken in order
    static int pendingAnswers();
    static void setHeadless(bool headless);
    static bool isHeadless();
    static const QList<Shown>& history();
    static void clearHistory(); // also drops queued answers
    static QString lastText();
    static QString lastCaption();
    static QMessageBox::Icon lastIcon();
};

} // namespace hrm
