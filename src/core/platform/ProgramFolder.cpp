#include "core/platform/ProgramFolder.h"

#include "core/platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace hrm {

namespace {
QString g_path;
QString g_readOnly;

// The package's name: the folder under share/ and under the user's data folder.
const QString kPackage = QStringLiteral("hrm");

QString withSlash(const QString& folder)
{
    QString p = QDir::cleanPath(QDir(folder).absolutePath());
    return p.endsWith(u'/') ? p : p + u'/';
}

bool isWritableFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // The permission bits lie on some mounts; try to create a file.
    QTemporaryFile probe(folder + QStringLiteral("/.hrm-probe-XXXXXX"));
    return probe.open();
}
} // namespace

QString takeHomeOption(QStringList& arguments)
{
    QString home;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--home") && i + 1 < arguments.size()) {
            home = arguments.at(i + 1);
            arguments.remove(i, 2);
            --i;
        } else if (a.startsWith(QLatin1String("--home="))) {
            home = a.mid(7);
            arguments.removeAt(i);
            --i;
        }
    }
    return home;
}

QString ProgramFolder::resolve(const QStringList& arguments, const QString& executableDir)
{
    QStringList args = arguments;
    QString folder = takeHomeOption(args);
    if (folder.isEmpty())
        folder = qEnvironmentVariable("HRM_HOME");
    // An installed program never writes beside itself, even when it could (as root).
    if (folder.isEmpty())
        folder = installedFilesFolder(executableDir).isEmpty() && isWritableFolder(executableDir)
                     ? executableDir
                     : userDataFolder();
    makePrivateFolder(folder);
    return withSlash(folder);
}

QString ProgramFolder::userDataFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
                     kPackage);
}

QString ProgramFolder::installedFilesFolder(const QString& executableDir)
{
    const QDir bin(executableDir);
    if (bin.dirName() != QLatin1String("bin"))
        return {};
    const QString shared =
        QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/")) + u'/' + kPackage);
    // The region code file is always installed; a share/hrm/ without it is something else.
    if (!QFileInfo::exists(shared + QStringLiteral("/database/regioncode.dat")))
        return {};
    return withSlash(shared);
}

QString ProgramFolder::readOnlyFolderFor(const QString& executableDir)
{
    const QString installed = installedFilesFolder(executableDir);
    return installed.isEmpty() ? withSlash(executableDir) : installed;
}

QString ProgramFolder::readOnlyFolder()
{
    return g_readOnly;
}

void ProgramFolder::setReadOnlyFolder(const QString& folder)
{
    g_readOnly = folder.isEmpty() ? QString() : withSlash(folder);
}

QString ProgramFolder::readOnlyFile(const QString& relative)
{
    const QString own = path() + relative;
    if (g_readOnly.isEmpty() || QFileInfo::exists(own))
        return own;
    return g_readOnly + relative;
}

QStringList installProgramFiles(const QString& executableDir)
{
    QStringList failed;
    const QString source = withSlash(executableDir);
    if (source == ProgramFolder::path() ||
        !ProgramFolder::installedFilesFolder(executableDir).isEmpty())
        return failed;
    for (const QString& relative :
         {QStringLiteral("splash.jpg"), QStringLiteral("database/regioncode.dat")}) {
        const QString from = source + relative;
        const QString to = ProgramFolder::file(relative);
        if (QFileInfo::exists(to) || !QFileInfo::exists(from))
            continue;
        makePrivateFolder(QFileInfo(to).absolutePath());
        if (!QFile::copy(from, to))
            failed << to;
    }
    return failed;
}

QString ProgramFolder::path()
{
    return g_path;
}

void ProgramFolder::set(const QString& folder)
{
    g_path = folder.isEmpty() ? QString() : withSlash(folder);
}

QString findFileNoCase(const QString& folder, const QString& name)
{
    QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    }
    return dir.filePath(name);
}

QString ProgramFolder::settingsFile()
{
    return findFileNoCase(path(), QStringLiteral("sys.ini"));
}

QString ProgramFolder::databaseFolder()
{
    return path() + QStringLiteral("database/");
}

QString ProgramFolder::defaultDatabaseFile()
{
    return databaseFolder() + QStringLiteral("DidED.db");
}

QString ProgramFolder::defaultBackupFolder()
{
    return path() + QStringLiteral("DBBack/");
}

QString ProgramFolder::regionCodeFile()
{
    return readOnlyFile(QStringLiteral("database/regioncode.dat"));
}

QString ProgramFolder::splashFile()
{
    const QString own = findFileNoCase(path(), QStringLiteral("splash.jpg"));
    if (g_readOnly.isEmpty() || QFileInfo::exists(own))
        return own;
    return g_readOnly + QStringLiteral("splash.jpg");
}

QString ProgramFolder::guideFile()
{
    return readOnlyFile(QStringLiteral("guide/index.html"));
}

} // namespace hrm
