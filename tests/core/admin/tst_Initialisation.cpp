/*
 * Checks that initialiseDatabase empties only the chosen groups of tables, and only after it has
 * backed up the database. Each test function gets a fresh temporary home and a newly created
 * database through dmHRM(), and cleanup tears them down again. The tests cover four cases: a
 * refused caller, an empty selection, a failing statement and a failing backup. In each case the
 * test checks both the returned InitialisationResult and the row counts left in the tables. The
 * backup itself is then checked in the form the current engine writes it.
 */
#include "TestSupport.h"

#include "core/admin/Initialisation.h"
#include "core/db/Engine.h"
#include "core/db/TdmHRM.h"
#include "core/platform/Clock.h"
#include "core/shell/LoginInfo.h"

#include <QFileInfo>
#include <QtTest>

#include <memory>

using namespace hrm;

// Emptying groups of tables after a backup, on both engines.
class tst_Initialisation : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function, so no test sees rows, files or a fixed clock left by
    // another.
    void init();
    // The database is closed before the temporary home is removed, because the home holds its
    // file. The fixed clock and login state are cleared as well, so they do not leak into the next
    // test.
    void cleanup();

    void initialisationOnlyForSa();
    void initialisationBacksUpFirst();
    void initialisationIsAllOrNothing();
    void initialisationStopsWhenBackupFails();

private:
    // Defaults to the shared dmHRM() connection; a second Database can be passed in to count rows
    // in the backup copy.
    static int count(const QString& table, Database& db = dmHRM().conn);
    static void addEmployee(const QString& number);

    std::unique_ptr<test::TempHome> m_home;
};

void tst_Initialisation::init()
{
    m_home = std::make_unique<test::TempHome>();
    QString error;
    QVERIFY2(
        dmHRM().create(test::newDatabase(QStringLiteral("DidED.db")), QStringLiteral("pw"), &error),
        qPrintable(error));
}

void tst_Initialisation::cleanup()
{
    dmHRM().close();
    Clock::setFixed({});
    resetLoginInfo();
    m_home.reset();
}

int tst_Initialisation::count(const QString& table, Database& db)
{
    // Returns -1 when the query gives no value, for example when the table does not exist. A
    // missing table therefore never compares equal to a real row count.
    const auto v = db.scalar(QStringLiteral("select count(*) from ") + table);
    return v ? v->toInt() : -1;
}

void tst_Initialisation::addEmployee(const QString& number)
{
    QString error;
    QVERIFY2(dmHRM().conn.exec(QStringLiteral("insert into rs_Ygxx (Yggh) values (:y)"),
                               {{QStringLiteral("y"), number}}, &error),
             qPrintable(error));
}

void tst_Initialisation::initialisationOnlyForSa()
{
    QVERIFY(dmHRM().conn.exec(
        QStringLiteral("insert into dm_Bmxx (ID, PID, Bmmc) values (1, 0, \"总部\")")));
    TLoginInfo upper;
    upper.loggedIn = true;
    upper.loginName = QStringLiteral("SA");
    const QString folder = m_home->file(QStringLiteral("DBBack/"));
    // A login name of "SA" in capitals is refused, so the check on the caller does not ignore
    // case.
    const InitialisationResult r =
        initialiseDatabase(dmHRM().conn, upper, {InitGroup::Departments}, folder);
    QVERIFY(!r.done);
    QCOMPARE(r.error, initialisationRefusedText());
    QCOMPARE(count(QStringLiteral("dm_Bmxx")), 1);
    // The refusal comes before any backup work, so the backup folder is never created.
    QVERIFY(!QFileInfo::exists(folder));
}

