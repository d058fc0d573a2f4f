#include "core/db/TdmHRM.h"

#include "core/db/SchemaSetup.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Leftovers.h"
#include "core/platform/Passwords.h"
#include "core/platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace hrm {

TdmHRM::TdmHRM()
    : conn(QStringLiteral("dmHRM")),
      qryTips(conn, QStringLiteral("qryTips"), QStringLiteral("select * from xt_Tips"))
{}

TdmHRM& dmHRM()
{
    static TdmHRM instance;
    return instance;
}

QString TdmHRM::configuredPath()
{
    const QString configured = AppSettings::dbServer();
    return configured.isEmpty() ? localPath() : configured;
}

QString TdmHRM::localPath()
{
    return ProgramFolder::defaultDatabaseFile();
}

bool TdmHRM::open(const QString& path, QString* error)
{
    if (!conn.openSqlite(path, error))
        return false;
    if (!upgradeSchema(conn, error)) {
        conn.close();
        return false;
    }
    return true;
}

bool TdmHRM::create(const QString& path, const QString& saPassword, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!conn.createSqlite(path, error))
        return false;
    if (!createDatabaseSchema(conn, hashPassword(saPassword), error)) {
        conn.close();
        QFile::remove(path);
        for (const char* suffix : {"-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        return false;
    }
    return true;
}

StartupConnection openAtStartup(TdmHRM& dm)
{
    StartupConnection result;
    const QString configured = TdmHRM::configuredPath();
    const QString local = TdmHRM::localPath();
    // What a backup or restore killed in an earlier run left behind.
    for (const QString& folder : {QFileInfo(local).absolutePath(), AppSettings::backPath(),
                                  ProgramFolder::defaultBackupFolder()})
        removeLeftovers(folder);
    const bool configuredIsLocal =
        QFileInfo(configured).absoluteFilePath() == QFileInfo(local).absoluteFilePath();

    if (configuredIsLocal && !QFileInfo::exists(local)) {
        result.state = StartupConnection::State::NeedsCreation;
        return result;
    }
    if (dm.open(configured, &result.configuredError)) {
        result.state = StartupConnection::State::Opened;
        return result;
    }
    if (configuredIsLocal) {
        result.error = result.configuredError;
        return result;
    }
    // The configured file (often on a share) failed: this run works on the local file, and
    // sys.ini keeps naming the configured one for the next start.
    result.fellBack = true;
    if (!QFileInfo::exists(local)) {
        result.state = StartupConnection::State::NeedsCreation;
        return result;
    }
    if (dm.open(local, &result.error))
        result.state = StartupConnection::State::Opened;
    return result;
}

bool switchDatabase(TdmHRM& dm, const QString& newPath, const std::function<bool()>& confirmLogin,
                    QString* error)
{
    const QString previous = dm.path();
    {
        // Prove the new file first, on a connection of its own, so a bad choice leaves the
        // current connection as it is.
        Database trial(QStringLiteral("dmHRM-switch-probe"));
        QString why;
        if (!trial.openSqlite(newPath, &why) || !checkSchema(trial, &why)) {
            if (error)
                *error = why;
            return false;
        }
    }
    if (!dm.open(newPath, error)) {
        if (!previous.isEmpty())
            dm.open(previous, nullptr);
        return false;
    }
    // The operator must prove a right to the new database before working on it; a refused
    // login returns to the previous one.
    if (!confirmLogin()) {
        if (!previous.isEmpty())
            dm.open(previous, nullptr);
        if (error)
            *error = QStringLiteral("没有登录到新的数据库，仍使用原数据库。");
        return false;
    }
    QString why;
    if (!AppSettings::setDbServer(QFileInfo(newPath).absoluteFilePath(), &why) && error)
        *error = why;
    return true;
}

} // namespace hrm
