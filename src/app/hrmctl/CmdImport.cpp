/*
 * Registers the import command, which appends employees from a spreadsheet or CSV file. runImport
 * loads the import mapping and opens the file before applying any --map, because targetIndex and
 * the sheet's headers need both. Each --map then assigns one source header to a target column. The
 * import runs with department identifiers fixed from their names, and only the row count is
 * printed on success.
 */
#include "Command.h"

#include "core/archive/EmployeeImport.h"
#include "core/db/TdmHRM.h"

namespace hrmctl {

namespace {

int runImport(QStringList args, Io& io)
{
    const QStringList maps = takeOption(args, QStringLiteral("map"));
    if (args.size() != 1)
        return fail(io, QStringLiteral("usage: hrmctl import FILE [--map COLUMN=HEADER]..."),
                    Usage);
    const QString file = args.first();
    if (!openDatabase(io))
        return Failure;

    hrm::Database& db = hrm::dmHRM().conn;
    hrm::EmployeeImport import(db);
    QString error;
    // Both steps must succeed in this order. Either one fills error, and a failed loadMapping
    // skips openFile.
    if (!import.loadMapping(&error) || !import.openFile(file, &error))
        return fail(io, error);

    // Each --map names a target column (its name or caption) and the header that fills it; an
    // empty header leaves the column unset.
    for (const QString& m : maps) {
        const qsizetype eq = m.indexOf(u'=');
        // eq of 0 means an empty column name ("=Name") and -1 means there is no "=" at all; both
        // are usage errors. Only the first "=" splits, so a header may itself contain "=".
        if (eq <= 0)
            return fail(io, QStringLiteral("--map needs COLUMN=HEADER, got %1").arg(m), Usage);
        const QString column = m.left(eq).trimmed();
        const QString header = m.mid(eq + 1).trimmed();
        const int target = import.targetIndex(column);
        if (target < 0)
            return fail(io, QStringLiteral("%1 is not a column of the import mapping").arg(column));
        if (!header.isEmpty() && import.sheet().headerIndex(header) < 0)
            return fail(io, QStringLiteral("%1 has no column headed %2").arg(file, header));
        import.assign(target, header);
    }
    // Stops when nothing is assigned at this point, so the import never runs without a mapped
    // column.
    if (import.assignedCount() == 0)
        return fail(io, QStringLiteral("no header of %1 matches a column caption of the import "
                                       "mapping; name them with --map COLUMN=HEADER")
                            .arg(file));

    // The rows and the department identifiers set from their names: all or nothing.
    import.setFixDepartments(true);
    const hrm::ImportOutcome outcome = import.run();
    if (!outcome.ok())
        return fail(io, outcome.error);
    io.out << "imported " << outcome.rows << " rows" << Qt::endl;
    return Ok;
}

const bool registered = registerCommand(
    {"import", "import FILE [--map COLUMN=HEADER]...   append employees from .xls/.xlsx/.csv",
     runImport});

} // namespace

} // namespace hrmctl
