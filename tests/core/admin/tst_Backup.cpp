/*
 * Tests backing up and restoring the program's SQLite database: backups taken through the open
 * connection, backups at exit by plan, restores that refuse unsuitable files, file permissions,
 * removal of leftovers from killed runs, and the hrmctl command line. initTestCase creates one
 * database and keeps a copy in m_template. For each test, init copies it into a new TempHome and
 * opens it through dmHRM(), and cleanup undoes that, so every test starts from the same freshly
 * created database. The helpers count rows, insert employees by number, read whole files and write
 * backups into the test folder.
 */
#include "TestSupport.h"

#include "core/admin/Backup.h"
#include "core/admin/Restore.h"
#include "core/db/TdmHRM.h"
#include "core/platform/Clock.h"
#include "core/platform/ProgramFolder.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/StartupState.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

using namespace hrm;

class tst_Backup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void backupHoldsRowsStillInTheLog();
    void steppedBackupTakesWritesMadeMeanwhile();
    void backupRefusesItsOwnDatabaseAndMissingFolder();
    void planRules_data();
    void planRules();
    void exitBackupByPlan();

    void restoreRefuses_data();
    void restoreRefuses();
    void restoreRefusedOnNetworkDatabase();
    void goodRestoreReplacesDataAndKeepsCopy();
    void restoreLeavesOtherConnectionsWorking();
    void restoreTakesBackupOfOtherPageSize();
    void filesAreTheOwnersOnly();
    void leftoversOfKilledBackupsAndRestoresGo();

    void hrmctlBackupAndRestore();

private:
    // Gives -1 when the query fails, so a failure is never mistaken for zero rows.
    static int count(const QString& table, Database& db = dmHRM().conn);
    static void addEmployee(const QString& number);
    // A file that cannot be read gives an empty array.
    static QByteArray bytes(const QString& file);
    QString makeBackup(const QString& name);

    std::unique_ptr<test::TempHome> m_home;
    QTemporaryDir m_template;
};

// Creating a database takes a while; every test starts from a copy of one made here.
void tst_Backup::initTestCase()
{
    // The TempHome lasts only for this method; the database is closed first so the file is
    // complete when it is copied into m_template, which outlives the folder.
    test::TempHome home;
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), QStringLiteral("pw"), &error), qPrintable(error));
    dmHRM().close();
    QVERIFY(QFile::copy(TdmHRM::localPath(), m_template.filePath(QStringLiteral("DidED.db"))));
}

void tst_Backup::init()
{
    m_home = std::make_unique<test::TempHome>();
    // QFile::copy does not create the target folder.
    QVERIFY(QDir().mkpath(ProgramFolder::databaseFolder()));
    QVERIFY(QFile::copy(m_template.filePath(QStringLiteral("DidED.db")), TdmHRM::localPath()));
    QString error;
    QVERIFY2(dmHRM().open(TdmHRM::localPath(), &error), qPrintable(error));
}

void tst_Backup::cleanup()
{
    // The database is closed before m_home is reset, so the file is no longer open when its folder
    // is removed.
    dmHRM().close();
    Clock::setFixed({});
    resetLoginInfo();
    m_home.reset();
}

int tst_Backup::count(const QString& table, Database& db)
{
    const auto v = db.scalar(QStringLiteral("select count(*) from ") + table);
    return v ? v->toInt() : -1;
}

void tst_Backup::addEmployee(const QString& number)
{
    QString error;
    QVERIFY2(dmHRM().conn.exec(QStringLiteral("insert into rs_Ygxx (Yggh) values (:y)"),
                               {{QStringLiteral("y"), number}}, &error),
             qPrintable(error));
}

QByteArray tst_Backup::bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString tst_Backup::makeBackup(const QString& name)
{
    const QString file = m_home->file(name);
    // A failure is only logged; the checks that then open or compare the file fail instead.
    QString error;
    if (!backupDatabase(dmHRM().conn, file, &error))
        qWarning() << error;
    return file;
}

