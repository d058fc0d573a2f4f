#include "core/admin/Restore.h"

#include "core/admin/Backup.h"
#include "core/admin/FileSwap.h"
#include "core/admin/ServerBackup.h"
#include "core/db/Engine.h"
#include "core/db/SchemaSetup.h"
#include "core/db/TdmHRM.h"
#include "core/platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace hrm {

namespace {

// "DidED_2024-05-06_101500.db" beside the database; never an existing file.
QString datedCopyName(const QString& database)
{
    const QFileInfo info(database);
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName() + u'_' +
                         Clock::now().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString name = stem + suffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + u'_' + QString::number(n) + suffix;
    return name;
}

// A copy of the database in use. With the connection open it is read through the connection
// (consistent, with the write-ahead log); a closed database is copied as files, log included.
// `copy` is cleared when there was no database file to keep.
bool keepCopy(TdmHRM& dm, const QString& database, QString& copy, QString* error)
{
    if (dm.conn.isOpen())
        return backupDatabase(dm.conn, copy, error);
    if (!QFileInfo::exists(database)) {
        copy.clear();
        return true;
    }
    for (const char* suffix : {"", "-wal"}) {
        const QString from = database + QLatin1String(suffix);
        if (!QFileInfo::exists(from))
            continue;
        QFile f(from);
        if (!f.copy(copy + QLatin1String(suffix))) {
            if (error)
                *error = f.errorString();
            return false;
        }
    }
    return true;
}

void discard(const QString& file)
{
    QFile::remove(file);
    fileswap::removeSidecars(file);
}

} // namespace

bool checkBackupFile(const QString& file, QString* error)
{
    Database probe(QStringLiteral("hrm-restore-probe"));
    if (!probe.openSqlite(file, error))
        return false;
    QSqlQuery q(probe.connection());
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    q.finish();
    if (problems != QStringList{QStringLiteral("ok")}) {
        if (error)
            *error = QStringLiteral("数据库文件已损坏：") + problems.join(u"; ");
        return false;
    }
    return checkSchema(probe, error);
}

RestoreResult restoreDatabase(TdmHRM& dm, const QString& backupFile)
{
    if (dm.conn.isOpen() && dm.conn.engine().backsUpByDump())
        return restoreFromDump(dm, backupFile);
    RestoreResult result;
    const QString chosen = backupFile.trimmed();
    const QString local = QFileInfo(TdmHRM::localPath()).absoluteFilePath();
    result.database = local;
    const bool wasOpen = dm.conn.isOpen();
    const QString previous = dm.path();

    if (chosen.isEmpty()) {
        result.error = QStringLiteral("请正确选择要恢复的备份文件！");
        return result;
    }
    if (wasOpen && !fileswap::sameFile(previous, local)) {
        result.error =
            QStringLiteral("当前使用的数据库是 %1，不是本机数据库 %2。数据还原只能替换本机"
                           "数据库，请先连接本机数据库再进行还原。")
                .arg(QDir::toNativeSeparators(previous), QDir::toNativeSeparators(local));
        return result;
    }
    if (!QFileInfo(chosen).isFile()) {
        result.error = QStringLiteral("备份文件不存在：%1").arg(chosen);
        return result;
    }
    if (fileswap::sameFile(chosen, local)) {
        result.error = QStringLiteral("所选文件就是正在使用的数据库文件");
        return result;
    }
    QDir().mkpath(QFileInfo(local).absolutePath());

    // The copy that will take the database's name: in the same folder, so the final rename is
    // one step on one file system, and checked as it is, not as the chosen file was.
    const QString incoming = local + QStringLiteral(".restore");
    discard(incoming);
    {
        QFile source(chosen);
        if (!source.copy(incoming)) {
            result.error = QStringLiteral("无法复制备份文件：%1").arg(source.errorString());
            discard(incoming);
            return result;
        }
    }
    QString why;
    if (!checkBackupFile(incoming, &why)) {
        discard(incoming);
        result.error = QStringLiteral("所选文件不是本系统可用的数据库备份：%1").arg(why);
        return result;
    }
    fileswap::removeSidecars(incoming); // the check's connection is closed; nothing is pending

    QString kept = datedCopyName(local);
    if (!keepCopy(dm, local, kept, &why)) {
        discard(incoming);
        result.error = QStringLiteral("无法保留当前数据库的副本：%1").arg(why);
        return result;
    }

    dm.close();
    // Closing the last connection writes the log back into the file; a log still lying there
    // belongs to the old file and must not be applied to the restored one.
    fileswap::removeSidecars(local);
    if (!fileswap::renameOver(incoming, local, &why)) {
        discard(incoming);
        if (wasOpen)
            dm.open(previous, nullptr);
        result.error = why;
        return result;
    }
    if (!dm.open(local, &why)) {
        // Put the previous database back from the copy just kept.
        result.error = QStringLiteral("还原后的数据库无法打开：%1").arg(why);
        const QString back = local + QStringLiteral(".previous");
        discard(back);
        dm.close();
        if (!kept.isEmpty() && QFile::copy(kept, back)) {
            if (QFileInfo::exists(kept + QStringLiteral("-wal")))
                QFile::copy(kept + QStringLiteral("-wal"), back + QStringLiteral("-wal"));
            fileswap::removeSidecars(local);
            if (QFileInfo::exists(back + QStringLiteral("-wal")))
                fileswap::renameOver(back + QStringLiteral("-wal"), local + QStringLiteral("-wal"),
                                     nullptr);
            fileswap::renameOver(back, local, nullptr);
        }
        discard(back);
        if (wasOpen)
            dm.open(previous, nullptr);
        return result;
    }
    result.restored = true;
    result.mustLogInAgain = true;
    result.keptCopy = kept;
    return result;
}

} // namespace hrm
