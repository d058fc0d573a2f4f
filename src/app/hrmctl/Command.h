#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace hrmctl {

// Every subcommand prints plain text a script can read and, on error, one line to stderr and
// a non-zero exit code.
struct Io
{
    QTextStream& out;
    QTextStream& err;
};

enum ExitCode { Ok = 0, Failure = 1, Usage = 2 };

struct Command
{
    const char* name;
    const char* usage;
    int (*run)(QStringList args, Io& io);
};

// Every subcommand registers itself from its own file:
//     static const bool registered = registerCommand({"name", "usage line", runName});
bool registerCommand(const Command& command);
QList<Command> commands(); // sorted by name

// Prints "hrmctl: message" to stderr and gives `code`.
int fail(Io& io, const QString& message, int code = Failure);

// Takes "--name VALUE" or "--name=VALUE" out of args; every occurrence, in order.
QStringList takeOption(QStringList& args, const QString& name);

// Opens the database of this run (--database, else the program folder's configured one),
// asking for a password on the terminal when the server wants one that libpq's own sources
// (PGPASSWORD, the password file, the service file) do not give. Prints the failure and gives
// false.
bool openDatabase(Io& io);

// Asks on the terminal without echo; from a pipe, reads one line.
QString askSecret(Io& io, const QString& prompt);

} // namespace hrmctl