// Committed rows that live only in the write-ahead log while the connection stays open must be
// in the backup: a copy of the database file alone would miss them.
void tst_Backup::backupHoldsRowsStillInTheLog()
{
    // Fifty commits while the connection stays open leave rows in the -wal file, which the next
    // check confirms.
    for (int i = 0; i < 50; ++i)
        addEmployee(QStringLiteral("E%1").arg(i));
    QVERIFY(QFileInfo(TdmHRM::localPath() + QStringLiteral("-wal")).size() > 0);

    QString written;
    QString error;
    QVERIFY2(backupToFolder(dmHRM().conn, m_home->file(QStringLiteral("DBBack")),
                            backupFileName(QDate(2024, 5, 6)), &written, &error),
             qPrintable(error));
    // The name comes from backupFileName's date: DIDED_ plus the date, with the .OV extension.
    QCOMPARE(written, m_home->file(QStringLiteral("DBBack/DIDED_2024-05-06.OV")));
    // The test expects no .part file beside the finished backup.
    QVERIFY(!QFileInfo::exists(written + QStringLiteral(".part")));
    QVERIFY2(checkBackupFile(written, &error), qPrintable(error));
    Database copy(QStringLiteral("copy"));
    QVERIFY(copy.openSqlite(written, &error));
    QCOMPARE(count(QStringLiteral("rs_Ygxx"), copy), 50);
}

// A window that shows progress lets the program go on writing between steps.
void tst_Backup::steppedBackupTakesWritesMadeMeanwhile()
{
    {
        Transaction tx(dmHRM().conn);
        // Two thousand rows, each with a 400-character address, give the backup enough pages to
        // report more than one step.
        for (int i = 0; i < 2000; ++i)
            QVERIFY(dmHRM().conn.exec(
                QStringLiteral("insert into rs_Ygxx (Yggh, Lxdz) values (:y, :a)"),
                {{QStringLiteral("y"), QString::number(i)},
                 {QStringLiteral("a"), QString(400, u'x')}}));
        QVERIFY(tx.commit());
    }
    QList<std::pair<int, int>> calls;
    const Progress progress = [&](qint64 copied, qint64 total) {
        // The first progress call inserts one more row; the count of 2001 below shows that the
        // backup includes it.
        if (calls.isEmpty())
            addEmployee(QStringLiteral("DURING"));
        calls.append({int(copied), int(total)});
        return true;
    };
    QString error;
    const QString file = m_home->file(QStringLiteral("stepped.OV"));
    QVERIFY2(backupDatabase(dmHRM().conn, file, &error, progress), qPrintable(error));
    QVERIFY(calls.size() >= 2); // at least one step before the end
    // The last report has copied equal to total.
    QCOMPARE(calls.last().first, calls.last().second);
    Database copy(QStringLiteral("copy"));
    QVERIFY(copy.openSqlite(file, &error));
    QCOMPARE(count(QStringLiteral("rs_Ygxx"), copy), 2001);
}

