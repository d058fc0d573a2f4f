#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QAction;
class QWidget;

namespace hrm {

// The main window's lock: while the operator is away, the guarded menus, the side bar and
// some toolbar buttons are disabled; the login password unlocks them. The state lives only as
// long as the main window; the leave button's caption shows it.
class ScreenLock : public QObject
{
    Q_OBJECT
public:
    // `window` is the parent of the unlock window.
    explicit ScreenLock(QWidget* window);

    // The toolbar button (or its action) whose caption reads "锁定" or "解锁".
    void setLeaveButton(QAbstractButton* button);
    void setLeaveAction(QAction* action);
    // What the lock disables; a menu is guarded through its menuAction().
    void guard(QWidget* widget);
    void guard(QAction* action);

    // Asks whether the unlock may happen; TfrmUnlock by default.
    void setUnlockPrompt(std::function<bool(QWidget*)> prompt);

    bool isLocked() const { return m_locked; }

    // The action of the leave entry and button: locks when unlocked, else asks for the
    // password and unlocks when it is right.
    void toggle();
    void lock();
    bool unlock();

    static QString lockCaption() { return QStringLiteral("锁定"); }
    static QString unlockCaption() { return QStringLiteral("解锁"); }

signals:
    void lockedChanged(bool locked);

private:
    void apply(bool locked);

    QPointer<QWidget> m_window;
    QPointer<QAbstractButton> m_button;
    QPointer<QAction> m_action;
    QList<QPointer<QWidget>> m_widgets;
    QList<QPointer<QAction>> m_actions;
    std::function<bool(QWidget*)> m_prompt;
    bool m_locked = false;
};

} // namespace hrm
