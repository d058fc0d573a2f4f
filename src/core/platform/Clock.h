#pragma once

#include <QDate>
#include <QDateTime>

namespace hrm {

// The one source of "now" for the program and for the database's now(). Tests fix it to
// check date rules (a recompute on a given day, reminders for a given month).
class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }

    // Fixes the clock at the given moment; an invalid value returns to the real clock.
    static void setFixed(const QDateTime& moment);
    // The fixed moment, or an invalid value while the clock runs.
    static QDateTime fixedMoment();
};

} // namespace hrm
