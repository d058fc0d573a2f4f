/*
 * Keeps the program's one data module and decides which database it uses: a run-only override from
 * the command line, else the DBServer setting, else the local file. open and create pair the
 * connection with the schema upgrade or creation and close it again when that step fails.
 * openAtStartup and openLocalInstead turn start-up into states the caller answers, falling back to
 * the local file without touching the settings. switchDatabase probes a new database on a separate
 * connection before moving the shared one, and reopens the previous location when opening or the
 * login fails.
 */
#include "core/db/TdmHRM.h"

#include "core/db/Engine.h"
#include "core/db/SchemaSetup.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Leftovers.h"
#include "core/platform/Passwords.h"
#include "core/platform/PrivateFile.h"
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
    // A function-local static, built on the first call and kept until the program exits, so every
    // caller shares the one connection.
    static TdmHRM instance;
    return instance;
}

namespace {
QString g_override;
bool g_hasOverride = false;
} // namespace

DatabaseLocation TdmHRM::configuredLocation()
{
    // Blank or whitespace-only text from either source selects the local file.
    const QString configured = g_hasOverride ? g_override : AppSettings::dbServer();
    return configured.trimmed().isEmpty() ? DatabaseLocation::file(localPath())
                                          : DatabaseLocation(configured);
}

void TdmHRM::setOverride(const QString& location)
{
    g_override = location;
    // Blank text clears the flag, so configuredLocation goes back to the settings and the stored
    // text is ignored.
    g_hasOverride = !location.trimmed().isEmpty();
}

bool TdmHRM::hasOverride()
{
    return g_hasOverride;
}

bool takeDatabaseOption(QStringList& arguments)
{
    QString value;
    bool given = false;
    // The index advances only when nothing was removed, so every occurrence is taken and the last
    // one wins; a bare "--database" with no argument after it stays in the list.
    for (qsizetype i = 0; i < arguments.size();) {
        const QString& a = arguments.at(i);
        if (a == u"--database" && i + 1 < arguments.size()) {
            value = arguments.at(i + 1);
            arguments.remove(i, 2);
            given = true;
        } else if (a.startsWith(u"--database=")) {
            // 11 is the length of "--database=", so "--database=x.db" gives "x.db"; "--database="
            // alone gives an empty value, which clears the override yet still returns true.
            value = a.mid(11);
            arguments.removeAt(i);
            given = true;
        } else {
            ++i;
        }
    }
    if (given)
        TdmHRM::setOverride(value);
    return given;
}

QString TdmHRM::localPath()
{
    return ProgramFolder::defaultDatabaseFile();
}

bool TdmHRM::open(const DatabaseLocation& where, QString* error)
{
    if (!conn.open(where, error))
        return false;
    // A failed upgrade closes the connection, so a false return never leaves a database open.
    if (!upgradeSchema(conn, error)) {
        conn.close();
        return false;
    }
    return true;
}

bool TdmHRM::create(const DatabaseLocation& where, const QString& saPassword, QString* error)
{
    if (!where.isServer())
        makePrivateFolder(QFileInfo(where.filePath()).absolutePath());
    if (!conn.create(where, error))
        return false;
    // The password is stored hashed; on failure the engine is taken before closing so that it can
    // discard what it just created.
    if (!createDatabaseSchema(conn, hashPassword(saPassword), error)) {
        const Engine& engine = conn.engine();
        conn.close();
        engine.discardCreated(where);
        return false;
    }
    return true;
}

namespace {

// The configured database failed: this run works on the local file, and sys.ini keeps naming
// the configured one for the next start.
StartupConnection fallBack(TdmHRM& dm, StartupConnection result)
{
    result.fellBack = true;
    const QString local = TdmHRM::localPath();
    // A missing local file asks for creation rather than failing, and fellBack stays set.
    if (!QFileInfo::exists(local)) {
        result.state = StartupConnection::State::NeedsCreation;
        return result;
    }
    result.state = dm.open(DatabaseLocation::file(local), &result.error)
                       ? StartupConnection::State::Opened
                       : StartupConnection::State::Failed;
    return result;
}

} // namespace

StartupConnection openAtStartup(TdmHRM& dm, const QString& password)
{
    StartupConnection result;
    DatabaseLocation configured = TdmHRM::configuredLocation();
    // An empty password leaves the configured location as it is.
    if (!password.isEmpty())
        configured.setPassword(password);
    const QString local = TdmHRM::localPath();
    // What a backup or restore killed in an earlier run left behind.
    for (const QString& folder : {QFileInfo(local).absolutePath(), AppSettings::backPath(),
                                  ProgramFolder::defaultBackupFolder()})
        removeLeftovers(folder);
    const bool configuredIsLocal = configured.sameAs(DatabaseLocation::file(local));

    if (configuredIsLocal && !QFileInfo::exists(local)) {
        result.state = StartupConnection::State::NeedsCreation;
        return result;
    }
    if (dm.open(configured, &result.configuredError)) {
        result.state = StartupConnection::State::Opened;
        return result;
    }
    // The local file has already failed, so there is nothing to fall back to: the state stays at
    // its default Failed.
    if (configuredIsLocal) {
        result.error = result.configuredError;
        return result;
    }
    // Asked only after a failed open, so the caller can retry with a password before any
    // fall-back.
    if (dm.conn.needsPassword()) {
        result.state = StartupConnection::State::NeedsPassword;
        return result;
    }
    return fallBack(dm, result);
}

StartupConnection openLocalInstead(TdmHRM& dm, const QString& configuredError)
{
    StartupConnection result;
    result.configuredError = configuredError;
    return fallBack(dm, result);
}

bool switchDatabase(TdmHRM& dm, const DatabaseLocation& where,
                    const std::function<bool()>& confirmLogin, QString* error)
{
    // An invalid location records that nothing was open, so nothing is reopened on failure.
    const DatabaseLocation previous = dm.conn.isOpen() ? dm.conn.location() : DatabaseLocation();
    {
        // Prove the new database first, on a connection of its own, so a bad choice leaves the
        // current connection as it is.
        Database trial(QStringLiteral("dmHRM-switch-probe"));
        QString why;
        if (!trial.open(where, &why) || !checkSchema(trial, &why)) {
            if (error)
                *error = why;
            return false;
        }
    }
    if (!dm.open(where, error)) {
        // The reopen's own error is ignored; error keeps why the new database failed.
        if (previous.isValid())
            dm.open(previous, nullptr);
        return false;
    }
    // The operator must prove a right to the new database before working on it; a refused
    // login returns to the previous one.
    if (!confirmLogin()) {
        if (previous.isValid())
            dm.open(previous, nullptr);
        if (error)
            *error = QStringLiteral("没有登录到新的数据库，仍使用原数据库。");
        return false;
    }
    // A database named for this run only is still left behind by a switch.
    TdmHRM::setOverride(QString());
    QString why;
    // The override was just cleared, so configuredLocation reads this setting from now on; a
    // failure to write it still returns true, since the connection has switched, with error saying
    // why.
    if (!AppSettings::setDbServer(where.text(), &why) && error)
        *error = why;
    return true;
}

} // namespace hrm
