/*
 * Dumps an open database to a file through its engine, and puts such a dump back into the server
 * database in use. dumpDatabase writes under a ".part" name and renames it over the target, so the
 * target is either the old file or the whole new dump. restoreFromDump checks the chosen dump
 * first. It then picks a dated file name in the backup folder that no existing file has, and
 * inside one write transaction dumps the current data there before restoring the chosen dump.
 * Finally it opens the connection again through TdmHRM; every failure is reported in
 * RestoreResult.error.
 */
#include "core/admin/ServerBackup.h"

#include "core/admin/Backup.h"
#include "core/admin/FileSwap.h"
#include "core/db/Database.h"
#include "core/db/Engine.h"
#include "core/db/TdmHRM.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Clock.h"
#include "core/platform/PrivateFile.h"
#include "core/platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace hrm {

namespace {
// Writes `why` into `error` when the caller passed one, and returns false, so each check can fail
// in a single return statement.
bool failWith(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}
} // namespace

bool dumpDatabase(Database& db, const QString& target, QString* error, const Progress& progress)
{
    if (!db.isOpen())
        return failWith(error, QStringLiteral("数据库未连接"));
    if (target.trimmed().isEmpty())
        return failWith(error, QStringLiteral("没有指定备份文件"));
    const QFileInfo info(target);
    if (!info.absoluteDir().exists())
        return failWith(error, QStringLiteral("备份文件夹不存在：%1").arg(info.absolutePath()));
    if (info.isDir())
        return failWith(error, QStringLiteral("%1 是一个文件夹").arg(target));
    // The dump is written next to the target under a ".part" name. A leftover from an earlier
    // stopped run is removed first, so the engine always starts without that file.
    const QString partial = info.absoluteFilePath() + QStringLiteral(".part");
    QFile::remove(partial);
    QString why;
    // If writing or renaming fails, the partial file is removed and `target` keeps whatever it
    // held before; `why` carries the engine's or the rename's text.
    if (!db.engine().writeDump(db, partial, progress, &why) ||
        !fileswap::renameOver(partial, info.absoluteFilePath(), &why)) {
        QFile::remove(partial);
        return failWith(error, why);
    }
    return true;
}

RestoreResult restoreFromDump(TdmHRM& dm, const QString& backupFile)
{
    RestoreResult result;
    Database& db = dm.conn;
    const QString chosen = backupFile.trimmed();
    // Set before any check, so even a refused restore reports which database it concerned.
    result.database = db.path();
    if (chosen.isEmpty()) {
        result.error = QStringLiteral("请正确选择要恢复的备份文件！");
        return result;
    }
    if (!QFileInfo(chosen).isFile()) {
        result.error = QStringLiteral("备份文件不存在：%1").arg(chosen);
        return result;
    }
    QString why;
    if (!db.engine().checkDump(chosen, &why)) {
        result.error = QStringLiteral("所选文件不是本系统可用的数据库备份：%1").arg(why);
        return result;
    }

    // The data as it is now, kept in the backup folder under a name no later backup replaces.
    QString folder = AppSettings::backPath();
    // Only the program's default backup folder is created when it is missing. A missing folder the
    // user configured is left alone, and dumpDatabase then reports that it does not exist.
    if (!QFileInfo::exists(folder) &&
        QDir::cleanPath(folder) == QDir::cleanPath(ProgramFolder::defaultBackupFolder()))
        makePrivateFolder(folder);
    // Never an existing file: that could be the very backup being restored.
    const QString stamped = folder + timedBackupFileName(Clock::now());
    QString kept = stamped;
    // While the dated name is taken, its last three characters are dropped and "_2.OV", "_3.OV"
    // and so on are appended until a free name is found.
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = stamped.chopped(3) + u'_' + QString::number(n) + QStringLiteral(".OV");

    {
        // Other programs' writes wait from here until the backup's data is in.
        Transaction writersWait(db);
        // When the write transaction cannot start, nothing has been dumped or restored yet.
        if (!writersWait.started()) {
            result.error = writersWait.error();
            return result;
        }
        if (!dumpDatabase(db, kept, &why)) {
            result.error = QStringLiteral("无法保留当前数据的备份：%1").arg(why);
            return result;
        }
        // Set only after the dump succeeded, so the result never names a partial copy. It stays
        // set when the restore below fails, so the caller can still point to the data as it was.
        result.keptCopy = kept;
        if (!db.engine().restoreDump(db, chosen, &why)) {
            result.error = QStringLiteral("数据库恢复失败：%1").arg(why);
            return result;
        }
    }
    // Open it again as any database is opened: an older backup is upgraded in place.
    if (!dm.open(db.location(), &why)) {
        result.error = QStringLiteral("还原后的数据库无法打开：%1").arg(why);
        return result;
    }
    result.restored = true;
    result.mustLogInAgain = true;
    return result;
}

} // namespace hrm