void tst_Initialisation::initialisationBacksUpFirst()
{
    QVERIFY(dmHRM().conn.exec(
        QStringLiteral("insert into dm_Bmxx (ID, PID, Bmmc) values (1, 0, \"总部\")")));
    addEmployee(QStringLiteral("E1"));
    TLoginInfo sa;
    sa.loggedIn = true;
    sa.loginName = QStringLiteral("sa");
    const QString folder = m_home->file(QStringLiteral("DBBack/"));
    // A fixed clock makes the backup file name predictable: the database base name in capitals,
    // then the date and time of that clock, with the ".OV" ending.
    Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(8, 30, 5)));

    // Nothing ticked: no statement, no backup.
    InitialisationResult r = initialiseDatabase(dmHRM().conn, sa, {}, folder);
    QVERIFY(r.done);
    QVERIFY(r.backupFile.isEmpty());
    QCOMPARE(count(QStringLiteral("dm_Bmxx")), 1);

    const int dictionaryRows = count(QStringLiteral("dm_Zw"));
    // The folder DBBack/ does not exist beforehand; the test expects the backup to succeed into
    // it.
    r = initialiseDatabase(dmHRM().conn, sa, {InitGroup::Departments}, folder);
    QVERIFY2(r.done, qPrintable(r.error));
    QCOMPARE(r.backupFile, folder + QStringLiteral("DIDED_2024-05-06_083005.OV"));
    QCOMPARE(count(QStringLiteral("dm_Bmxx")), 0);
    QCOMPARE(count(QStringLiteral("rs_Ygxx")), 1); // other groups untouched
    QCOMPARE(count(QStringLiteral("dm_Zw")), dictionaryRows);
    QString error;
    // Engines that back up by dump are checked through their own dump check. Otherwise the backup
    // is an SQLite file, which is opened as a separate connection to show it still holds the row
    // emptied here.
    if (dmHRM().conn.engine().backsUpByDump()) {
        QVERIFY2(dmHRM().conn.engine().checkDump(r.backupFile, &error), qPrintable(error));
    } else {
        Database copy(QStringLiteral("copy"));
        QVERIFY(copy.openSqlite(r.backupFile, &error));
        QCOMPARE(count(QStringLiteral("dm_Bmxx"), copy), 1);
    }
}

// A statement the database refuses in a later group leaves the earlier groups as they were.
void tst_Initialisation::initialisationIsAllOrNothing()
{
    QVERIFY(dmHRM().conn.exec(
        QStringLiteral("insert into dm_Bmxx (ID, PID, Bmmc) values (1, 0, \"总部\")")));
    QVERIFY(dmHRM().conn.exec(QStringLiteral("insert into dm_Zw (ID) values (\"经理\")")));
    addEmployee(QStringLiteral("E1"));
    // With wp_Wpzl gone, the Goods group has no table to empty, so its statement fails and the
    // whole call must fail.
    QVERIFY(dmHRM().conn.exec(QStringLiteral("drop table wp_Wpzl")));
    const int dictionaryRows = count(QStringLiteral("dm_Zw"));
    TLoginInfo sa;
    sa.loggedIn = true;
    sa.loginName = QStringLiteral("sa");

    const InitialisationResult r = initialiseDatabase(
        dmHRM().conn, sa, {InitGroup::Goods, InitGroup::Dictionary, InitGroup::Employees},
        m_home->file(QStringLiteral("DBBack/")));
    QVERIFY(!r.done);
    QVERIFY2(r.error.contains(QLatin1String("wp_Wpzl"), Qt::CaseInsensitive), qPrintable(r.error));
    QCOMPARE(count(QStringLiteral("dm_Zw")), dictionaryRows);
    QCOMPARE(count(QStringLiteral("rs_Ygxx")), 1);
    QCOMPARE(count(QStringLiteral("dm_Bmxx")), 1);
    // The failure must also leave no transaction open on the shared connection.
    QVERIFY(!dmHRM().conn.inTransaction());
}

void tst_Initialisation::initialisationStopsWhenBackupFails()
{
    addEmployee(QStringLiteral("E1"));
    TLoginInfo sa;
    sa.loggedIn = true;
    sa.loginName = QStringLiteral("sa");
    const InitialisationResult r = initialiseDatabase(
        dmHRM().conn, sa, {InitGroup::Employees}, m_home->file(QStringLiteral("no/such/folder/")));
    QVERIFY(!r.done);
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(count(QStringLiteral("rs_Ygxx")), 1);
}

QTEST_GUILESS_MAIN(tst_Initialisation)
#include "tst_Initialisation.moc"
