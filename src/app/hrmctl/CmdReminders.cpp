/*
 * Registers the reminders command, which prints the reminder list lines for one day: today by the
 * program clock, unless a YYYY-MM-DD date is given.
 */
#include "Command.h"

#include "core/db/TdmHRM.h"
#include "core/platform/Clock.h"
#include "core/reminders/Reminders.h"

#include <QDate>

namespace hrmctl {

namespace {
int runReminders(QStringList args, Io& io)
{
    if (args.size() > 1)
        return fail(io, QStringLiteral("usage: hrmctl reminders [YYYY-MM-DD]"), Usage);
    QDate day = hrm::Clock::today();
    if (!args.isEmpty()) {
        // With this format, fromString rejects a month or day written without its leading zero, as
        // well as a day past the end of its month.
        day = QDate::fromString(args.first(), QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            return fail(io, QStringLiteral("not a date (YYYY-MM-DD): %1").arg(args.first()), Usage);
    }
    if (!openDatabase(io))
        return Failure;
    QString error;
    const QStringList lines = hrm::reminderListLines(hrm::dmHRM().conn, day, &error);
    // An empty list is treated as failure, with error carrying the reason.
    if (lines.isEmpty())
        return fail(io, error);
    for (const QString& line : lines)
        io.out << line << '\n';
    io.out.flush();
    return Ok;
}

const bool registered = registerCommand(
    {"reminders", "reminders [YYYY-MM-DD]   the ten reminder counts for the day (default today)",
     runReminders});
} // namespace

} // namespace hrmctl
