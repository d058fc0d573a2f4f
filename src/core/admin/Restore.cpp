#include "core/admin/Restore.h"
#include "core/db/EngineError.h"

#include "core/admin/Backup.h"
#include "core/admin/BackupCheck.h"
#include "core/admin/FileSwap.h"
#include "core/admin/ServerBackup.h"
#include "core/db/Engine.h"
#include "core/db/SchemaSetup.h"
#include "core/db/SqliteEngine.h"
#include "core/db/TdmHRM.h"
#include "core/platform/Clock.h"
#include "core/platform/Leftovers.h"
#include "core/platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// How often a restore asks again for the write lock another program holds; each ask waits
// as long as the connection's busy timeout (ten seconds).
constexpr int lockAttempts = 6;

// "DidED_2024-05-06_101500.db" beside the database; never an existing file.
QString datedCopyName(const QString& database)
{
    const QFileInfo info(database);
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName() + u'_' +
                         Clock::now().toString(u"yyyy-MM-dd_HHmmss"_s);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString name = stem + suffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + u'_' + QString::number(n) + suffix;
    return name;
}

void discard(const QString& file)
{
    QFile::remove(file);
    fileswap::removeSidecars(file);
}

QString engineText(sqlite3* handle, int rc)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(handle));
    return engineErrorText(rc, text.isEmpty() || text == u"not an error"
                                   ? QString::fromUtf8(sqlite3_errstr(rc))
                                   : text);
}

bool pragmaInt(Database& db, const QString& pragma, int* value, QString* error)
{
    QSqlQuery q(db.connection());
    if (!q.exec(u"PRAGMA "_s + pragma) || !q.next()) {
        if (error)
            *error = engineErrorText(q.lastError());
        return false;
    }
    *value = q.value(0).toInt();
    return true;
}

// The engine copies pages only between files of one page size when the database uses a
// write-ahead log: a backup of another page size is rebuilt with the database's first.
bool matchPageSize(Database& source, Database& target, QString* error)
{
    int want = 0;
    int have = 0;
    if (!pragmaInt(target, u"page_size"_s, &want, error) ||
        !pragmaInt(source, u"page_size"_s, &have, error))
        return false;
    if (want == have)
        return true;
    QSqlQuery q(source.connection());
    for (const QString& sql :
         {u"PRAGMA journal_mode=DELETE"_s, u"PRAGMA page_size=%1"_s.arg(want), u"VACUUM"_s}) {
        if (!q.exec(sql)) {
            if (error)
                *error = engineErrorText(q.lastError());
            return false;
        }
    }
    return true;
}

// Writes the checked backup into the live database. The first step takes the database's write
// lock (waiting for another program's transaction to end) and holds it until the last; in
// between, the dated copy is read on a connection of its own, which sees the last committed
// state, and nobody can commit anything after it.
bool replaceContents(Database& source, const QString& local, const QString& kept, QString* error)
{
    Database target(u"hrm-restore-target"_s);
    Database reader(u"hrm-restore-keep"_s);
    if (!target.openSqlite(local, error) || !reader.openSqlite(local, error))
        return false;
    if (!matchPageSize(source, target, error))
        return false;
    int pages = 0;
    if (!pragmaInt(source, u"page_count"_s, &pages, error))
        return false;
    if (pages < 2) {
        // One step would copy it all, with no moment to keep the copy.
        if (error)
            *error = u"备份文件不完整"_s;
        return false;
    }
    sqlite3* dest = sqlite::handleOf(target.connection());
    sqlite3_backup* backup =
        sqlite3_backup_init(dest, "main", sqlite::handleOf(source.connection()), "main");
    if (!backup) {
        if (error)
            *error = engineText(dest, SQLITE_ERROR);
        return false;
    }
    int rc = SQLITE_BUSY;
    for (int attempt = 0; attempt < lockAttempts && (rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
         ++attempt)
        rc = sqlite3_backup_step(backup, 1);
    QString why;
    if (rc == SQLITE_OK) {
        if (!backupDatabase(reader, kept, &why))
            why = u"无法保留当前数据库的副本：%1"_s.arg(why);
        else if ((rc = sqlite3_backup_step(backup, -1)) != SQLITE_DONE)
            why = engineErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    } else if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        why = u"数据库正被其他程序写入，请稍后再还原"_s;
    } else {
        why = engineErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    }
    // Until the last step is done, finishing rolls back everything the copy wrote.
    rc = sqlite3_backup_finish(backup);
    if (why.isEmpty() && rc != SQLITE_OK)
        why = engineText(dest, rc);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        if (QFileInfo::exists(kept))
            discard(kept);
        return false;
    }
    return true;
}

