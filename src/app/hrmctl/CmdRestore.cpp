#include "Command.h"

#include "core/admin/FileSwap.h"
#include "core/admin/Restore.h"
#include "core/db/TdmHRM.h"

#include <QDir>

namespace hrmctl {

namespace {
int runRestore(QStringList args, Io& io)
{
    if (args.size() != 1)
        return fail(io, QStringLiteral("usage: hrmctl restore FILE"), Usage);
    hrm::TdmHRM& dm = hrm::dmHRM();
    const QString configured = hrm::TdmHRM::configuredPath();
    QString error;
    // A local database that no longer opens can still be replaced by a backup; a network
    // database must open, so that the restore can say it is not the local one.
    if (!dm.open(configured, &error) &&
        !hrm::fileswap::sameFile(configured, hrm::TdmHRM::localPath()))
        return fail(io, QStringLiteral("cannot open %1: %2").arg(configured, error));

    const hrm::RestoreResult r = hrm::restoreDatabase(dm, args.first());
    if (!r.restored)
        return fail(io, QStringLiteral("restore refused: %1").arg(r.error));
    io.out << "restored " << QDir::toNativeSeparators(r.database) << " from "
           << QDir::toNativeSeparators(args.first()) << '\n';
    if (!r.keptCopy.isEmpty())
        io.out << "kept " << QDir::toNativeSeparators(r.keptCopy) << '\n';
    io.out.flush();
    return Ok;
}

const bool registered = registerCommand(
    {"restore",
     "restore FILE   replace the local database by the backup FILE (the old one is kept)",
     runRestore});
} // namespace

} // namespace hrmctl
