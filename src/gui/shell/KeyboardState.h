#pragma once

#include <QObject>

namespace hrm {

// The state of the keyboard's lock keys, for the status bar.
struct LockKeys
{
    bool known = false; // false where the window system does not tell
    bool capsLock = false;
    bool numLock = false;
};

// Asks the window system. On X11 the keyboard's indicators are read through the X library,
// loaded when first needed; elsewhere the state is unknown.
LockKeys queryLockKeys();

// Watches the whole application for the Insert, Caps Lock and Num Lock keys (install it on the
// application). Each key press is reported once, as it reaches its window.
class KeyWatcher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void keyPressed(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace hrm
