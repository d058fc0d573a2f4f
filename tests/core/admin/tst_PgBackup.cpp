/*
 * Checks backup of a server database to a dump file and restore from it, called directly and
 * through the hrmctl tool. init gives each test a fresh temporary home and a new database in the
 * shared dmHRM(), holding one employee with a binary photo; cleanup clears the fixed clock, closes
 * that database and drops the home. Tests fix the clock where file names depend on the date. Row
 * counts after each restore show which data came back, also when a bad file is refused or other
 * writes run during the backup.
 */
#include "TestSupport.h"

#include "core/admin/Backup.h"
#include "core/admin/Restore.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"
#include "core/db/TdmHRM.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

// Backups of a server database: dumps under the usual names, restored in one transaction.
class tst_PgBackup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void backupAndRestore();
    void refusesWhatIsNoBackupOfTheServer();
    void backupWhileOthersWriteIsConsistent();
    void hrmctlBackupAndRestore();

private:
    qint64 count(const QString& sql);

    std::unique_ptr<test::TempHome> m_home;
};

void tst_PgBackup::init()
{
    m_home = std::make_unique<test::TempHome>();
    QString error;
    QVERIFY2(dmHRM().create(test::newDatabase(u"database/DidED.db"_s), u"pw"_s, &error),
             qPrintable(error));
    // The explicit length of 10 keeps the bytes after the embedded zero, which a plain C-string
    // conversion would drop; the restore check later compares against these same ten bytes.
    QVERIFY(dmHRM().conn.exec(u"insert into rs_Ygxx (Yggh, Ygxm, Csrq, Photo) values ('001', "
                              "'张三', '1980-07-15', :_p)"_s,
                              {{u"_p"_s, QByteArray("\xFF\xD8\x00picture", 10)}}));
}

void tst_PgBackup::cleanup()
{
    // Clearing the fixed time keeps a date set by one test from naming the files of the next.
    Clock::setFixed({});
    dmHRM().close();
    m_home.reset();
}

qint64 tst_PgBackup::count(const QString& sql)
{
    const auto v = dmHRM().conn.scalar(sql);
    // An empty result gives -1, which no count equals, so a failed query fails the comparison
    // instead of passing as zero.
    return v ? v->toLongLong() : -1;
}

