/*
 * Registers the migrate command, which copies an old .mdb file into a new database. runMigrate
 * resolves the target, which defaults to a file at the program's local path, and refuses one that
 * already exists. It then opens the source for reading and calls migrateTo. If that call failed
 * for want of a server password and stdin is a terminal, it asks for the password and calls once
 * more. The report's lines are printed before the final created line.
 */
#include "Command.h"

#include "core/db/DatabaseLocation.h"
#include "core/db/TdmHRM.h"
#include "core/migration/MdbReader.h"
#include "core/migration/Migration.h"

#include <QFileInfo>

#include <unistd.h>

namespace hrmctl {

namespace {

int runMigrate(QStringList args, Io& io)
{
    const QStringList targets = takeOption(args, QStringLiteral("to"));
    // Needs exactly one positional argument that does not start with "--", so an unknown option is
    // not taken for the file, and at most one --to.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")) || targets.size() > 1)
        return fail(io, QStringLiteral("usage: hrmctl migrate FILE.mdb [--to DATABASE]"), Usage);
    const QString source = args.first();
    hrm::DatabaseLocation target = targets.isEmpty()
                                       ? hrm::DatabaseLocation::file(hrm::TdmHRM::localPath())
                                       : hrm::DatabaseLocation(targets.first());
    if (!target.isValid())
        return fail(io, target.error());
    if (!target.isServer() && QFileInfo::exists(target.filePath()))
        return fail(io,
                    QStringLiteral("%1 exists already; it is left as it is").arg(target.text()));

    // The old file is only read.
    hrm::migration::MdbReader reader;
    QString error;
    if (!reader.open(source, &error))
        return fail(io, QStringLiteral("cannot read %1: %2").arg(source, error));
    hrm::migration::MigrationReport report;
    bool needsPassword = false;
    // The empty braces pass a default-built argument; needsPassword is set by the call.
    bool ok = hrm::migration::migrateTo(reader, target, &report, &error, {}, &needsPassword);
    if (!ok && needsPassword && isatty(STDIN_FILENO)) {
        target.setPassword(askSecret(io, QStringLiteral("Password for %1: ").arg(target.text())));
        // The second call passes no needsPassword pointer, so a wrong password simply fails.
        ok = hrm::migration::migrateTo(reader, target, &report, &error);
    }
    if (!ok)
        return fail(io, QStringLiteral("cannot migrate %1: %2").arg(source, error));
    for (const QString& line : report.lines())
        io.out << line << '\n';
    io.out << "created " << target.text() << Qt::endl;
    return Ok;
}

const bool registered = registerCommand(
    {"migrate",
     "migrate FILE.mdb [--to DATABASE]   bring an old .mdb file over into a new database: a new "
     "file (default: the program folder's, when it does not exist yet) or an empty server "
     "database (postgresql://user@host:port/db)",
     runMigrate});
} // namespace

} // namespace hrmctl
