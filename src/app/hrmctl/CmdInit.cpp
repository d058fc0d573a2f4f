#include "Command.h"

#include "core/db/TdmHRM.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace hrmctl {

namespace {
QString readLine(FILE* in)
{
    QByteArray line;
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n')
        line.append(static_cast<char>(c));
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// Asks on the terminal without echo; from a pipe, reads one line.
QString askPassword(Io& io, const QString& prompt)
{
    if (!isatty(STDIN_FILENO))
        return readLine(stdin);
    io.err << prompt << Qt::flush;
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    const QString answer = readLine(stdin);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    io.err << Qt::endl;
    return answer;
}
int runInit(QStringList args, Io& io)
{
    const QStringList files = takeOption(args, QStringLiteral("sa-password-file"));
    if (!args.isEmpty())
        return fail(io, QStringLiteral("usage: hrmctl init [--sa-password-file FILE]"), Usage);

    const QString path = hrm::TdmHRM::configuredPath();
    if (QFileInfo::exists(path))
        return fail(io, QStringLiteral("%1 exists already; it is left as it is").arg(path));

    QString password;
    if (!files.isEmpty()) {
        QFile f(files.last());
        if (!f.open(QIODevice::ReadOnly))
            return fail(io,
                        QStringLiteral("cannot read %1: %2").arg(f.fileName(), f.errorString()));
        QByteArray first = f.readLine();
        while (first.endsWith('\n') || first.endsWith('\r'))
            first.chop(1);
        password = QString::fromUtf8(first);
    } else {
        password = askPassword(io, QStringLiteral("Password for sa: "));
        if (isatty(STDIN_FILENO) && askPassword(io, QStringLiteral("Again: ")) != password)
            return fail(io, QStringLiteral("the two passwords differ"));
    }
    if (password.isEmpty())
        return fail(io, QStringLiteral("the super user's password must not be empty"));

    QString error;
    if (!hrm::dmHRM().create(path, password, &error))
        return fail(io, QStringLiteral("cannot create %1: %2").arg(path, error));
    io.out << "created " << path << Qt::endl;
    return Ok;
}

const bool registered = registerCommand(
    {"init", "init [--sa-password-file FILE]   create the database at the configured path",
     runInit});
} // namespace

} // namespace hrmctl
