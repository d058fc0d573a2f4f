/*
 * Helpers the tests share: an operator logged in with chosen rights, a throwaway program folder,
 * new databases, raw engine SQL, and triggers that make writes to a table fail. newDatabase gives
 * a file inside the folder set by TempHome, or, when HRM_TEST_POSTGRES is set, a freshly created
 * database on the PostgreSQL test server. refuseWrites and allowWrites both derive the trigger
 * name t_refuse_<operation>_<table>, so allowWrites removes exactly what the matching refuseWrites
 * made.
 */
#include "TestSupport.h"

#include "core/db/Database.h"
#include "core/platform/ProgramFolder.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/Rights.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace hrm::test {

void setRights(const QString& rights)
{
    // Resetting first leaves nothing from an earlier test in the login state.
    resetLoginInfo();
    loginInfo().loggedIn = true;
    loginInfo().rights = rightsFromString(rights);
}

TempHome::TempHome()
{
    ProgramFolder::set(m_dir.path());
}

// The destructor body clears the program folder first; m_dir is destroyed afterwards and removes
// the directory.
TempHome::~TempHome()
{
    ProgramFolder::set(QString());
}

QString TempHome::path() const
{
    return ProgramFolder::path();
}

namespace {

QString serverUrl()
{
    // The variable names a file that holds the URL, not the URL itself; an unreadable file stops
    // the test run.
    QFile f(qEnvironmentVariable("HRM_TEST_POSTGRES"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("the test server's URL file %s cannot be read: is the server running?",
               qPrintable(f.fileName()));
    return QString::fromUtf8(f.readAll()).trimmed();
}

} // namespace

bool onServer()
{
    return !qEnvironmentVariableIsEmpty("HRM_TEST_POSTGRES");
}

DatabaseLocation newDatabase(const QString& name)
{
    if (!onServer()) {
        // On files the database goes in the TempHome folder, so a missing TempHome is fatal rather
        // than a write to some other folder.
        if (ProgramFolder::path().isEmpty())
            qFatal("test::newDatabase() needs a TempHome for the file %s", qPrintable(name));
        return DatabaseLocation::file(ProgramFolder::path() + name);
    }
    static int counter = 0;
    const DatabaseLocation server(serverUrl());
    Database admin(QStringLiteral("hrm-test-admin"));
    QString error;
    if (!admin.open(server, &error))
        qFatal("the test server does not answer: %s", qPrintable(error));
    // The process id plus a counter keeps names unique across parallel test processes and across
    // calls, e.g. hrmt_4321_1, then hrmt_4321_2.
    const QString database =
        QStringLiteral("hrmt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    QSqlQuery q(admin.connection());
    if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(database)))
        qFatal("cannot create a test database: %s", qPrintable(q.lastError().text()));
    const QString url = server.text();
    // Everything after the last slash of the server URL is replaced by the new database's name.
    return DatabaseLocation(url.left(url.lastIndexOf(u'/') + 1) + database);
}

bool execEngine(Database& db, const QString& sql, QString* error)
{
    QSqlQuery q(db.connection());
    if (q.exec(sql))
        return true;
    // `error` may be null, in which case the message is dropped.
    if (error)
        *error = q.lastError().text();
    return false;
}

bool refuseWrites(Database& db, const QString& operation, const QString& table, QString* error,
                  const QString& when)
{
    const QString trigger = QStringLiteral("t_refuse_%1_%2").arg(operation, table);
    // SQLite raises inside the trigger body and takes the optional condition as a bare WHEN
    // clause.
    if (db.dialect() == Dialect::SQLite)
        return execEngine(db,
                          QStringLiteral("create trigger %1 before %2 on %3 %4 begin select "
                                         "raise(abort, 'refused by %3'); end")
                              .arg(trigger, operation, table,
                                   when.isEmpty() ? QString() : QStringLiteral("when ") + when),
                          error);
    // PostgreSQL needs a trigger function and then a row trigger that calls it; the condition must
    // be in parentheses. Because the function uses create or replace, a later refuseWrites can
    // reuse it.
    return execEngine(db,
                      QStringLiteral("create or replace function %1() returns trigger language "
                                     "plpgsql as $$ begin raise exception 'refused by %2'; end $$")
                          .arg(trigger, table),
                      error) &&
           execEngine(db,
                      QStringLiteral("create trigger %1 before %2 on %3 for each row %4 execute "
                                     "function %1()")
                          .arg(trigger, operation, table,
                               when.isEmpty() ? QString() : QStringLiteral("when (") + when + u')'),
                      error);
}

bool allowWrites(Database& db, const QString& operation, const QString& table, QString* error)
{
    const QString trigger = QStringLiteral("t_refuse_%1_%2").arg(operation, table);
    // PostgreSQL scopes trigger names to their table, so its drop names the table; SQLite's drop
    // does not.
    return execEngine(db,
                      db.dialect() == Dialect::SQLite
                          ? QStringLiteral("drop trigger %1").arg(trigger)
                          : QStringLiteral("drop trigger %1 on %2").arg(trigger, table),
                      error);
}

} // namespace hrm::test
