/*
 * Implements the hrmctl attendance command: it checks that a known step and exactly one further
 * argument were given, opens the database, and passes that argument to the matching attendance
 * function. For formula the argument is display formula text to translate; for every other step it
 * is a month key. Each month step returns a MonthResult, which report turns into one output line
 * and an exit code. The command is registered during static initialisation through
 * registerCommand.
 */
#include "Command.h"

#include "core/attendance/AttendanceFormula.h"
#include "core/attendance/AttendanceMonth.h"
#include "core/db/TdmHRM.h"

namespace hrmctl {

namespace {

const char* const UsageText =
    "usage: hrmctl attendance formula TEXT | create-month KEY | delete-month KEY | lock KEY | "
    "unlock KEY | zero KEY | sum KEY | calculate KEY";

int runFormula(const QString& text, Io& io)
{
    // The formula text arrives in the key argument. Translation runs against the open connection,
    // which is why the database is opened before this step too.
    const hrm::FormulaTranslation t = hrm::translateFormula(hrm::dmHRM().conn, text);
    if (!t.ok)
        return fail(io, hrm::formulaErrorText(t.reason));
    io.out << t.columnFormula << '\n';
    io.out.flush();
    return Ok;
}

// One step of a month: its outcome as one line, and Ok only when it was done.
int report(const hrm::MonthResult& r, const QString& doneText, Io& io)
{
    if (r.status != hrm::MonthResult::Status::Done) {
        QString message = r.message;
        if (!r.detail.isEmpty())
            message += QStringLiteral(": ") + r.detail;
        return fail(io, message);
    }
    // A multi-line message from the step is printed on one line with its newlines turned into
    // spaces. The step's own done text is used only when there is no message.
    io.out << (r.message.isEmpty() ? doneText : QString(r.message).replace(u'\n', u' ')) << '\n';
    io.out.flush();
    return Ok;
}

int runAttendance(QStringList args, Io& io)
{
    if (args.size() != 2)
        return fail(io, QString::fromLatin1(UsageText), Usage);
    const QString step = args.at(0);
    const QString key = args.at(1);
    static const QStringList steps{QStringLiteral("formula"),      QStringLiteral("create-month"),
                                   QStringLiteral("delete-month"), QStringLiteral("lock"),
                                   QStringLiteral("unlock"),       QStringLiteral("zero"),
                                   QStringLiteral("sum"),          QStringLiteral("calculate")};
    if (!steps.contains(step))
        return fail(io, QString::fromLatin1(UsageText), Usage);
    // Only month steps need a non-blank key. Formula text is passed on as given, even when blank.
    if (step != QStringLiteral("formula") && key.trimmed().isEmpty())
        return fail(io, QStringLiteral("the month key is empty"), Usage);
    if (!openDatabase(io))
        return Failure;
    hrm::Database& db = hrm::dmHRM().conn;

    if (step == QStringLiteral("formula"))
        return runFormula(key, io);
    if (step == QStringLiteral("create-month")) {
        const hrm::MonthResult r = hrm::createMonth(db, key);
        // createMonth can succeed yet make no rows when no employee is serving. This counts as a
        // failure, so the exit code shows that no month was made.
        if (r.ok() && r.rows == 0)
            return fail(io, QStringLiteral("没有在职员工，考勤月份【%1】没有新建。").arg(key));
        return report(r, QStringLiteral("%1 rows created").arg(r.rows), io);
    }
    if (step == QStringLiteral("delete-month")) {
        bool exists = false;
        QString error;
        // A missing month is reported with its own message before deleteMonth is ever called.
        if (!hrm::monthExists(db, key, &exists, &error))
            return fail(io, error);
        if (!exists)
            return fail(io, QStringLiteral("考勤月份【%1】不存在！").arg(key));
        const hrm::MonthResult r = hrm::deleteMonth(db, key);
        return report(r, QStringLiteral("%1 rows deleted").arg(r.rows), io);
    }
    if (step == QStringLiteral("lock") || step == QStringLiteral("unlock"))
        return report(hrm::setMonthLocked(db, key, step == QStringLiteral("lock")),
                      step == QStringLiteral("lock") ? QStringLiteral("locked")
                                                     : QStringLiteral("unlocked"),
                      io);
    if (step == QStringLiteral("zero"))
        return report(hrm::zeroMonth(db, key), QStringLiteral("zeroed"), io);
    // The result's message takes precedence, so "no records" is printed only when summing returns
    // no message.
    if (step == QStringLiteral("sum"))
        return report(hrm::sumMonth(db, key), QStringLiteral("no records"), io);
    return report(hrm::calculateMonth(db, key), QStringLiteral("no calculated items"), io);
}

const bool registered = registerCommand(
    {"attendance",
     "attendance formula TEXT | create-month|delete-month|lock|unlock|zero|sum|calculate KEY",
     runAttendance});

} // namespace

} // namespace hrmctl
