/*
 * Registers the print command, which writes one of two documents as a PDF. The first is the files
 * of employees given by number; the second is the employee roster, optionally limited to one
 * department and including those who have left. runPrint strips the options and checks that each
 * subcommand got only its own. It then opens the database, builds the PageDocument and hands it to
 * writePdf, whose progress callback records the page count printed at the end.
 */
#include "Command.h"

#include "core/db/TdmHRM.h"
#include "print/Printouts.h"

namespace hrmctl {

namespace {

const char* const usageText = "usage: hrmctl print employee NUMBER [NUMBER...] --pdf FILE | "
                              "hrmctl print roster [--department NAME] [--left] --pdf FILE";

int runPrint(QStringList args, Io& io)
{
    const QStringList pdf = takeOption(args, QStringLiteral("pdf"));
    const QStringList department = takeOption(args, QStringLiteral("department"));
    // removeAll drops every --left, so repeating the flag is harmless.
    const bool left = args.removeAll(QStringLiteral("--left")) > 0;
    if (args.isEmpty() || pdf.size() != 1 || department.size() > 1)
        return fail(io, QString::fromLatin1(usageText), Usage);
    const QString what = args.takeFirst();
    std::unique_ptr<hrm::print::PageDocument> document;
    QString error;
    if (what == QLatin1String("employee")) {
        // employee needs at least one number and takes neither --left nor --department.
        if (args.isEmpty() || left || !department.isEmpty())
            return fail(io, QString::fromLatin1(usageText), Usage);
        if (!openDatabase(io))
            return Failure;
        QList<hrm::print::EmployeeRef> employees;
        if (!hrm::print::findEmployees(hrm::dmHRM().conn, args, &employees, &error))
            return fail(io, error);
        document = hrm::print::employeeFile(hrm::dmHRM().conn, employees, &error);
    } else if (what == QLatin1String("roster")) {
        if (!args.isEmpty())
            return fail(io, QString::fromLatin1(usageText), Usage);
        if (!openDatabase(io))
            return Failure;
        // department.value(0) is an empty string when the option is absent.
        document = hrm::print::roster(hrm::dmHRM().conn, {department.value(0), left}, &error);
    } else {
        return fail(io, QString::fromLatin1(usageText), Usage);
    }
    if (!document)
        return fail(io, error);
    int pages = 0;
    // pages keeps the last done value the callback received and reports it as pages written; it
    // stays 0 if the callback is never called.
    if (!hrm::print::writePdf(*document, pdf.first(), &error, [&pages](qint64 done, qint64) {
            pages = int(done);
            return true;
        }))
        return fail(io, error);
    io.out << pages << " pages written to " << pdf.first() << '\n';
    io.out.flush();
    return Ok;
}

const bool registered = registerCommand(
    {"print",
     "print employee NUMBER... | roster [--department NAME] [--left]  --pdf FILE   an "
     "employee's file or the employee list as a PDF",
     runPrint});

} // namespace

} // namespace hrmctl
