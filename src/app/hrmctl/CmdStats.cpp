/*
 * Registers the stats command with three subcommands, structure, turnover and due, each printing a
 * ReportTable as tab-separated rows. runStats takes the first argument as the subcommand and
 * passes the rest on. Each handler reads its options with option, rejects anything left over,
 * checks its date or year, opens the database and calls its report function. Validation comes
 * before openDatabase, so bad input is rejected without opening the database.
 */
#include "Command.h"

#include "core/db/TdmHRM.h"
#include "core/platform/Clock.h"
#include "core/stats/Statistics.h"

#include <QDate>

namespace hrmctl {

namespace {

using namespace Qt::Literals::StringLiterals;

const QString usage = u"usage: hrmctl stats structure --by Bmmc|Ygxb|Xl|Zc1|Zzmm|Mz|Hyzk|Ygxs|age|"
                      u"seniority [--date YYYY-MM-DD] [--department NAME] | "
                      u"stats turnover --year YYYY | stats due [--from YYYY-MM]"_s;

// The last value of an option, or `fallback` when it is not given.
QString option(QStringList& args, const QString& name, const QString& fallback = {})
{
    // Every occurrence of the option is removed; when it repeats, only the last value counts.
    const QStringList values = takeOption(args, name);
    return values.isEmpty() ? fallback : values.last();
}

int print(Io& io, const hrm::stats::ReportTable& table)
{
    io.out << table.toTsv();
    io.out.flush();
    return Ok;
}

int structure(QStringList args, Io& io)
{
    const QString by = option(args, u"by"_s);
    const QString date = option(args, u"date"_s);
    const QString department = option(args, u"department"_s);
    if (!args.isEmpty())
        return fail(io, usage, Usage);
    hrm::stats::StructureOptions o;
    // A key that dimensionFromKey does not recognize gives no value, which is a usage error.
    const std::optional<hrm::stats::Dimension> dimension = hrm::stats::dimensionFromKey(by);
    if (!dimension)
        return fail(io, u"--by 须为 Bmmc、Ygxb、Xl、Zc1、Zzmm、Mz、Hyzk、Ygxs、age 或 seniority"_s,
                    Usage);
    o.by = *dimension;
    // An empty --date means today by the program clock; text that cannot be parsed gives an
    // invalid date, which the next check catches.
    o.date = date.isEmpty() ? hrm::Clock::today() : QDate::fromString(date, u"yyyy-MM-dd"_s);
    if (!o.date.isValid())
        return fail(io, u"日期无效（YYYY-MM-DD）：%1"_s.arg(date), Usage);
    if (!openDatabase(io))
        return Failure;
    QString error;
    // The name is resolved to an id first; an unknown name fails with the error that
    // departmentByName sets.
    if (!department.isEmpty()) {
        const std::optional<int> id =
            hrm::stats::departmentByName(hrm::dmHRM().conn, department, &error);
        if (!id)
            return fail(io, error);
        o.departmentId = *id;
    }
    hrm::stats::StructureReport report;
    if (!hrm::stats::structureReport(hrm::dmHRM().conn, o, &report, &error))
        return fail(io, error);
    return print(io, report.table());
}

int turnover(QStringList args, Io& io)
{
    // Without --year, the current year by the program clock is used, as text, so it passes through
    // the same checks.
    const QString yearText = option(args, u"year"_s, QString::number(hrm::Clock::today().year()));
    if (!args.isEmpty())
        return fail(io, usage, Usage);
    bool ok = false;
    const int year = yearText.toInt(&ok);
    // The year must parse as a number and be exactly four characters long.
    if (!ok || yearText.size() != 4)
        return fail(io, u"年份无效（YYYY）：%1"_s.arg(yearText), Usage);
    if (!openDatabase(io))
        return Failure;
    QString error;
    hrm::stats::TurnoverReport report;
    if (!hrm::stats::turnoverReport(hrm::dmHRM().conn, year, 0, &report, &error))
        return fail(io, error);
    return print(io, report.table());
}

int due(QStringList args, Io& io)
{
    const QString from = option(args, u"from"_s);
    if (!args.isEmpty())
        return fail(io, usage, Usage);
    const QDate first =
        from.isEmpty() ? hrm::Clock::today() : QDate::fromString(from + u"-01"_s, u"yyyy-MM-dd"_s);
    if (!first.isValid() || (!from.isEmpty() && from.size() != 7))
        return fail(io, u"月份无效（YYYY-MM）：%1"_s.arg(from), Usage);
    if (!openDatabase(io))
        return Failure;
    QString error;
    hrm::stats::DueReport report;
    if (!hrm::stats::dueReport(hrm::dmHRM().conn, first, 0, &report, &error))
        return fail(io, error);
    return print(io, report.table());
}

int runStats(QStringList args, Io& io)
{
    // With no subcommand, what is empty, matches no branch and gives the usage error.
    const QString what = args.isEmpty() ? QString() : args.takeFirst();
    if (what == u"structure")
        return structure(args, io);
    if (what == u"turnover")
        return turnover(args, io);
    if (what == u"due")
        return due(args, io);
    return fail(io, usage, Usage);
}

const bool registered = registerCommand(
    {"stats",
     "stats structure --by Bmmc|Ygxb|Xl|Zc1|Zzmm|Mz|Hyzk|Ygxs|age|seniority [--date YYYY-MM-DD] "
     "[--department NAME] | stats turnover --year YYYY | stats due [--from YYYY-MM]   "
     "statistics as tab-separated rows",
     runStats});

} // namespace

} // namespace hrmctl
