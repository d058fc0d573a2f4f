/*
 * Registers the translate command, which prints JetSql's translation of one statement into SQLite
 * (the default) or PostgreSQL, without opening any database.
 */
#include "Command.h"

#include "core/db/JetSql.h"

namespace hrmctl {

namespace {
int runTranslate(QStringList args, Io& io)
{
    const QStringList dialects = takeOption(args, QStringLiteral("dialect"));
    hrm::Dialect dialect = hrm::Dialect::SQLite;
    if (!dialects.isEmpty()) {
        // Matched case-insensitively: "postgres" and "postgresql" both select PostgreSQL.
        const QString d = dialects.last().toLower();
        if (d == QLatin1String("postgresql") || d == QLatin1String("postgres"))
            dialect = hrm::Dialect::PostgreSQL;
        else if (d != QLatin1String("sqlite"))
            return fail(io, QStringLiteral("unknown dialect %1 (sqlite or postgresql)").arg(d),
                        Usage);
    }
    // The dialect is checked before the argument count, so a bad --dialect is reported even when
    // no statement is given.
    if (args.size() != 1)
        return fail(io, QStringLiteral("usage: hrmctl translate [--dialect D] STATEMENT"), Usage);
    // Only the translated sql text is printed; the rest of the result is not used.
    io.out << hrm::JetSql::translate(args.first(), dialect).sql << Qt::endl;
    return Ok;
}

const bool registered = registerCommand(
    {"translate", "translate [--dialect sqlite|postgresql] STATEMENT   print the translation",
     runTranslate});
} // namespace

} // namespace hrmctl