void tst_PgBackup::backupAndRestore()
{
    // With the clock fixed, backupFileName(Clock::today()) carries 2024-05-06, which the name
    // comparison below expects exactly.
    Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(10, 15)));
    QString written;
    QString error;
    QVERIFY2(backupToFolder(dmHRM().conn, AppSettings::backPath(), backupFileName(Clock::today()),
                            &written, &error),
             qPrintable(error));
    QCOMPARE(QFileInfo(written).fileName(), u"DIDED_2024-05-06.OV"_s);
    QFile dump(written);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    // A dump in PostgreSQL's custom archive format begins with the five bytes PGDMP.
    QVERIFY(dump.read(5) == "PGDMP");
    dump.close();

    // Work after the backup: a new employee, a changed one, a table the backup does not have.
    QVERIFY(dmHRM().conn.exec(u"insert into rs_Ygxx (Yggh, Ygxm) values ('002', '李四')"_s));
    QVERIFY(dmHRM().conn.exec(u"update rs_Ygxx set Ygxm='张三丰' where Yggh='001'"_s));
    QVERIFY(dmHRM().conn.exec(u"create table scratch (N integer)"_s));

    // A later fixed time stamps the copy the restore keeps of the current data: 2024-05-07 at
    // 09:00:00 gives DIDED_2024-05-07_090000.OV.
    Clock::setFixed(QDateTime(QDate(2024, 5, 7), QTime(9, 0)));
    const RestoreResult r = restoreDatabase(dmHRM(), written);
    QVERIFY2(r.restored, qPrintable(r.error));
    QVERIFY(r.mustLogInAgain);
    QVERIFY(dmHRM().conn.isOpen());
    // One row and the old name show that the insert and update made after the backup are gone; the
    // photo comes back byte for byte, embedded zero included.
    QCOMPARE(count(u"select count(*) from rs_Ygxx"_s), 1);
    QCOMPARE(dmHRM().conn.scalar(u"select Ygxm from rs_Ygxx"_s)->toString(), u"张三"_s);
    QCOMPARE(dmHRM().conn.scalar(u"select Photo from rs_Ygxx"_s)->toByteArray(),
             QByteArray("\xFF\xD8\x00picture", 10));
    QVERIFY(!dmHRM().conn.tableExists(u"scratch"_s));
    QVERIFY2(checkSchema(dmHRM().conn, &error), qPrintable(error));
    // New rows go on after the restored keys; text still compares without regard to case.
    QVERIFY(dmHRM().conn.exec(u"insert into rs_Ygxx (Yggh) values ('abc')"_s));
    QCOMPARE(count(u"select count(*) from rs_Ygxx where Yggh='ABC'"_s), 1);
    QVERIFY(count(u"select max(RowKey) from rs_Ygxx"_s) > 1);

    // The data as it was before the restore was kept, under a dated name in the backup folder.
    QCOMPARE(QFileInfo(r.keptCopy).fileName(), u"DIDED_2024-05-07_090000.OV"_s);
    // Restored within the same second, it is kept apart from the copy this restore keeps.
    const RestoreResult back = restoreDatabase(dmHRM(), r.keptCopy);
    QVERIFY2(back.restored, qPrintable(back.error));
    QCOMPARE(QFileInfo(back.keptCopy).fileName(), u"DIDED_2024-05-07_090000_2.OV"_s);
    // Restoring the kept copy brings back the state before the first restore: two employees, the
    // changed name and the scratch table.
    QCOMPARE(count(u"select count(*) from rs_Ygxx"_s), 2);
    QCOMPARE(count(u"select count(*) from rs_Ygxx where Ygxm='张三丰'"_s), 1);
    QVERIFY(dmHRM().conn.tableExists(u"scratch"_s));
}

void tst_PgBackup::refusesWhatIsNoBackupOfTheServer()
{
    QString error;
    // A copy of a database file, a file of something else, half a dump, nothing at all.
    const QString fileCopy = m_home->file(u"file.OV"_s);
    {
        // The block ends the Database object's life before its file is offered to the restore.
        Database file(u"file-backup"_s);
        QVERIFY(file.create(DatabaseLocation::file(fileCopy), &error));
        QVERIFY(createDatabaseSchema(file, u"pw"_s, &error));
    }
    QString written;
    QVERIFY(backupToFolder(dmHRM().conn, m_home->path(), u"whole.OV"_s, &written, &error));
    QFile whole(written);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString half = m_home->file(u"half.OV"_s);
    QFile h(half);
    QVERIFY(h.open(QIODevice::WriteOnly));
    h.write(bytes.left(bytes.size() / 2));
    h.close();
    const QString junk = m_home->file(u"junk.OV"_s);
    QFile j(junk);
    QVERIFY(j.open(QIODevice::WriteOnly));
    j.write("not a backup at all");
    j.close();

    // Each pair is a path and text the refusal message must contain; an empty QString is contained
    // in any message, so the half dump is checked only for being refused.
    const QList<std::pair<QString, QString>> cases = {
        {fileCopy, u"hrmctl copy"_s},
        {junk, u"不是数据库服务器的备份"_s},
        {half, QString()},
        {QString(), u"请正确选择要恢复的备份文件！"_s},
        {m_home->file(u"missing.OV"_s), u"不存在"_s}};
    // A second row makes the count 2, so each refused restore is shown to leave the current data
    // and the open connection in place.
    QVERIFY(dmHRM().conn.exec(u"insert into rs_Ygxx (Yggh) values ('002')"_s));
    for (const auto& [file, expected] : cases) {
        const RestoreResult r = restoreDatabase(dmHRM(), file);
        QVERIFY2(!r.restored, qPrintable(file));
        QVERIFY2(r.error.contains(expected), qPrintable(r.error));
        QVERIFY(dmHRM().conn.isOpen());
        QCOMPARE(count(u"select count(*) from rs_Ygxx"_s), 2);
    }
}

