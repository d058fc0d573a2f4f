/*
 * Centres a window on the primary screen's available area; without a primary screen it does
 * nothing.
 */
#include "gui/framework/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace hrm {

void centreOnScreen(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace hrm
