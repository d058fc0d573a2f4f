/*
 * Registers two commands, resign and reinstate, which record an employee leaving and coming back.
 * Both read the same options through takeMoveOptions into a MoveOptions and open the database.
 * They copy the employee-link columns from a master row with linkColumns, then add their own
 * columns and hand the map to saveResignation or saveReinstatement. resign looks the number up in
 * rs_Ygxx; reinstate looks it up in rs_Lzyg and also copies the leaving columns from the newest
 * resignation record. Each prints the number the move returns.
 */
#include "Command.h"

#include "core/data/RecordWriter.h"
#include "core/db/TdmHRM.h"
#include "core/personnel/Resignation.h"
#include "core/platform/Clock.h"

#include <QDate>

namespace hrmctl {

namespace {

// What the two commands share: the type, the date, the reason and the two options.
struct MoveOptions
{
    QString type;
    QDate date;
    QString reason;
    // Both keep flags are stored inverted further on: the saved values say whether to end
    // contracts and stop insurance, so by default both happen.
    bool keepContracts = false;
    bool keepInsurance = false;
};

// Removes every occurrence of --name and reports whether there was at least one.
bool takeFlag(QStringList& args, const QString& name)
{
    return args.removeAll(QStringLiteral("--") + name) > 0;
}

// Reads the options; false with the exit code in `code` when they are wrong.
bool takeMoveOptions(QStringList& args, const char* usage, MoveOptions* o, Io& io, int* code)
{
    const QStringList types = takeOption(args, QStringLiteral("type"));
    const QStringList dates = takeOption(args, QStringLiteral("date"));
    const QStringList reasons = takeOption(args, QStringLiteral("reason"));
    o->keepContracts = takeFlag(args, QStringLiteral("keep-contracts"));
    o->keepInsurance = takeFlag(args, QStringLiteral("keep-insurance"));
    // Exactly one positional argument, the number, must remain, and --type is required.
    if (args.size() != 1 || types.isEmpty()) {
        *code = fail(io, QString::fromLatin1(usage), Usage);
        return false;
    }
    o->type = types.last();
    // value(-1) on an empty list gives an empty string, so leaving out --reason stores an empty
    // reason.
    o->reason = reasons.value(reasons.size() - 1);
    // Uses the program clock's date unless --date overrides it.
    o->date = hrm::Clock::today();
    if (!dates.isEmpty()) {
        o->date = QDate::fromString(dates.last(), QStringLiteral("yyyy-MM-dd"));
        if (!o->date.isValid()) {
            *code = fail(io, QStringLiteral("--date needs YYYY-MM-DD, got %1").arg(dates.last()),
                         Usage);
            return false;
        }
    }
    return true;
}

// The employee-link columns of a record, from the master row under the number (nothing when
// there is none: the move then refuses the number).
QVariantMap linkColumns(hrm::Database& db, const QString& table, const QString& yggh)
{
    QVariantMap row;
    // lookup's return value is not checked. A missing row leaves row empty, so each link column is
    // null and BmID is 0. The master column Zw is stored under the name Ygzw.
    hrm::RecordWriter::lookup(db, table, QStringLiteral("Yggh"), yggh, &row);
    return {{QStringLiteral("Ygxm"), row.value(QStringLiteral("Ygxm"))},
            {QStringLiteral("Ygxb"), row.value(QStringLiteral("Ygxb"))},
            {QStringLiteral("BmID"), row.value(QStringLiteral("BmID"), 0)},
            {QStringLiteral("Bmmc"), row.value(QStringLiteral("Bmmc"))},
            {QStringLiteral("Ygzw"), row.value(QStringLiteral("Zw"))}};
}

const char* const resignUsage = "usage: hrmctl resign NUMBER --type TYPE [--date YYYY-MM-DD] "
                                "[--reason TEXT] [--keep-contracts] [--keep-insurance]";

int runResign(QStringList args, Io& io)
{
    MoveOptions o;
    int code = Ok;
    if (!takeMoveOptions(args, resignUsage, &o, io, &code))
        return code;
    if (!openDatabase(io))
        return Failure;
    hrm::Database& db = hrm::dmHRM().conn;
    const QString number = args.first();
    QVariantMap values = linkColumns(db, QStringLiteral("rs_Ygxx"), number);
    // Set after linkColumns, so the given number is present even when lookup found nothing.
    values.insert(QStringLiteral("Yggh"), number);
    values.insert(QStringLiteral("Lzlx"), o.type);
    values.insert(QStringLiteral("Lzrq"), o.date);
    values.insert(QStringLiteral("Lzyy"), o.reason);
    // JcHT and TjBX hold the opposite of the keep flags.
    values.insert(QStringLiteral("JcHT"), !o.keepContracts);
    values.insert(QStringLiteral("TjBX"), !o.keepInsurance);
    // The empty braces pass a default-built first argument.
    const hrm::PersonnelMove move = hrm::saveResignation(db, {}, values);
    if (!move.ok())
        return fail(io, move.result.message);
    io.out << move.number << Qt::endl;
    return Ok;
}

const char* const reinstateUsage = "usage: hrmctl reinstate DEPARTURE-NUMBER --type TYPE "
                                   "[--date YYYY-MM-DD] [--reason TEXT] [--keep-contracts] "
                                   "[--keep-insurance]";

int runReinstate(QStringList args, Io& io)
{
    MoveOptions o;
    int code = Ok;
    if (!takeMoveOptions(args, reinstateUsage, &o, io, &code))
        return code;
    if (!openDatabase(io))
        return Failure;
    hrm::Database& db = hrm::dmHRM().conn;
    const QString number = args.first();
    QVariantMap values = linkColumns(db, QStringLiteral("rs_Lzyg"), number);
    // The leaving group as the editor fills it: from the newest resignation record.
    QVariantMap resignation;
    QString error;
    // false with an empty error means there is no resignation record: the leaving columns stay
    // unset and the move goes on. false with an error text stops here.
    if (hrm::latestResignation(db, number, &resignation, &error)) {
        for (const char* column : {"Lzlx", "Lzrq", "Lzyy"})
            values.insert(QString::fromLatin1(column),
                          resignation.value(QString::fromLatin1(column)));
    } else if (!error.isEmpty()) {
        return fail(io, error);
    }
    values.insert(QStringLiteral("Yggh"), number);
    values.insert(QStringLiteral("Fzlx"), o.type);
    values.insert(QStringLiteral("Fzrq"), o.date);
    values.insert(QStringLiteral("Fzyy"), o.reason);
    const hrm::PersonnelMove move =
        hrm::saveReinstatement(db, {}, values, {!o.keepContracts, !o.keepInsurance});
    if (!move.ok())
        return fail(io, move.result.message);
    io.out << move.number << Qt::endl;
    return Ok;
}

const bool resignRegistered = registerCommand(
    {"resign",
     "resign NUMBER --type TYPE [--date YYYY-MM-DD] [--reason TEXT] [--keep-contracts] "
     "[--keep-insurance]   record that a serving employee leaves; prints the departure number",
     runResign});

const bool reinstateRegistered = registerCommand(
    {"reinstate",
     "reinstate DEPARTURE-NUMBER --type TYPE [--date YYYY-MM-DD] [--reason TEXT] "
     "[--keep-contracts] [--keep-insurance]   bring an employee who has left back; prints the "
     "restored number",
     runReinstate});

} // namespace

} // namespace hrmctl
