#include "gui/reminders/ReminderWindow.h"

#include "core/db/TdmHRM.h"
#include "gui/reminders/TfrmRstx.h"

#include <QPointer>

namespace hrm {

namespace {

QPointer<TfrmRstx>& modeless()
{
    static QPointer<TfrmRstx> window;
    return window;
}

} // namespace

TfrmRstx* modelessReminderWindow()
{
    return modeless().data();
}

void openReminderWindow(QWidget* parent, bool modal)
{
    if (!modal) {
        if (!modeless())
            modeless() = new TfrmRstx(dmHRM().conn, parent);
        modeless()->show();
        modeless()->raise();
        modeless()->activateWindow();
        return;
    }

    // "详细" while the window opened at login still shows: that same window, as it stands,
    // goes into modal use and, like every modal opening, is destroyed afterwards.
    QPointer<TfrmRstx> window;
    if (modeless() && modeless()->isVisible()) {
        window = modeless();
        window->hide(); // exec() shows it again, modal
    }
    if (!window.data())
        window = new TfrmRstx(dmHRM().conn, parent);
    else
        modeless() = nullptr;
    window->exec();
    if (window.data())
        delete window.data();
}

} // namespace hrm
