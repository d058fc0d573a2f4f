#include "Command.h"

#include "core/admin/FileSwap.h"
#include "core/db/DatabaseCopy.h"
#include "core/db/Engine.h"
#include "core/db/TdmHRM.h"

#include <QFileInfo>

#include <unistd.h>

namespace hrmctl {

namespace {

int runCopy(QStringList args, Io& io)
{
    const QStringList to = takeOption(args, QStringLiteral("to"));
    if (!args.isEmpty() || to.size() != 1)
        return fail(io, QStringLiteral("usage: hrmctl copy --to URL"), Usage);
    hrm::DatabaseLocation target(to.first());
    if (!target.isValid())
        return fail(io, target.error());
    if (!openDatabase(io))
        return Failure;
    hrm::Database& source = hrm::dmHRM().conn;
    if (target.sameAs(source.location()))
        return fail(io, QStringLiteral("the database cannot be copied into itself"));

    // The target must exist and be empty (a server database made by its owner for the office),
    // or be a file that does not exist yet. A file is built under a name of its own and takes
    // its name only when whole, so that a killed run leaves no half database under it.
    if (!target.isServer() && QFileInfo::exists(target.filePath()))
        return fail(io,
                    QStringLiteral("cannot open %1: the file exists already").arg(target.text()));
    hrm::DatabaseLocation building = target.isServer()
                                         ? target
                                         : hrm::DatabaseLocation::file(hrm::fileswap::buildingName(
                                               target.filePath(), QStringLiteral("copy")));
    hrm::Database copy(QStringLiteral("hrmctl-copy-target"));
    QString error;
    if (!copy.create(building, &error) && copy.needsPassword() && isatty(STDIN_FILENO)) {
        target.setPassword(askSecret(io, QStringLiteral("Password for %1: ").arg(target.text())));
        building = target;
        copy.create(building, &error);
    }
    if (!copy.isOpen())
        return fail(io, QStringLiteral("cannot open %1: %2").arg(target.text(), error));

    QList<hrm::CopiedTable> tables;
    bool copied = hrm::copyDatabase(source, copy, &tables, &error);
    copy.close();
    if (copied && !target.isServer())
        copied = hrm::fileswap::renameNew(building.filePath(), target.filePath(), &error);
    if (!copied) {
        hrm::Engine::of(target).discardCreated(building);
        return fail(io, QStringLiteral("copy failed, nothing was copied: %1").arg(error));
    }
    qint64 total = 0;
    for (const hrm::CopiedTable& t : std::as_const(tables)) {
        io.out << t.table << ' ' << t.rows << '\n';
        total += t.rows;
    }
    io.out << "copied " << total << " rows into " << target.text() << Qt::endl;
    return Ok;
}

const bool registered = registerCommand(
    {"copy",
     "copy --to URL   copy the whole database into an empty server database (or a new file)",
     runCopy});

} // namespace

} // namespace hrmctl
