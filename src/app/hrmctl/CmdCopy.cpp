#include "Command.h"

#include "core/db/DatabaseCopy.h"
#include "core/db/Engine.h"
#include "core/db/TdmHRM.h"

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
    // or be a file that does not exist yet.
    hrm::Database copy(QStringLiteral("hrmctl-copy-target"));
    QString error;
    if (!copy.create(target, &error) && copy.needsPassword() && isatty(STDIN_FILENO)) {
        target.setPassword(askSecret(io, QStringLiteral("Password for %1: ").arg(target.text())));
        copy.create(target, &error);
    }
    if (!copy.isOpen())
        return fail(io, QStringLiteral("cannot open %1: %2").arg(target.text(), error));

    QList<hrm::CopiedTable> tables;
    if (!hrm::copyDatabase(source, copy, &tables, &error)) {
        copy.close();
        hrm::Engine::of(target).discardCreated(target);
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
