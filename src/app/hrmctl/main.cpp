#include "Command.h"

#include "core/db/TdmHRM.h"
#include "core/platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutex>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <termios.h>
#include <unistd.h>
#include <utility>

using namespace hrmctl;
using namespace Qt::Literals::StringLiterals;

namespace hrmctl {

namespace {
QList<Command>& registry()
{
    static QList<Command> all;
    return all;
}
} // namespace

bool registerCommand(const Command& command)
{
    registry().append(command);
    return true;
}

QList<Command> commands()
{
    QList<Command> all = registry();
    std::sort(all.begin(), all.end(),
              [](const Command& a, const Command& b) { return qstrcmp(a.name, b.name) < 0; });
    return all;
}

namespace {
// Qt's and the drivers' own warnings (a server's notices among them) would print lines of their
// own: they are kept, folded into the one line of a failure, and printed one line each at the
// end of a run that worked.
QMutex g_warningsMutex;
QStringList g_warnings;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "hrmctl: %s\n", qUtf8Printable(text.simplified()));
        std::abort();
    }
    if (type == QtDebugMsg || type == QtInfoMsg || text.simplified().isEmpty())
        return;
    const QMutexLocker lock(&g_warningsMutex);
    if (g_warnings.size() < 20)
        g_warnings << text.simplified();
}

QStringList takeWarnings()
{
    const QMutexLocker lock(&g_warningsMutex);
    return std::exchange(g_warnings, {});
}
} // namespace

int fail(Io& io, const QString& message, int code)
{
    QString line = message.simplified();
    // Never a bare colon: a failure always says why, even when nothing below told us.
    if (line.endsWith(u':') || line.endsWith(u'：'))
        line += u" 原因不明（数据库和系统都没有给出说明）"_s;
    if (const QStringList warnings = takeWarnings(); !warnings.isEmpty()) {
        QString more = warnings.join(u"; "_s);
        if (more.size() > 400)
            more = more.left(400) + u"…"_s;
        line += u"（另有提示：%1）"_s.arg(more);
    }
    io.err << "hrmctl: " << line << Qt::endl;
    return code;
}

QStringList takeOption(QStringList& args, const QString& name)
{
    QStringList values;
    const QString flag = QStringLiteral("--") + name;
    for (int i = 0; i < args.size();) {
        if (args.at(i) == flag && i + 1 < args.size()) {
            values << args.at(i + 1);
            args.remove(i, 2);
        } else if (args.at(i).startsWith(flag + u'=')) {
            values << args.at(i).mid(flag.size() + 1);
            args.removeAt(i);
        } else {
            ++i;
        }
    }
    return values;
}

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
} // namespace

QString askSecret(Io& io, const QString& prompt)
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

bool openDatabase(Io& io)
{
    hrm::DatabaseLocation where = hrm::TdmHRM::configuredLocation();
    QString error;
    if (hrm::dmHRM().open(where, &error))
        return true;
    if (hrm::dmHRM().conn.needsPassword() && isatty(STDIN_FILENO)) {
        where.setPassword(askSecret(io, QStringLiteral("Password for %1: ").arg(where.text())));
        if (hrm::dmHRM().open(where, &error))
            return true;
    }
    fail(io, QStringLiteral("cannot open %1: %2").arg(where.text(), error));
    return false;
}

} // namespace hrmctl

namespace {
void printUsage(QTextStream& s)
{
    s << "usage: hrmctl [--home DIR] [--database FILE|postgresql://USER@HOST:PORT/DB] COMMAND "
         "[ARGS]\n";
    for (const Command& c : commands())
        s << "  " << c.usage << '\n';
    s.flush();
}
} // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(keepWarning);
    // Printing lays out text with fonts, which takes the GUI application; without a display it
    // runs on the offscreen platform. Every other command stays without it.
    const bool printing =
        std::any_of(argv + 1, argv + argc, [](const char* a) { return qstrcmp(a, "print") == 0; });
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application(printing ? new QGuiApplication(argc, argv)
                                                           : new QCoreApplication(argc, argv));
    QCoreApplication& app = *application;
    QTextStream out(stdout);
    QTextStream err(stderr);
    Io io{out, err};

    QStringList args = app.arguments().mid(1);
    hrm::ProgramFolder::set(hrm::ProgramFolder::resolve(args, app.applicationDirPath()));
    hrm::ProgramFolder::setReadOnlyFolder(
        hrm::ProgramFolder::readOnlyFolderFor(app.applicationDirPath()));
    hrm::takeHomeOption(args);
    hrm::takeDatabaseOption(args);
    hrm::installProgramFiles(app.applicationDirPath());
    // A server connection that breaks during a command is opened again; say so as it happens.
    hrm::Database::setConnectionNotice(
        [&err](const QString& text) { err << "hrmctl: " << text << Qt::endl; });

    if (args.isEmpty() || args.first() == QLatin1String("help") ||
        args.first() == QLatin1String("--help")) {
        printUsage(args.isEmpty() ? err : out);
        return args.isEmpty() ? Usage : Ok;
    }
    const QString name = args.takeFirst();
    for (const Command& c : commands()) {
        if (name == QLatin1String(c.name)) {
            const int code = c.run(args, io);
            hrm::dmHRM().close();
            for (const QString& warning : takeWarnings())
                io.err << "hrmctl: warning: " << warning << Qt::endl;
            return code;
        }
    }
    return fail(io, QStringLiteral("unknown command %1 (hrmctl help lists them)").arg(name), Usage);
}
