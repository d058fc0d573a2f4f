/*
 * Registers the recompute command, which refreshes the stored ages and seniority at once through
 * recomputeNow and prints how many rows changed.
 */
#include "Command.h"

#include "core/db/TdmHRM.h"
#include "core/shell/DailyRecompute.h"

namespace hrmctl {

namespace {
int runRecompute(QStringList args, Io& io)
{
    if (!args.isEmpty())
        return fail(io, QStringLiteral("usage: hrmctl recompute"), Usage);
    if (!openDatabase(io))
        return Failure;
    QString error;
    const int changed = hrm::recomputeNow(hrm::dmHRM().conn, &error);
    // A negative count signals failure, with the reason in error; zero is a success in which
    // nothing changed.
    if (changed < 0)
        return fail(io, error);
    io.out << "recomputed ages and seniority: " << changed << " rows changed\n";
    io.out.flush();
    return Ok;
}

const bool registered = registerCommand(
    {"recompute",
     "recompute   recompute ages and seniority now, whatever day the last start recorded, and "
     "print how many rows changed",
     runRecompute});
} // namespace

} // namespace hrmctl
