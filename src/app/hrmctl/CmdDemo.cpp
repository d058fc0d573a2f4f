/*
 * Registers the demo command, which fills a database that holds no employees with generated
 * employee data. runDemo reads --employees and --seed, checks both, opens the database, and passes
 * the connection and options to generateDemoData along with a progress callback. The result's
 * status picks the exit: a refusal when employees already exist, a failure carrying the error
 * text, or a summary line on stdout. On a terminal, the elapsed time follows the summary on
 * stderr.
 */
#include "Command.h"

#include "core/archive/DemoData.h"
#include "core/db/TdmHRM.h"

#include <QElapsedTimer>

#include <unistd.h>

namespace hrmctl {

namespace {

const char* const usageText = "usage: hrmctl demo --employees N [--seed S]";

int runDemo(QStringList args, Io& io)
{
    const QStringList employees = takeOption(args, QStringLiteral("employees"));
    const QStringList seeds = takeOption(args, QStringLiteral("seed"));
    // Any argument left after the two options is a usage error, and so is a missing --employees;
    // when an option repeats, only its last value is used below.
    if (!args.isEmpty() || employees.isEmpty())
        return fail(io, QString::fromLatin1(usageText), Usage);

    bool ok = false;
    hrm::DemoOptions options;
    options.employees = employees.last().toInt(&ok);
    // toInt fails on text such as "1e6" or "abc", which leaves ok false; the message then quotes
    // the text exactly as it was given.
    if (!ok || options.employees < 1 || options.employees > 5000000)
        return fail(io,
                    QStringLiteral("--employees needs a number from 1 to 5000000, got %1")
                        .arg(employees.last()),
                    Usage);
    // Without --seed, options.seed keeps the default that DemoOptions gives it.
    if (!seeds.isEmpty()) {
        options.seed = seeds.last().toULongLong(&ok);
        if (!ok)
            return fail(io, QStringLiteral("--seed needs a whole number, got %1").arg(seeds.last()),
                        Usage);
    }
    if (!openDatabase(io))
        return Failure;

    // Progress goes to a terminal only; a script reads the summary line alone.
    const bool showProgress = isatty(STDERR_FILENO);
    QElapsedTimer timer;
    timer.start();
    const hrm::DemoResult result =
        hrm::generateDemoData(hrm::dmHRM().conn, options, [&](qint64 done, qint64 total) {
            if (showProgress)
                io.err << "\rgenerating employees " << done << '/' << total << Qt::flush;
            // Returning true lets generation continue; this callback never asks it to stop.
            return true;
        });
    // Ends the progress line that was rewritten with \r, so later stderr text starts on a fresh
    // line.
    if (showProgress)
        io.err << Qt::endl;

    switch (result.status) {
    case hrm::DemoResult::Status::HasEmployees:
        return fail(io, QStringLiteral("the database holds %1 employees already; demo data goes "
                                       "only into a database without employees; nothing changed")
                            .arg(result.existingEmployees));
    case hrm::DemoResult::Status::Failed:
        return fail(io, QStringLiteral("demo data not written: %1").arg(result.error));
    case hrm::DemoResult::Status::Done:
        break;
    }
    io.out << "employees " << result.employees << " (" << result.left << " have left)"
           << ", departments " << result.departments << ", linked rows " << result.linkedRows
           << Qt::endl;
    // The elapsed milliseconds are divided by 1000 and shown with one decimal: 12345 ms prints
    // "12.3 s".
    if (showProgress)
        io.err << "done in " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s"
               << Qt::endl;
    return Ok;
}

const bool registered = registerCommand(
    {"demo", "demo --employees N [--seed S]   fill a database without employees with demo data",
     runDemo});

} // namespace

} // namespace hrmctl
