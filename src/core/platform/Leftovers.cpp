#include "core/platform/Leftovers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace hrm {

namespace {

bool isDatabaseOrEmpty(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(16);
    return head.isEmpty() || head == QByteArray("SQLite format 3", 16);
}

} // namespace

QStringList removeLeftovers(const QString& folder, std::chrono::seconds staleAfter)
{
    QStringList removed;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return removed;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-staleAfter.count());
    const auto stale = [&before](const QFileInfo& info) {
        return info.lastModified().toUTC() < before;
    };
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.part"), QStringLiteral("*.part-*"),
                           QStringLiteral("*.restore"), QStringLiteral("*.restore-*")},
                          QDir::Files | QDir::Hidden | QDir::System);
    // The main file decides for its log files; a log file alone goes when it is stale.
    const auto mainOf = [](const QString& name) {
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            if (name.endsWith(QLatin1String(suffix)))
                return name.chopped(qsizetype(qstrlen(suffix)));
        }
        return name;
    };
    QHash<QString, bool> goes; // by main file name
    for (const QFileInfo& info : files) {
        const QString main = mainOf(info.fileName());
        if (goes.contains(main) ||
            (!main.endsWith(QLatin1String(".part")) && !main.endsWith(QLatin1String(".restore"))))
            continue;
        const QFileInfo mainInfo(dir.filePath(main));
        if (mainInfo.exists())
            goes.insert(main, stale(mainInfo) && (!main.endsWith(QLatin1String(".part")) ||
                                                  isDatabaseOrEmpty(mainInfo.filePath())));
    }
    for (const QFileInfo& info : files) {
        const QString main = mainOf(info.fileName());
        const auto decided = goes.constFind(main);
        const bool remove = decided != goes.cend() ? *decided : stale(info);
        if (remove &&
            (main.endsWith(QLatin1String(".part")) || main.endsWith(QLatin1String(".restore"))) &&
            QFile::remove(info.filePath()))
            removed << info.fileName();
    }
    return removed;
}

} // namespace hrm