void tst_PgBackup::backupWhileOthersWriteIsConsistent()
{
    // Another program writes an employee and the employee's relation in one transaction, over
    // and over, while the backup is made: the backup holds both or neither of every pair.
    std::atomic_bool stop{false};
    std::atomic_int pairs{0};
    const DatabaseLocation where = dmHRM().conn.location();
    // The writer opens its own connection to the same location; stop, pairs and where are captured
    // by reference and stay alive because the thread is waited for before the function returns.
    QThread* writer = QThread::create([&] {
        Database other(u"other-program"_s);
        if (!other.open(where, nullptr))
            return;
        for (int i = 0; !stop.load(); ++i) {
            Transaction t(other);
            const QVariantMap p{{u"_y"_s, u"W%1"_s.arg(i)}};
            if (other.exec(u"insert into rs_Ygxx (Yggh) values (:_y)"_s, p) &&
                other.exec(u"insert into rs_Shgx (Yggh, Qsxm) values (:_y, 'x')"_s, p) &&
                t.commit())
                ++pairs;
        }
    });
    writer->start();
    // Waiting for 20 committed pairs makes the backup start while writes are under way.
    while (pairs.load() < 20)
        QThread::msleep(5);
    QString written;
    QString error;
    const bool made = backupToFolder(dmHRM().conn, m_home->path(), u"busy.OV"_s, &written, &error);
    stop.store(true);
    writer->wait();
    delete writer;
    QVERIFY2(made, qPrintable(error));

    const RestoreResult r = restoreDatabase(dmHRM(), written);
    QVERIFY2(r.restored, qPrintable(r.error));
    const qint64 employees = count(u"select count(*) from rs_Ygxx where Yggh like 'W%'"_s);
    // init puts no rows in rs_Shgx, so every row there came from the writer; equal counts mean no
    // employee was captured without its relation.
    QVERIFY(employees >= 20);
    QCOMPARE(count(u"select count(*) from rs_Shgx"_s), employees);
}

void tst_PgBackup::hrmctlBackupAndRestore()
{
    const QString url = dmHRM().path();
    // Runs the tool with this test's home and database, waits up to two minutes, and returns the
    // exit code with both output streams joined and trimmed.
    const auto hrmctl = [&](const QStringList& args, QString* out) {
        QProcess p;
        p.start(QStringLiteral(HRM_HRMCTL),
                QStringList{u"--home"_s, m_home->path(), u"--database"_s, url} + args);
        p.waitForFinished(120000);
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
        return p.exitCode();
    };
    QString out;
    QCOMPARE(hrmctl({u"backup"_s, u"--to"_s, m_home->path()}, &out), 0);
    // On success the backup command prints the path of the written file, which is kept for the
    // restore.
    QVERIFY2(QFileInfo(out).fileName().startsWith(u"DIDED_"_s), qPrintable(out));
    const QString file = out;
    // Emptying the table gives the restore something to undo; one row afterwards shows the dump
    // was loaded.
    QVERIFY(dmHRM().conn.exec(u"delete from rs_Ygxx"_s));
    QCOMPARE(hrmctl({u"restore"_s, file}, &out), 0);
    QVERIFY2(out.startsWith(u"restored "_s + url), qPrintable(out));
    QCOMPARE(count(u"select count(*) from rs_Ygxx"_s), 1);
}

QTEST_GUILESS_MAIN(tst_PgBackup)
#include "tst_PgBackup.moc"