void tst_Backup::backupRefusesItsOwnDatabaseAndMissingFolder()
{
    // The database's own file is compared byte for byte, and the connection must stay open after
    // the refusal.
    const QByteArray before = bytes(TdmHRM::localPath());
    QString error;
    QVERIFY(!backupDatabase(dmHRM().conn, TdmHRM::localPath(), &error));
    QCOMPARE(bytes(TdmHRM::localPath()), before);
    QVERIFY(dmHRM().conn.isOpen());

    // A folder the user chose is not created: a missing one is an error to report.
    const QString missing = m_home->file(QStringLiteral("usb/backups/"));
    QVERIFY(
        !backupToFolder(dmHRM().conn, missing, backupFileName(QDate(2024, 5, 6)), nullptr, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(missing));
}

void tst_Backup::planRules_data()
{
    QTest::addColumn<int>("plan");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("due");
    // 6 May 2024 is a Monday and 7 May a Tuesday; plans 0 to 3 are the known ones, and 7 and -1
    // must never be due.
    const QDate monday(2024, 5, 6), tuesday(2024, 5, 7), first(2024, 5, 1); // 1 May: Wednesday
    QTest::newRow("none") << 0 << monday << false;
    QTest::newRow("every exit") << 1 << tuesday << true;
    QTest::newRow("mondays, on a Monday") << 2 << monday << true;
    QTest::newRow("mondays, on a Tuesday") << 2 << tuesday << false;
    QTest::newRow("first, on the 1st") << 3 << first << true;
    QTest::newRow("first, on the 6th") << 3 << monday << false;
    QTest::newRow("unknown plan") << 7 << first << false;
    QTest::newRow("negative plan") << -1 << first << false;
}

void tst_Backup::planRules()
{
    QFETCH(int, plan);
    QFETCH(QDate, day);
    QFETCH(bool, due);
    QCOMPARE(isBackupDue(plan, day), due);
}

void tst_Backup::exitBackupByPlan()
{
    const QString folder = m_home->file(QStringLiteral("backups/"));
    QVERIFY(QDir().mkpath(folder));
    QString written;
    QString error;

    // Mondays plan on a Tuesday: nothing is due and nothing is written.
    Clock::setFixed(QDateTime(QDate(2024, 5, 7), QTime(18, 0))); // a Tuesday
    QCOMPARE(backupAtExit(dmHRM().conn, {BackupMondays, folder}, &written, &error),
             ExitBackup::NotDue);
    QVERIFY(QDir(folder).isEmpty());

    Clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    addEmployee(QStringLiteral("A"));
    QCOMPARE(backupAtExit(dmHRM().conn, {BackupFirstOfMonth, folder}, &written, &error),
             ExitBackup::Written);
    QCOMPARE(written, folder + QStringLiteral("DIDED_2024-05-01.OV"));

    // A second exit on the same day replaces the first backup.
    Clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(17, 0)));
    addEmployee(QStringLiteral("B"));
    QCOMPARE(backupAtExit(dmHRM().conn, {BackupFirstOfMonth, folder}, &written, &error),
             ExitBackup::Written);
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             QStringList{QStringLiteral("DIDED_2024-05-01.OV")});
    {
        Database copy(QStringLiteral("copy"));
        QVERIFY(copy.openSqlite(written, &error));
        // Two rows (A and B) show that the second backup replaced the first.
        QCOMPARE(count(QStringLiteral("rs_Ygxx"), copy), 2);
    }

    // gone/ does not exist and is not the program's own backup folder, so the backup fails with a
    // message.
    QCOMPARE(backupAtExit(dmHRM().conn, {BackupEveryExit, m_home->file(QStringLiteral("gone/"))},
                          &written, &error),
             ExitBackup::Failed);
    QVERIFY(!error.isEmpty());

    // The program's own backup folder is made when it is missing.
    QCOMPARE(backupAtExit(dmHRM().conn, {BackupEveryExit, m_home->file(QStringLiteral("DBBack/"))},
                          &written, &error),
             ExitBackup::Written);
    QVERIFY(QFileInfo::exists(m_home->file(QStringLiteral("DBBack/DIDED_2024-05-01.OV"))));
}

void tst_Backup::restoreRefuses_data()
{
    // `kind` is either a keyword for a prepared file, or SQL statements separated by '|' that are
    // run on a copy of a good backup.
    QTest::addColumn<QString>("kind");
    // An empty `named` matches any message, because every string contains the empty string.
    QTest::addColumn<QString>("named"); // what the message must name
    QTest::newRow("no choice") << QStringLiteral("empty") << QString();
    QTest::newRow("missing file") << QStringLiteral("missing") << QString();
    QTest::newRow("not a database") << QStringLiteral("text") << QString();
    QTest::newRow("damaged backup") << QStringLiteral("truncated") << QString();
    QTest::newRow("foreign database") << QStringLiteral("foreign") << QString();
    // A backup is data: what it carries besides rows would act in every program afterwards.
    QTest::newRow("trigger") << QStringLiteral("create trigger t9 after insert on rs_Ygxx "
                                               "begin delete from xt_Czry; end")
                             << QStringLiteral("触发器 t9");
    QTest::newRow("view") << QStringLiteral("create view v9 as select * from xt_Czry")
                          << QStringLiteral("视图 v9");
    QTest::newRow("no super user") << QStringLiteral("delete from xt_Czry where LoginID='sa'")
                                   << QStringLiteral("超级用户 sa");
    QTest::newRow("extra table") << QStringLiteral("create table x_Extra (a text)")
                                 << QStringLiteral("x_Extra");
    QTest::newRow("extra column") << QStringLiteral("alter table xt_Czry add column Note text")
                                  << QStringLiteral("Note");
    QTest::newRow("extra index") << QStringLiteral("create index ix_extra on xt_Czry (LoginPwd)")
                                 << QStringLiteral("ix_extra");
    QTest::newRow("changed index") << QStringLiteral("drop index ix_rs_Ygxx_Yggh|create index "
                                                     "ix_rs_Ygxx_Yggh on rs_Ygxx (Ygxm)")
                                   << QStringLiteral("索引 ix_rs_Ygxx_Yggh 不同");
    QTest::newRow("column without case rule")
        << QStringLiteral("drop table dm_Mz|create table dm_Mz (RowKey integer primary key "
                          "autoincrement, ID text)")
        << QStringLiteral("数据表 dm_Mz 的字段 ID 定义不同");
    QTest::newRow("check constraint")
        << QStringLiteral("drop table dm_Mz|create table dm_Mz (RowKey integer primary key "
                          "autoincrement, ID text collate nocase check (ID <> ''))")
        << QStringLiteral("数据表 dm_Mz 带有本系统不建立的定义");
}

