/*
 * Implements hrmctl backup: it takes at most one --to folder, falling back to the configured
 * backup folder, and opens the database. It then copies the database there under a file name built
 * from today's date and prints the written path with native separators.
 */
#include "Command.h"

#include "core/admin/Backup.h"
#include "core/db/TdmHRM.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Clock.h"

#include <QDir>

namespace hrmctl {

namespace {
int runBackup(QStringList args, Io& io)
{
    const QStringList to = takeOption(args, QStringLiteral("to"));
    // takeOption removes the --to option from args, so any argument left over is a usage error.
    if (!args.isEmpty() || to.size() > 1)
        return fail(io, QStringLiteral("usage: hrmctl backup [--to DIR]"), Usage);
    const QString folder = to.isEmpty() ? hrm::AppSettings::backPath() : to.first();
    if (!openDatabase(io))
        return Failure;
    QString written;
    QString error;
    if (!hrm::backupToFolder(hrm::dmHRM().conn, folder, hrm::backupFileName(hrm::Clock::today()),
                             &written, &error))
        return fail(io, QStringLiteral("backup failed: %1").arg(error));
    io.out << QDir::toNativeSeparators(written) << Qt::endl;
    return Ok;
}

const bool registered = registerCommand(
    {"backup",
     "backup [--to DIR]   copy the database to DIR/DIDED_<date>.OV (default: the backup folder)",
     runBackup});
} // namespace

} // namespace hrmctl