// A local file that does not open as a database at all: nothing can use it, so it is kept as
// it is and the checked copy takes its name.
bool replaceFile(Database& source, const QString& incoming, const QString& local, QString& kept,
                 QString* error)
{
    source.close();
    fileswap::removeSidecars(incoming);
    if (!QFileInfo::exists(local)) {
        kept.clear();
    } else {
        for (const char* suffix : {"", "-wal"}) {
            const QString from = local + QLatin1String(suffix);
            QFile f(from);
            if (QFileInfo::exists(from) && !f.copy(kept + QLatin1String(suffix))) {
                if (error)
                    *error = u"无法保留当前数据库的副本：%1"_s.arg(f.errorString());
                discard(kept);
                return false;
            }
            makePrivate(kept + QLatin1String(suffix));
        }
    }
    fileswap::removeSidecars(local);
    return fileswap::renameOver(incoming, local, error);
}

} // namespace

bool checkBackupFile(const QString& file, QString* error)
{
    Database probe(u"hrm-restore-probe"_s);
    return probe.openSqlite(file, error) && prepareBackup(probe, error);
}

RestoreResult restoreDatabase(TdmHRM& dm, const QString& backupFile)
{
    if (dm.conn.isOpen() && dm.conn.engine().backsUpByDump())
        return restoreFromDump(dm, backupFile);
    RestoreResult result;
    const QString chosen = backupFile.trimmed();
    const QString local = QFileInfo(TdmHRM::localPath()).absoluteFilePath();
    result.database = local;
    const QString previous = dm.path();

    if (chosen.isEmpty()) {
        result.error = u"请正确选择要恢复的备份文件！"_s;
        return result;
    }
    if (dm.conn.isOpen() && !fileswap::sameFile(previous, local)) {
        result.error = u"当前使用的数据库是 %1，不是本机数据库 %2。数据还原只能替换本机"
                       "数据库，请先连接本机数据库再进行还原。"_s.arg(
                           QDir::toNativeSeparators(previous), QDir::toNativeSeparators(local));
        return result;
    }
    if (dm.conn.inTransaction()) {
        result.error = u"数据库正在写入，请稍后再还原"_s;
        return result;
    }
    if (!QFileInfo(chosen).isFile()) {
        result.error = u"备份文件不存在：%1"_s.arg(chosen);
        return result;
    }
    if (fileswap::sameFile(chosen, local)) {
        result.error = u"所选文件就是正在使用的数据库文件"_s;
        return result;
    }
    makePrivateFolder(QFileInfo(local).absolutePath());
    removeLeftovers(QFileInfo(local).absolutePath()); // of a backup or restore killed earlier

    // The copy that is checked and then read: the chosen file itself stays as it is.
    const QString incoming = local + u".restore"_s;
    discard(incoming);
    {
        QFile source(chosen);
        if (!source.copy(incoming)) {
            result.error = u"无法复制备份文件：%1"_s.arg(source.errorString());
            discard(incoming);
            return result;
        }
        makePrivate(incoming); // it becomes the database when the local file is replaced
    }
    QString why;
    bool restored = false;
    QString kept = datedCopyName(local);
    {
        Database source(u"hrm-restore-source"_s);
        if (!source.openSqlite(incoming, &why) || !prepareBackup(source, &why)) {
            source.close();
            discard(incoming);
            result.error = u"所选文件不是本系统可用的数据库备份：%1"_s.arg(why);
            return result;
        }
        Database probe(u"hrm-restore-live"_s);
        const bool liveOpens = QFileInfo::exists(local) && probe.openSqlite(local, nullptr);
        probe.close();
        restored = liveOpens ? replaceContents(source, local, kept, &why)
                             : replaceFile(source, incoming, local, kept, &why);
    }
    discard(incoming);
    if (!restored) {
        result.error = why;
        return result;
    }
    if (!dm.conn.isOpen() && !dm.open(local, &why)) {
        result.error = u"数据已还原，但数据库无法打开：%1"_s.arg(why);
        result.keptCopy = kept;
        return result;
    }
    result.restored = true;
    result.mustLogInAgain = true;
    result.keptCopy = kept;
    return result;
}

} // namespace hrm
