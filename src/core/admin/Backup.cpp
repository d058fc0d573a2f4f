#include "core/admin/Backup.h"

#include "core/admin/FileSwap.h"
#include "core/admin/ServerBackup.h"
#include "core/db/Database.h"
#include "core/db/Engine.h"
#include "core/db/EngineError.h"
#include "core/db/SqliteEngine.h"
#include "core/platform/Clock.h"
#include "core/platform/Leftovers.h"
#include "core/platform/PrivateFile.h"
#include "core/platform/ProgramFolder.h"
#include "core/shell/StartupState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace hrm {

namespace {

bool failWith(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Copies the open database page by page into a new file. Without progress one step copies it
// all under one read transaction. In several steps, the engine starts the copy again when
// another connection writes in between and carries writes of this connection into the copy;
// either way the finished copy is one consistent state.
bool copyPages(sqlite3* source, const QString& file, const Progress& progress, QString* error)
{
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString why =
            dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(dest);
        return failWith(error, why);
    }
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source, "main");
    if (!backup) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(dest));
        sqlite3_close(dest);
        return failWith(error, why);
    }
    // Another program may hold a lock for a moment; the connection's own busy wait does not
    // cover the copy, so wait here, up to about ten seconds at a time.
    int busy = 0;
    for (;;) {
        rc = sqlite3_backup_step(backup, progress ? 256 : -1);
        if (rc == SQLITE_OK) {
            busy = 0;
            const int total = sqlite3_backup_pagecount(backup);
            progress(total - sqlite3_backup_remaining(backup), total);
            continue;
        }
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++busy <= 100) {
            sqlite3_sleep(100);
            continue;
        }
        break;
    }
    if (rc == SQLITE_DONE && progress) {
        const int total = sqlite3_backup_pagecount(backup);
        progress(total, total);
    }
    sqlite3_backup_finish(backup);
    QString why;
    if (rc != SQLITE_DONE)
        why = engineErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    if (sqlite3_close(dest) != SQLITE_OK && why.isEmpty())
        why = QString::fromUtf8(sqlite3_errmsg(dest));
    if (!why.isEmpty())
        return failWith(error, why);
    return true;
}

} // namespace

QString backupFileName(const QDate& day)
{
    return QStringLiteral("DIDED_") + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".OV");
}

QString timedBackupFileName(const QDateTime& moment)
{
    return QStringLiteral("DIDED_") + moment.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) +
           QStringLiteral(".OV");
}

bool isBackupDue(int plan, const QDate& day)
{
    switch (plan) {
    case BackupEveryExit:
        return true;
    case BackupMondays:
        return day.dayOfWeek() == Qt::Monday;
    case BackupFirstOfMonth:
        return day.day() == 1;
    default:
        return false;
    }
}

bool backupDatabase(Database& db, const QString& target, QString* error, const Progress& progress)
{
    if (!db.isOpen())
        return failWith(error, QStringLiteral("数据库未连接"));
    if (db.engine().backsUpByDump())
        return dumpDatabase(db, target, error, progress);
    sqlite3* source = sqlite::handleOf(db.connection());
    if (!source)
        return failWith(error, QStringLiteral("只有数据库文件可以这样备份"));
    if (db.inTransaction())
        return failWith(error, QStringLiteral("数据库正在写入，请稍后再备份"));
    if (target.trimmed().isEmpty())
        return failWith(error, QStringLiteral("没有指定备份文件"));
    if (fileswap::sameFile(target, db.path()))
        return failWith(error, QStringLiteral("备份文件不能是正在使用的数据库文件本身"));
    const QFileInfo info(target);
    if (!info.absoluteDir().exists())
        return failWith(error, QStringLiteral("备份文件夹不存在：%1").arg(info.absolutePath()));
    if (info.isDir())
        return failWith(error, QStringLiteral("%1 是一个文件夹").arg(target));

    removeLeftovers(info.absolutePath()); // of a backup killed earlier
    const QString partial = info.absoluteFilePath() + QStringLiteral(".part");
    QFile::remove(partial);
    fileswap::removeSidecars(partial);
    QString why;
    const bool ok = createPrivateFile(partial, &why) &&
                    copyPages(source, partial, progress, &why) &&
                    fileswap::renameOver(partial, info.absoluteFilePath(), &why);
    if (!ok) {
        QFile::remove(partial);
        fileswap::removeSidecars(partial);
        return failWith(error, why);
    }
    return true;
}

bool backupToFolder(Database& db, const QString& folder, const QString& fileName, QString* written,
                    QString* error)
{
    QString dir = QDir::fromNativeSeparators(folder);
    if (dir.isEmpty())
        return failWith(error, QStringLiteral("没有设置备份文件夹"));
    if (!dir.endsWith(u'/'))
        dir += u'/';
    if (!QFileInfo::exists(dir) &&
        QDir::cleanPath(dir) == QDir::cleanPath(ProgramFolder::defaultBackupFolder()))
        makePrivateFolder(dir);
    const QString target = dir + fileName;
    if (!backupDatabase(db, target, error))
        return false;
    if (written)
        *written = target;
    return true;
}

ExitBackup backupAtExit(Database& db, const BackupSettings& settings, QString* written,
                        QString* error)
{
    if (!isBackupDue(settings.plan, Clock::today()))
        return ExitBackup::NotDue;
    return backupToFolder(db, settings.folder, backupFileName(Clock::today()), written, error)
               ? ExitBackup::Written
               : ExitBackup::Failed;
}

} // namespace hrm
