/*
 * Registers the sql command, which runs one statement against the open database and prints the
 * result as tab-separated text. runSql binds each --param NAME=VALUE as a string and executes the
 * statement. For a non-select it prints the affected-row count. Otherwise it prints a header of
 * field names followed by one line per row, with each value passed through cellText.
 */
#include "Command.h"

#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"

#include <QSqlRecord>

namespace hrmctl {

namespace {
// One row per line: tabs and line breaks inside a value would break that.
QString cellText(const QVariant& v)
{
    // NULL and an empty string both print as nothing.
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("\\x") + QString::fromLatin1(v.toByteArray().toHex());
    QString s = v.toString();
    // Backslashes are doubled first; otherwise the backslashes added by the later replacements
    // would be doubled as well.
    s.replace(u'\\', QLatin1String("\\\\"));
    s.replace(u'\t', QLatin1String("\\t"));
    s.replace(u'\r', QLatin1String("\\r"));
    s.replace(u'\n', QLatin1String("\\n"));
    return s;
}
int runSql(QStringList args, Io& io)
{
    const QStringList params = takeOption(args, QStringLiteral("param"));
    if (args.size() != 1)
        return fail(io, QStringLiteral("usage: hrmctl sql [--param NAME=VALUE]... STATEMENT"),
                    Usage);
    if (!openDatabase(io))
        return Failure;

    hrm::Dataset ds(hrm::dmHRM().conn);
    ds.setSql(args.first());
    for (const QString& p : params) {
        // eq of 0 means an empty name, and -1 means there is no "="; only the first "=" splits, so
        // a value may contain "=".
        const qsizetype eq = p.indexOf(u'=');
        if (eq <= 0)
            return fail(io, QStringLiteral("--param needs NAME=VALUE, got %1").arg(p), Usage);
        ds.bind(p.left(eq), p.mid(eq + 1));
    }
    if (!ds.exec())
        return fail(io, ds.lastError());
    if (!ds.query().isSelect()) {
        io.out << ds.rowsAffected() << " rows affected" << Qt::endl;
        return Ok;
    }
    const QSqlRecord rec = ds.record();
    QStringList header;
    for (int i = 0; i < rec.count(); ++i)
        header << rec.fieldName(i);
    io.out << header.join(u'\t') << '\n';
    while (ds.next()) {
        QStringList cells;
        for (int i = 0; i < rec.count(); ++i)
            cells << cellText(ds.value(i));
        io.out << cells.join(u'\t') << '\n';
    }
    io.out.flush();
    return Ok;
}

const bool registered = registerCommand(
    {"sql", "sql [--param NAME=VALUE]... STATEMENT   run one statement (Access dialect)", runSql});
} // namespace

} // namespace hrmctl