void tst_Backup::restoreRefuses()
{
    QFETCH(QString, kind);
    QFETCH(QString, named);
    addEmployee(QStringLiteral("KEEP"));
    QString chosen = m_home->file(QStringLiteral("chosen.OV"));
    if (kind == u"empty") {
        // A name of blanks stands for no file chosen; "missing" keeps a path where nothing is
        // written.
        chosen = QStringLiteral("  ");
    } else if (kind == u"text") {
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database, just a note\n");
    } else if (kind == u"truncated") {
        const QString good = makeBackup(QStringLiteral("good.OV"));
        QVERIFY(QFile::copy(good, chosen));
        QFile f(chosen);
        // Halving the file cuts off the rest of the database pages.
        QVERIFY(f.resize(f.size() / 2));
    } else if (kind == u"foreign") {
        Database other(QStringLiteral("foreign"));
        // A valid SQLite file with a table of the right name but none of the rest.
        QVERIFY(other.createSqlite(chosen, nullptr));
        QVERIFY(other.exec(QStringLiteral("create table rs_Ygxx (Yggh text)")));
    } else if (kind.contains(u' ')) {
        const QString good = makeBackup(QStringLiteral("good.OV"));
        QVERIFY(QFile::copy(good, chosen));
        Database altered(QStringLiteral("altered"));
        QVERIFY(altered.openSqlite(chosen, nullptr));
        for (const QString& sql : kind.split(u'|')) {
            QSqlQuery q(altered.connection());
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        }
    }
    // Snapshots taken before the restore: the chosen file and the database folder listing must
    // come out unchanged.
    const QByteArray chosenBefore = bytes(chosen);
    const QStringList filesBefore = QDir(m_home->file(QStringLiteral("database"))).entryList();

    const RestoreResult r = restoreDatabase(dmHRM(), chosen);
    QVERIFY(!r.restored);
    QVERIFY(!r.mustLogInAgain);
    QVERIFY(!r.error.isEmpty());
    QVERIFY2(r.error.contains(named), qPrintable(r.error));
    QVERIFY(dmHRM().conn.isOpen());
    QCOMPARE(dmHRM().path(), QFileInfo(TdmHRM::localPath()).absoluteFilePath());
    // One row means only KEEP is there, so the current data was left as it was.
    QCOMPARE(count(QStringLiteral("rs_Ygxx")), 1);
    QCOMPARE(QDir(m_home->file(QStringLiteral("database"))).entryList(), filesBefore);
    QCOMPARE(bytes(chosen), chosenBefore); // the chosen file is only read
}

void tst_Backup::restoreRefusedOnNetworkDatabase()
{
    const QString good = makeBackup(QStringLiteral("good.OV"));
    addEmployee(QStringLiteral("LOCAL"));
    dmHRM().close();
    const QByteArray localBefore = bytes(TdmHRM::localPath());

    // A database created outside the program's local path; the restore must refuse it and name its
    // path in native form.
    const QString share = m_home->file(QStringLiteral("share/DidED.db"));
    QString error;
    QVERIFY(dmHRM().create(share, QStringLiteral("pw"), &error));
    addEmployee(QStringLiteral("SHARED"));

    const RestoreResult r = restoreDatabase(dmHRM(), good);
    QVERIFY(!r.restored);
    QVERIFY(r.error.contains(QDir::toNativeSeparators(QFileInfo(share).absoluteFilePath())));
    QCOMPARE(dmHRM().path(), QFileInfo(share).absoluteFilePath());
    QCOMPARE(count(QStringLiteral("rs_Ygxx")), 1);
    // The local database file, which was closed, must not change either.
    QCOMPARE(bytes(TdmHRM::localPath()), localBefore);
}

