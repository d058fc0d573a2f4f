#include "Command.h"

#include "core/calendar/LunarCalendar.h"

#include <QDate>

namespace hrmctl {

namespace {
// One line per date: the date as given, a tab, and the main window's lunar line. A date that
// cannot be read is reported on stderr and skipped; the others are still printed, and the exit
// code is then 1.
int runLunar(QStringList args, Io& io)
{
    if (args.isEmpty())
        return fail(io, QStringLiteral("usage: hrmctl lunar YYYY-MM-DD..."), Usage);
    int code = Ok;
    for (const QString& arg : std::as_const(args)) {
        const QDate date = QDate::fromString(arg, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid()) {
            io.out.flush(); // keep the lines in order where both streams go to one place
            code = fail(io, QStringLiteral("not a date (YYYY-MM-DD): %1").arg(arg));
            continue;
        }
        io.out << arg << '\t' << hrm::LunarCalendar::chineseLine(date) << Qt::endl;
    }
    return code;
}

const bool registered = registerCommand(
    {"lunar",
     "lunar YYYY-MM-DD...   the Chinese calendar line of each date (1901 to 2050; else the year "
     "alone); an unreadable date is reported, the rest still printed, exit code 1",
     runLunar});
} // namespace

} // namespace hrmctl
