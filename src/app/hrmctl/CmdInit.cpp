/*
 * Registers the init command, which creates the configured database: a new file, or the schema
 * inside an existing empty server database. runInit takes the super user's password from the first
 * line of --sa-password-file, or else from a prompt, and refuses an empty one. It then calls
 * create on the shared data module. If the connection needs its own login password and stdin is a
 * terminal, it asks for that password and tries once more. Success is judged by whether the
 * connection ends up open.
 */
#include "Command.h"

#include "core/db/TdmHRM.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace hrmctl {

namespace {
int runInit(QStringList args, Io& io)
{
    const QStringList files = takeOption(args, QStringLiteral("sa-password-file"));
    if (!args.isEmpty())
        return fail(io, QStringLiteral("usage: hrmctl init [--sa-password-file FILE]"), Usage);

    const hrm::DatabaseLocation where = hrm::TdmHRM::configuredLocation();
    if (!where.isValid())
        return fail(io, where.error());
    const QString path = where.text();
    // An existing file is never overwritten; a server location skips this check because its text
    // is not a file path.
    if (!where.isServer() && QFileInfo::exists(path))
        return fail(io, QStringLiteral("%1 exists already; it is left as it is").arg(path));

    QString password;
    if (!files.isEmpty()) {
        QFile f(files.last());
        if (!f.open(QIODevice::ReadOnly))
            return fail(io,
                        QStringLiteral("cannot read %1: %2").arg(f.fileName(), f.errorString()));
        // A password file others can read gives the super user away: said, not refused, since
        // the file may be about to be removed.
        constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
        // Group or other read bits only trigger the warning; the password is still used.
        if (f.permissions() & others)
            io.err << "hrmctl: warning: "
                   << QStringLiteral("%1 可被本机的其他用户读取，请改为只有所有者可读"
                                     "（chmod 600 %1），或用后删除")
                          .arg(f.fileName())
                   << Qt::endl;
        // Only the first line counts. Trailing \n and \r are stripped, so a file saved with CRLF
        // gives the same password; other surrounding whitespace is kept.
        QByteArray first = f.readLine();
        while (first.endsWith('\n') || first.endsWith('\r'))
            first.chop(1);
        password = QString::fromUtf8(first);
    } else {
        password = askSecret(io, QStringLiteral("Password for sa: "));
        // The confirmation prompt appears only on a terminal; piped input is read once.
        if (isatty(STDIN_FILENO) && askSecret(io, QStringLiteral("Again: ")) != password)
            return fail(io, QStringLiteral("the two passwords differ"));
    }
    if (password.isEmpty())
        return fail(io, QStringLiteral("the super user's password must not be empty"));

    // A server database must exist and hold no tables; its owner creates the schema.
    QString error;
    hrm::DatabaseLocation target = where;
    // Retries only when create failed, the server login lacks a password, and a person can type
    // one; the sa password is the same in both calls.
    if (!hrm::dmHRM().create(target, password, &error) && hrm::dmHRM().conn.needsPassword() &&
        isatty(STDIN_FILENO)) {
        target.setPassword(askSecret(io, QStringLiteral("Password for %1: ").arg(path)));
        error.clear();
        hrm::dmHRM().create(target, password, &error);
    }
    // Checks the open connection rather than create's return value, so the outcome of the retry
    // decides.
    if (!hrm::dmHRM().conn.isOpen())
        return fail(io, QStringLiteral("cannot create %1: %2").arg(path, error));
    io.out << "created " << path << Qt::endl;
    return Ok;
}

const bool registered = registerCommand(
    {"init",
     "init [--sa-password-file FILE]   create the database: a new file, or the schema in an "
     "empty server database",
     runInit});
} // namespace

} // namespace hrmctl