void tst_Backup::goodRestoreReplacesDataAndKeepsCopy()
{
    addEmployee(QStringLiteral("BEFORE"));
    const QString backup = makeBackup(QStringLiteral("DIDED_2024-05-01.OV"));
    const QByteArray backupBefore = bytes(backup);
    addEmployee(QStringLiteral("AFTER"));
    // The fixed clock gives the kept copy's name, DidED_2024-05-02_101500.db.
    Clock::setFixed(QDateTime(QDate(2024, 5, 2), QTime(10, 15, 0)));

    const RestoreResult r = restoreDatabase(dmHRM(), backup);
    QVERIFY2(r.restored, qPrintable(r.error));
    QVERIFY(r.mustLogInAgain);
    QVERIFY(dmHRM().conn.isOpen());
    QCOMPARE(dmHRM().path(), QFileInfo(TdmHRM::localPath()).absoluteFilePath());
    QCOMPARE(dmHRM().conn.scalar(QStringLiteral("select Yggh from rs_Ygxx"))->toString(),
             QStringLiteral("BEFORE"));
    QCOMPARE(count(QStringLiteral("rs_Ygxx")), 1);
    QCOMPARE(bytes(backup), backupBefore);

    // The replaced database, with the row written after the backup, is kept beside it.
    QCOMPARE(r.keptCopy, m_home->file(QStringLiteral("database/DidED_2024-05-02_101500.db")));
    Database kept(QStringLiteral("kept"));
    QString error;
    QVERIFY(kept.openSqlite(r.keptCopy, &error));
    // The kept copy holds BEFORE and AFTER.
    QCOMPARE(count(QStringLiteral("rs_Ygxx"), kept), 2);
    kept.close();
    // The temporary .restore file is gone after a successful restore.
    QVERIFY(!QFileInfo::exists(TdmHRM::localPath() + QStringLiteral(".restore")));

    // A second restore within the same second keeps its own copy.
    const RestoreResult again = restoreDatabase(dmHRM(), backup);
    QVERIFY2(again.restored, qPrintable(again.error));
    // Within the same second the second copy still gets a different name, and the first copy
    // stays.
    QVERIFY(again.keptCopy != r.keptCopy);
    QVERIFY(QFileInfo::exists(r.keptCopy));
}

// Another program has the database open and writes while the restore runs: what it committed
// before is in the kept copy, what it commits after lands in the restored data, and its
// connection goes on working.
void tst_Backup::restoreLeavesOtherConnectionsWorking()
{
    addEmployee(QStringLiteral("BACKED UP"));
    const QString backup = makeBackup(QStringLiteral("b.OV"));
    const QString local = TdmHRM::localPath();

    // `locked` tells the main thread the other connection holds an open write transaction;
    // `restoreDone` lets that thread write again only after the restore.
    std::atomic<bool> locked = false;
    std::atomic<bool> restoreDone = false;
    bool writtenAfter = false;
    QString otherError;
    QScopedPointer<QThread> other(QThread::create([&] {
        Database db(QStringLiteral("other"));
        if (!db.openSqlite(local, &otherError))
            return;
        // A long write: the restore must wait for it, not cut it off.
        Transaction tx(db);
        for (int i = 0; i < 200; ++i)
            db.exec(QStringLiteral("insert into rs_Ygxx (Yggh) values (:y)"),
                    {{QStringLiteral("y"), QStringLiteral("DURING%1").arg(i)}});
        locked = true;
        // The commit comes 300 ms after the restore may have started, so the restore has to wait
        // for it.
        QThread::msleep(300);
        if (!tx.commit(&otherError))
            return;
        while (!restoreDone)
            QThread::msleep(10);
        writtenAfter =
            db.exec(QStringLiteral("insert into rs_Ygxx (Yggh) values ('AFTER')"), {}, &otherError);
    }));
    other->start();
    // Also stops waiting if the thread ended early, for example when it could not open the
    // database.
    while (!locked && !other->isFinished())
        QThread::msleep(5);
    const RestoreResult r = restoreDatabase(dmHRM(), backup);
    restoreDone = true;
    QVERIFY(other->wait(30000));
    QVERIFY2(r.restored, qPrintable(r.error));
    QVERIFY2(writtenAfter, qPrintable(otherError));

    Database kept(QStringLiteral("kept"));
    QVERIFY(kept.openSqlite(r.keptCopy, nullptr));
    // 201 = BACKED UP plus the 200 DURING rows committed before the restore.
    QCOMPARE(count(QStringLiteral("rs_Ygxx"), kept), 201);
    // This program's connection is the one it had, and sees what the other wrote after.
    QCOMPARE(count(QStringLiteral("rs_Ygxx")), 2);
    QCOMPARE(dmHRM()
                 .conn
                 .scalar(QStringLiteral("select count(*) from rs_Ygxx where Yggh in "
                                        "('BACKED UP', 'AFTER')"))
                 ->toInt(),
             2);
}

