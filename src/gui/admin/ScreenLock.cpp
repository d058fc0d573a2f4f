/*
 * Keeps a lock flag for a window. apply() enables or disables each guarded widget and action and
 * sets the caption of the leave button and action to match. Unlocking asks a replaceable prompt,
 * TfrmUnlock::run by default, with the window as parent; locking asks nothing. Guarded objects are
 * held by QPointer, so any destroyed in the meantime are skipped.
 */
#include "gui/admin/ScreenLock.h"

#include "gui/admin/TfrmUnlock.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace hrm {

ScreenLock::ScreenLock(QWidget* window)
    : QObject(window), m_window(window), m_prompt(&TfrmUnlock::run)
{}

void ScreenLock::setLeaveButton(QAbstractButton* button)
{
    m_button = button;
    // The caption names the next step, so it shows the unlock caption while the screen is locked.
    if (m_button)
        m_button->setText(m_locked ? unlockCaption() : lockCaption());
}

void ScreenLock::setLeaveAction(QAction* action)
{
    m_action = action;
    if (m_action)
        m_action->setText(m_locked ? unlockCaption() : lockCaption());
}

void ScreenLock::guard(QWidget* widget)
{
    if (!widget)
        return;
    m_widgets.append(widget);
    // An object guarded while the screen is already locked is disabled at once, so the order of
    // guard() and lock() does not matter.
    if (m_locked)
        widget->setEnabled(false);
}

void ScreenLock::guard(QAction* action)
{
    if (!action)
        return;
    m_actions.append(action);
    if (m_locked)
        action->setEnabled(false);
}

void ScreenLock::setUnlockPrompt(std::function<bool(QWidget*)> prompt)
{
    // An empty function falls back to the default, so m_prompt can be called at any time.
    m_prompt = prompt ? std::move(prompt) : std::function<bool(QWidget*)>(&TfrmUnlock::run);
}

void ScreenLock::toggle()
{
    if (m_locked)
        unlock();
    else
        lock();
}

void ScreenLock::lock()
{
    if (!m_locked)
        apply(true);
}

bool ScreenLock::unlock()
{
    // Unlocking a screen that is not locked succeeds without asking.
    if (!m_locked)
        return true;
    // A refused prompt leaves everything locked and returns false.
    if (!m_prompt(m_window))
        return false;
    apply(false);
    return true;
}

void ScreenLock::apply(bool locked)
{
    m_locked = locked;
    for (const QPointer<QWidget>& w : std::as_const(m_widgets)) {
        if (w)
            w->setEnabled(!locked);
    }
    for (const QPointer<QAction>& a : std::as_const(m_actions)) {
        if (a)
            a->setEnabled(!locked);
    }
    const QString caption = locked ? unlockCaption() : lockCaption();
    if (m_button)
        m_button->setText(caption);
    if (m_action)
        m_action->setText(caption);
    // Emitted after the state changes, so listeners already see isLocked() updated.
    emit lockedChanged(locked);
}

} // namespace hrm
