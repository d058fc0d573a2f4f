#include "Command.h"

#include "core/db/TdmHRM.h"
#include "core/platform/ProgramFolder.h"

#include <QCoreApplication>

#include <algorithm>

using namespace hrmctl;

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

int fail(Io& io, const QString& message, int code)
{
    io.err << "hrmctl: " << QString(message).replace(u'\n', u' ') << Qt::endl;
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

bool openDatabase(Io& io)
{
    QString error;
    if (!hrm::dmHRM().open(hrm::TdmHRM::configuredPath(), &error)) {
        fail(io, QStringLiteral("cannot open %1: %2").arg(hrm::TdmHRM::configuredPath(), error));
        return false;
    }
    return true;
}

} // namespace hrmctl

namespace {
void printUsage(QTextStream& s)
{
    s << "usage: hrmctl [--home DIR] COMMAND [ARGS]\n";
    for (const Command& c : commands())
        s << "  " << c.usage << '\n';
    s.flush();
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Io io{out, err};

    QStringList args = app.arguments().mid(1);
    hrm::ProgramFolder::set(hrm::ProgramFolder::resolve(args, app.applicationDirPath()));
    hrm::takeHomeOption(args);
    hrm::installProgramFiles(app.applicationDirPath());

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
            return code;
        }
    }
    return fail(io, QStringLiteral("unknown command %1 (hrmctl help lists them)").arg(name), Usage);
}
