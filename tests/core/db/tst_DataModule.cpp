/*
 * Checks how dmHRM() chooses, opens and switches its database. The cases are openAtStartup with
 * nothing made yet, openAtStartup with a configured location that is missing, open on a damaged
 * file, and switchDatabase with its login callback. Each test makes its own TempHome, and cleanup
 * closes dmHRM() so every test starts unconnected. AppSettings::dbServer, the stored choice, is
 * checked along the way: opening never writes it, a fallback keeps it, and a switch sets it once
 * its login succeeds.
 */
#include "TestSupport.h"

#include "core/db/TdmHRM.h"
#include "core/platform/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace hrm;

class tst_DataModule : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { dmHRM().close(); }
    void firstStartNeedsCreationThenOpensLocalFile();
    void configuredFileMissingFallsBackToLocal();
    void refusesDamagedFile();
    void switchOpensNewFileFirstAndNeedsLogin();

private:
    // Creates a database and closes it again, so the test opens it only through the path under
    // test.
    static void createDatabase(const DatabaseLocation& where)
    {
        QString error;
        QVERIFY2(dmHRM().create(where, QStringLiteral("secret"), &error), qPrintable(error));
        dmHRM().close();
    }
};

void tst_DataModule::firstStartNeedsCreationThenOpensLocalFile()
{
    test::TempHome home;
    StartupConnection c = openAtStartup(dmHRM());
    // With no database yet, startup asks for one to be made and opens nothing.
    QCOMPARE(c.state, StartupConnection::State::NeedsCreation);
    QVERIFY(!c.fellBack);
    QVERIFY(!dmHRM().conn.isOpen());

    createDatabase(TdmHRM::localPath());
    QVERIFY(QFile::exists(home.file(QStringLiteral("database/DidED.db"))));
    c = openAtStartup(dmHRM());
    QCOMPARE(c.state, StartupConnection::State::Opened);
    QVERIFY(!c.fellBack);
    QCOMPARE(dmHRM().path(), TdmHRM::localPath());
    QVERIFY(!QFile::exists(AppSettings::file())); // opening writes no setting
}

void tst_DataModule::configuredFileMissingFallsBackToLocal()
{
    test::TempHome home;
    createDatabase(TdmHRM::localPath());
    const QString share = home.file(QStringLiteral("offline/share/DidED.db"));
    // The setting names a file that was never made, so startup must fall back to the local one.
    QVERIFY(AppSettings::setDbServer(share));

    const StartupConnection c = openAtStartup(dmHRM());
    QCOMPARE(c.state, StartupConnection::State::Opened);
    QVERIFY(c.fellBack);
    QVERIFY(!c.configuredError.isEmpty());
    QCOMPARE(dmHRM().path(), TdmHRM::localPath());
    QCOMPARE(AppSettings::dbServer(), share); // the next start tries the share again
}

void tst_DataModule::refusesDamagedFile()
{
    test::TempHome home;
    const QString bad = home.file(QStringLiteral("bad.db"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is not a database at all");
    f.close();
    QString error;
    QVERIFY(!dmHRM().open(bad, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!dmHRM().conn.isOpen());
}

void tst_DataModule::switchOpensNewFileFirstAndNeedsLogin()
{
    test::TempHome home;
    createDatabase(TdmHRM::localPath());
    // The other database is a file, or a database on the server in the server's run.
    const DatabaseLocation other = test::newDatabase(QStringLiteral("other/DidED.db"));
    createDatabase(other);
    QString error;
    QVERIFY(dmHRM().open(TdmHRM::localPath(), &error));

    // A database that is not one of this program: nothing changes.
    const DatabaseLocation empty = test::newDatabase(QStringLiteral("empty.db"));
    {
        Database plain(QStringLiteral("plain"));
        QVERIFY(plain.create(empty, nullptr));
        QVERIFY(plain.exec(QStringLiteral("create table t (a integer)")));
    }
    bool asked = false;
    // The plain database has a table but not this program's, so the switch refuses before the
    // login callback runs. asked stays false, and the local database stays open.
    QVERIFY(!switchDatabase(
        dmHRM(), empty, [&] { return asked = true; }, &error));
    QVERIFY(!asked);
    QCOMPARE(dmHRM().path(), TdmHRM::localPath());
    QVERIFY(dmHRM().conn.isOpen());
    QCOMPARE(AppSettings::dbServer(), QString());

    // A refused login returns to the previous database and keeps the setting.
    QVERIFY(!switchDatabase(
        dmHRM(), other, [] { return false; }, &error));
    QCOMPARE(dmHRM().path(), TdmHRM::localPath());
    QVERIFY(dmHRM().conn.isOpen());
    QCOMPARE(AppSettings::dbServer(), QString());

    // A login on the new database makes the switch stick, also for the next start.
    QString pathDuringLogin;
    // The new database is already open while the login callback runs, so the login works against
    // it.
    QVERIFY2(switchDatabase(
                 dmHRM(), other,
                 [&] {
                     pathDuringLogin = dmHRM().path();
                     return true;
                 },
                 &error),
             qPrintable(error));
    QCOMPARE(pathDuringLogin, other.text());
    QCOMPARE(AppSettings::dbServer(), other.text());
    dmHRM().close();
    // After closing, startup reads the setting and reaches other without fallback.
    const StartupConnection c = openAtStartup(dmHRM());
    QCOMPARE(c.state, StartupConnection::State::Opened);
    QVERIFY(!c.fellBack);
    QCOMPARE(dmHRM().path(), other.text());

    // A database named for one run (--database) comes before sys.ini, and a switch ends it.
    dmHRM().close();
    // The override names the local file while the setting still names other. Startup takes the
    // override, and the switch clears it, leaving configuredPath on other.
    TdmHRM::setOverride(TdmHRM::localPath());
    QCOMPARE(openAtStartup(dmHRM()).state, StartupConnection::State::Opened);
    QCOMPARE(dmHRM().path(), TdmHRM::localPath());
    QCOMPARE(AppSettings::dbServer(), other.text());
    QVERIFY(switchDatabase(
        dmHRM(), other, [] { return true; }, &error));
    QVERIFY(!TdmHRM::hasOverride());
    QCOMPARE(TdmHRM::configuredPath(), other.text());
}

QTEST_GUILESS_MAIN(tst_DataModule)
#include "tst_DataModule.moc"