void tst_Backup::restoreTakesBackupOfOtherPageSize()
{
    addEmployee(QStringLiteral("BACKED UP"));
    const QString backup = makeBackup(QStringLiteral("b.OV"));
    {
        Database db(QStringLiteral("resize"));
        QVERIFY(db.openSqlite(backup, nullptr));
        // SQLite cannot change the page size in WAL mode, so the journal mode is switched first
        // and VACUUM rewrites the file with 8192-byte pages.
        for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA page_size=8192", "VACUUM"})
            QVERIFY(QSqlQuery(db.connection()).exec(QString::fromLatin1(sql)));
    }
    addEmployee(QStringLiteral("LATER"));
    const RestoreResult r = restoreDatabase(dmHRM(), backup);
    QVERIFY2(r.restored, qPrintable(r.error));
    // One row: LATER, written after the backup, is gone.
    QCOMPARE(count(QStringLiteral("rs_Ygxx")), 1);
}

// Personnel data: the database, its log, the backups and the kept copies are the owner's only.
void tst_Backup::filesAreTheOwnersOnly()
{
#ifndef Q_OS_UNIX
    QSKIP("permissions of others exist only on Unix");
#endif
    const auto othersMayRead = [](const QString& file) {
        // Any read or write bit for the group or for others counts.
        const QFileDevice::Permissions p = QFileInfo(file).permissions();
        return bool(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                         QFileDevice::WriteOther));
    };
    dmHRM().close();
    // A new database, so its files are made by the code under test rather than copied by the test.
    const QString fresh = m_home->file(QStringLiteral("fresh/DidED.db"));
    QString error;
    QVERIFY2(dmHRM().create(fresh, QStringLiteral("pw"), &error), qPrintable(error));
    addEmployee(QStringLiteral("E1"));
    QVERIFY(QFileInfo::exists(fresh + QStringLiteral("-wal")));
    for (const QString& file : {fresh, fresh + QStringLiteral("-wal")})
        QVERIFY2(!othersMayRead(file), qPrintable(file));

    // An old backup readable by all stays so; what is written from it is not.
    const QString backup = makeBackup(QStringLiteral("b.OV"));
    QVERIFY(!othersMayRead(backup));
    dmHRM().close();
    QVERIFY(dmHRM().open(TdmHRM::localPath(), &error));
    // The local database is made readable by others before the restore; the copy kept from it must
    // still be the owner's only.
    QVERIFY(QFile::setPermissions(TdmHRM::localPath(), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ReadOther));
    const RestoreResult r = restoreDatabase(dmHRM(), backup);
    QVERIFY2(r.restored, qPrintable(r.error));
    QVERIFY(!othersMayRead(r.keptCopy));
}

