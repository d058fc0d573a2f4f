#include "Command.h"

#include "core/db/TdmHRM.h"
#include "core/migration/MdbReader.h"
#include "core/migration/Migration.h"

#include <QFileInfo>

namespace hrmctl {

namespace {

int runMigrate(QStringList args, Io& io)
{
    const QStringList targets = takeOption(args, QStringLiteral("to"));
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return fail(io, QStringLiteral("usage: hrmctl migrate FILE.mdb [--to DATABASE]"), Usage);
    const QString source = args.first();
    const QString target = targets.isEmpty() ? hrm::TdmHRM::localPath() : targets.last();
    if (QFileInfo::exists(target))
        return fail(io, QStringLiteral("%1 exists already; it is left as it is").arg(target));

    // The old file is only read.
    hrm::migration::MdbReader reader;
    QString error;
    if (!reader.open(source, &error))
        return fail(io, QStringLiteral("cannot read %1: %2").arg(source, error));
    hrm::migration::MigrationReport report;
    if (!hrm::migration::migrateToFile(reader, target, &report, &error))
        return fail(io, QStringLiteral("cannot migrate %1: %2").arg(source, error));
    for (const QString& line : report.lines())
        io.out << line << '\n';
    io.out << "created " << target << Qt::endl;
    return Ok;
}

const bool registered = registerCommand(
    {"migrate",
     "migrate FILE.mdb [--to DATABASE]   bring an old .mdb file over into a new database "
     "(default: the program folder's, when it does not exist yet)",
     runMigrate});
} // namespace

} // namespace hrmctl
