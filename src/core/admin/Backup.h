#pragma once

#include "core/platform/Progress.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace hrm {

class Database;
struct BackupSettings;

// Backup plans, as stored in sys.ini DBset/BackClass.
enum BackupPlan { BackupNever = 0, BackupEveryExit = 1, BackupMondays = 2, BackupFirstOfMonth = 3 };

// "DIDED_2024-05-06.OV": one name per day, so a second backup on the same day replaces the first.
// The date has no character that a file name may not hold.
QString backupFileName(const QDate& day);

// "DIDED_2024-05-06_101500.OV", for a backup that a later backup of the same day must not
// replace (the one made before an initialisation).
QString timedBackupFileName(const QDateTime& moment);

// Whether the plan backs up at an exit on `day`. Any value but 1..3 never does.
bool isBackupDue(int plan, const QDate& day);

// Writes a consistent copy of the open database to `target`, replacing a file of that name. The
// copy is read through the connection, so it holds everything committed, also what still sits
// in the write-ahead log, while the program keeps working. It is written under a temporary
// name and renamed at the end: `target` is either the old file or the whole new copy. Refused
// inside a transaction of this connection (its writes would be left out), onto the database
// file itself, and into a folder that does not exist. With `progress`, the copy is made in
// steps and `progress` is called after each (pages copied, pages in all; the copy cannot stop
// part-way), so a window can show how far it is and stay responsive.
bool backupDatabase(Database& db, const QString& target, QString* error,
                    const Progress& progress = {});

// backupDatabase() into `folder` under `fileName`. The program's own backup folder is created
// when missing; a folder the user chose is not (a missing one usually means a drive that is not
// there). `written` receives the file's path.
bool backupToFolder(Database& db, const QString& folder, const QString& fileName, QString* written,
                    QString* error);

enum class ExitBackup {
    NotDue,  // the plan asks for no backup today
    Written, // `written` names the file
    Failed   // `error` says why; the caller shows the failure message and ends all the same
};

// The automatic backup when the main window closes, by the plan and folder in `settings` and
// Clock::today(), under backupFileName().
ExitBackup backupAtExit(Database& db, const BackupSettings& settings, QString* written,
                        QString* error);

// The system's own texts for the backup windows.
namespace BackupTexts {
inline QString exitFailed()
{
    return QStringLiteral("数据库备份失败，请检查备份路径是否正确！");
}
inline QString manualDone()
{
    return QStringLiteral("数据库备份完成！");
}
inline QString manualFailed()
{
    return QStringLiteral("数据库备份失败，请检查后再试！");
}
} // namespace BackupTexts

} // namespace hrm