// A backup or restore killed half-way leaves its partial copies; the next start, backup or
// restore takes away those nobody has touched for a while, and nothing else.
void tst_Backup::leftoversOfKilledBackupsAndRestoresGo()
{
    // Files dated an hour back count as stale; files written now count as in use.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    const auto leave = [&](const QString& relative, const QByteArray& bytes, bool stale) {
        const QString path = m_home->file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.flush();
        if (stale)
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    };
    // Thirty bytes starting with the SQLite header, the NUL included.
    const QByteArray database("SQLite format 3\0 and the rest", 30);
    leave(QStringLiteral("database/DidED.db.restore"), database, true);
    leave(QStringLiteral("database/DidED.db.restore-wal"), "log", true);
    leave(QStringLiteral("database/DidED_2024-05-01_101500.db.part"), {}, true);
    leave(QStringLiteral("database/DidED_2024-05-01_101500.db.part-journal"), "j", false);
    leave(QStringLiteral("DBBack/DIDED_2024-05-01.OV.part"), database, true);
    leave(QStringLiteral("DBBack/DIDED_2024-05-01.OV.part-journal"), "j", true);
    // Kept: a backup being written right now, and another program's partial download.
    leave(QStringLiteral("DBBack/DIDED_2024-05-02.OV.part"), database, false);
    // Stale, but not a name the program writes, so it must survive.
    leave(QStringLiteral("DBBack/film.mp4.part"), "not ours", true);
    dmHRM().close();

    // Opening at startup clears stale leftovers from the database folder and from DBBack.
    QCOMPARE(openAtStartup(dmHRM()).state, StartupConnection::State::Opened);
    const QStringList databaseFolder =
        QDir(m_home->file(QStringLiteral("database")))
            .entryList({QStringLiteral("*.part*"), QStringLiteral("*.restore*")}, QDir::Files);
    QVERIFY2(databaseFolder.isEmpty(), qPrintable(databaseFolder.join(u' ')));
    QCOMPARE(
        QDir(m_home->file(QStringLiteral("DBBack"))).entryList(QDir::Files),
        (QStringList{QStringLiteral("DIDED_2024-05-02.OV.part"), QStringLiteral("film.mp4.part")}));

    // A backup clears its own folder, a restore the database's.
    leave(QStringLiteral("usb/x.OV.part"), database, true);
    // The backup into usb/ clears the stale x.OV.part there.
    QVERIFY(backupDatabase(dmHRM().conn, m_home->file(QStringLiteral("usb/y.OV")), nullptr));
    QVERIFY(!QFileInfo::exists(m_home->file(QStringLiteral("usb/x.OV.part"))));
    leave(QStringLiteral("database/DidED_2024-05-03_101500.db.part"), {}, true);
    // A restore clears stale .part files in the database folder.
    QVERIFY(restoreDatabase(dmHRM(), m_home->file(QStringLiteral("usb/y.OV"))).restored);
    QVERIFY(!QFileInfo::exists(
        m_home->file(QStringLiteral("database/DidED_2024-05-03_101500.db.part"))));
}

void tst_Backup::hrmctlBackupAndRestore()
{
    addEmployee(QStringLiteral("E1"));
    dmHRM().close();
    const QString folder = m_home->file(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    // Runs hrmctl against the test folder and returns its exit code and trimmed standard output,
    // which for a backup is the written path.
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(HRM_HRMCTL),
                QStringList{QStringLiteral("--home"), m_home->path()} + args);
        p.waitForFinished(60000);
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed());
    };
    const auto backup = run({QStringLiteral("backup"), QStringLiteral("--to"), folder});
    QCOMPARE(backup.first, 0);
    const QString written = backup.second;
    QCOMPARE(QFileInfo(written).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QVERIFY(QFileInfo(written).fileName().startsWith(QLatin1String("DIDED_")));

    QString error;
    QVERIFY(dmHRM().open(TdmHRM::localPath(), &error));
    addEmployee(QStringLiteral("E2"));
    dmHRM().close();

    const auto restore = run({QStringLiteral("restore"), written});
    QCOMPARE(restore.first, 0);
    QVERIFY(restore.second.startsWith(QLatin1String("restored ")));
    QVERIFY(dmHRM().open(TdmHRM::localPath(), &error));
    // One row: E2, added after the backup, is gone after the restore.
    QCOMPARE(count(QStringLiteral("rs_Ygxx")), 1);
    dmHRM().close();

    QFile note(m_home->file(QStringLiteral("note.OV")));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("no database\n");
    note.close();
    // A file that is not a database makes hrmctl exit with code 1.
    QCOMPARE(run({QStringLiteral("restore"), note.fileName()}).first, 1);
}

QTEST_GUILESS_MAIN(tst_Backup)
#include "tst_Backup.moc"
