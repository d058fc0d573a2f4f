#include "TestSupport.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"
#include "core/platform/AppSettings.h"

#include <QtTest>

using namespace hrm;

// What only the server engine does: these run on the test server alone.
class tst_PgEngine : public QObject
{
    Q_OBJECT
private slots:
    void serverRefusesWhatItCannotUse();
    void passwordIsAskedForAndNeverWritten();
};

namespace {

// A database on the test server owned by the role hrm_pw, which must give its password
// ("hrm-secret"): the test server asks this role alone for one.
DatabaseLocation databaseOfPasswordRole()
{
    const DatabaseLocation made = test::newDatabase(QStringLiteral("pw.db"));
    Database admin(QStringLiteral("pw-admin"));
    QString error;
    if (!admin.open(made, &error))
        qFatal("%s", qPrintable(error));
    test::execEngine(admin, QStringLiteral("DO $$ BEGIN CREATE ROLE hrm_pw LOGIN PASSWORD "
                                           "'hrm-secret'; EXCEPTION WHEN duplicate_object THEN "
                                           "NULL; END $$"));
    if (!test::execEngine(
            admin, QStringLiteral("ALTER DATABASE %1 OWNER TO hrm_pw").arg(made.databaseName()),
            &error))
        qFatal("%s", qPrintable(error));
    return DatabaseLocation(QStringLiteral("postgresql://hrm_pw@%1:%2/%3")
                                .arg(made.host())
                                .arg(made.port())
                                .arg(made.databaseName()));
}

} // namespace

void tst_PgEngine::serverRefusesWhatItCannotUse()
{
    test::TempHome home;
    const DatabaseLocation where = test::newDatabase(QStringLiteral("s.db"));
    QString error;
    {
        // A database that holds tables of something else is no place for a new schema.
        Database other(QStringLiteral("t5"));
        QVERIFY2(other.open(where, &error), qPrintable(error));
        QVERIFY(other.exec(QStringLiteral("create table payroll (N integer)")));
    }
    Database db(QStringLiteral("t6"));
    QVERIFY(!db.create(where, &error));
    QVERIFY2(error.contains(QStringLiteral("payroll")), qPrintable(error));
    QVERIFY(!db.isOpen());

    // A server database that does not exist, and a server that is not there.
    const QString url = where.text();
    QVERIFY(!db.open(DatabaseLocation(url + QStringLiteral("_missing")), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!db.needsPassword());
    QVERIFY(
        !db.open(DatabaseLocation(QStringLiteral("postgresql://postgres@127.0.0.1:1/x")), &error));
    QVERIFY(!db.isOpen());
}

void tst_PgEngine::passwordIsAskedForAndNeverWritten()
{
    test::TempHome home;
    // Nothing of the machine's own: no password from the environment or a password file.
    qunsetenv("PGPASSWORD");
    qputenv("PGPASSFILE", home.file(QStringLiteral("none")).toLocal8Bit());
    const DatabaseLocation where = databaseOfPasswordRole();
    QVERIFY(AppSettings::setDbServer(where.text()));
    QString error;
    {
        DatabaseLocation withPassword = where;
        withPassword.setPassword(QStringLiteral("hrm-secret"));
        QVERIFY2(dmHRM().create(withPassword, QStringLiteral("pw"), &error), qPrintable(error));
        dmHRM().close();
    }
    // The local database to fall back on.
    QVERIFY2(
        dmHRM().create(DatabaseLocation::file(TdmHRM::localPath()), QStringLiteral("pw"), &error),
        qPrintable(error));
    dmHRM().close();

    StartupConnection c = openAtStartup(dmHRM());
    QCOMPARE(c.state, StartupConnection::State::NeedsPassword);
    QVERIFY(!dmHRM().conn.isOpen());
    c = openAtStartup(dmHRM(), QStringLiteral("wrong"));
    QCOMPARE(c.state, StartupConnection::State::NeedsPassword);
    QVERIFY(!c.configuredError.isEmpty());
    c = openAtStartup(dmHRM(), QStringLiteral("hrm-secret"));
    QCOMPARE(c.state, StartupConnection::State::Opened);
    QCOMPARE(dmHRM().path(), where.text());
    // A second connection to the same database (a worker thread's) needs no new question.
    {
        Database worker(QStringLiteral("pw-worker"));
        QVERIFY2(worker.openLike(dmHRM().conn, &error), qPrintable(error));
    }
    dmHRM().close();

    // The password is in no file of the program.
    QFile ini(AppSettings::file());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(!ini.readAll().contains("hrm-secret"));

    // Not answering the question opens the local database for this run.
    c = openLocalInstead(dmHRM(), QStringLiteral("no password"));
    QCOMPARE(c.state, StartupConnection::State::Opened);
    QVERIFY(c.fellBack);
    QCOMPARE(dmHRM().path(), TdmHRM::localPath());
    dmHRM().close();

    // libpq's own sources of a password serve without a question.
    QFile pgpass(home.file(QStringLiteral("pgpass")));
    QVERIFY(pgpass.open(QIODevice::WriteOnly));
    pgpass.write(QStringLiteral("%1:%2:%3:hrm_pw:hrm-secret\n")
                     .arg(where.host())
                     .arg(where.port())
                     .arg(where.databaseName())
                     .toUtf8());
    pgpass.close();
    pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", pgpass.fileName().toLocal8Bit());
    QCOMPARE(openAtStartup(dmHRM()).state, StartupConnection::State::Opened);
    dmHRM().close();
    qputenv("PGPASSFILE", home.file(QStringLiteral("none")).toLocal8Bit());
    qputenv("PGPASSWORD", "hrm-secret");
    QCOMPARE(openAtStartup(dmHRM()).state, StartupConnection::State::Opened);
    dmHRM().close();
    qunsetenv("PGPASSWORD");
}

QTEST_GUILESS_MAIN(tst_PgEngine)
#include "tst_PgEngine.moc"
