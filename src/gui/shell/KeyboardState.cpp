#include "gui/shell/KeyboardState.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLibrary>

namespace hrm {

LockKeys queryLockKeys()
{
    LockKeys keys;
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return keys;
    // int XkbGetIndicatorState(Display*, unsigned int device, unsigned int* state)
    using GetIndicatorState = int (*)(Display*, unsigned int, unsigned int*);
    static const auto getState = reinterpret_cast<GetIndicatorState>(
        QLibrary::resolve(QStringLiteral("X11"), 6, "XkbGetIndicatorState"));
    if (!getState)
        return keys;
    constexpr unsigned int coreKeyboard = 0x0100; // XkbUseCoreKbd
    unsigned int state = 0;
    if (getState(x11->display(), coreKeyboard, &state) != 0) // Success is 0
        return keys;
    // The core keyboard's first two indicators are Caps Lock and Num Lock.
    keys.known = true;
    keys.capsLock = state & 0x1;
    keys.numLock = state & 0x2;
#endif
    return keys;
}

bool KeyWatcher::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach the window first, once, before the widget with the focus.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert || key == Qt::Key_CapsLock || key == Qt::Key_NumLock)
            emit keyPressed(key);
    }
    return false;
}

} // namespace hrm
