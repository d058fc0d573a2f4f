/*
 * Checks Database, Dataset and Transaction against a real file or server database. It also checks
 * the functions that turn engine and server failures into Chinese messages, DatabaseLocation
 * parsing, and toEngineValue. The connection tests each make a TempHome and a Database under a
 * connection name of their own. test::newDatabase gives a location for the run's engine, and
 * test::onServer picks the expectations that differ between server and file. The data-driven tests
 * feed rows of inputs to one function each and check that the result contains the expected words,
 * keeps the engine's text and fits on one line.
 */
#include "TestSupport.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Engine.h"
#include "core/db/EngineError.h"

#include <QFile>
#include <QtTest>

using namespace hrm;

class tst_Database : public QObject
{
    Q_OBJECT
private slots:
    void createOpenAndQuery();
    void refusesFileThatIsNotADatabase();
    void transactionRollsBackUnlessCommitted();
    void lockWaitNamesWhatIsBusy();
    void engineErrorsInChinese_data();
    void engineErrorsInChinese();
    void serverFailuresInChinese_data();
    void serverFailuresInChinese();
    void readOnlyStatementInChinese();
    void locations_data();
    void locations();
    void engineValues_data();
    void engineValues();
};

void tst_Database::createOpenAndQuery()
{
    test::TempHome home;
    const DatabaseLocation where = test::newDatabase(QStringLiteral("a.db"));
    Database db(QStringLiteral("t1"));
    QString error;
    QVERIFY2(db.create(where, &error), qPrintable(error));
    QVERIFY(db.exec(QStringLiteral("create table T (Yggh text, N integer)")));
    // Parameter names match regardless of case and of a leading colon: "_yggh" binds :_Yggh and
    // ":_N" binds :_N.
    QVERIFY(db.exec(QStringLiteral("insert into T values (:_Yggh, :_N)"),
                    {{QStringLiteral("_yggh"), QStringLiteral("001")}, {QStringLiteral(":_N"), 7}},
                    &error));
    Dataset ds(db);
    ds.setSql(QStringLiteral("select * from T where Yggh=:_Yggh"));
    ds.bind(QStringLiteral("_Yggh"), QStringLiteral("001"));
    QVERIFY2(ds.open(), qPrintable(ds.lastError()));
    QVERIFY(ds.next());
    // Field lookup by name ignores case, so "n" finds column N.
    QCOMPARE(ds.value(QStringLiteral("n")).toInt(), 7);
    ds.close();
    // NULL and flags read alike from every engine: empty, and 1 or 0.
    QVERIFY(
        db.exec(QStringLiteral("create table F (N integer, B %1)").arg(db.engine().booleanType())));
    QVERIFY(db.exec(QStringLiteral("insert into F (N, B) values (null, true)")));
    ds.setSql(QStringLiteral("select N, B from F"));
    QVERIFY2(ds.open() && ds.next(), qPrintable(ds.lastError()));
    QVERIFY(ds.value(0).isNull());
    QCOMPARE(ds.value(0).toString(), QString());
    QCOMPARE(ds.record().value(0).toString(), QString());
    QCOMPARE(ds.value(QStringLiteral("b")).toString(), QStringLiteral("1"));
    ds.close();
    // A new database must be new: an existing file, a server database with tables.
    Database again(QStringLiteral("t1b"));
    // create refuses a location that already exists and leaves the object closed. open on that
    // location then succeeds and reports the same path.
    QVERIFY(!again.create(where, &error));
    QVERIFY(!again.isOpen());
    QVERIFY2(again.open(where, &error), qPrintable(error));
    QCOMPARE(again.path(), db.path());
}

void tst_Database::refusesFileThatIsNotADatabase()
{
    test::TempHome home;
    QFile f(home.file(QStringLiteral("bad.db")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Database db(QStringLiteral("t2"));
    QString error;
    QVERIFY(!db.openSqlite(f.fileName(), &error));
    // The message leads with the Chinese cause and keeps the engine's English text after it.
    QVERIFY2(error.startsWith(QStringLiteral("文件不是数据库")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("file is not a database")), qPrintable(error));
    QVERIFY(!db.isOpen());
    // openSqlite does not create a missing file; it fails instead.
    QVERIFY(!db.openSqlite(home.file(QStringLiteral("missing.db")), &error));
}

void tst_Database::transactionRollsBackUnlessCommitted()
{
    test::TempHome home;
    Database db(QStringLiteral("t3"));
    QVERIFY(db.create(test::newDatabase(QStringLiteral("c.db")), nullptr));
    QVERIFY(db.exec(QStringLiteral("create table T (N integer)")));
    {
        // A Transaction that goes out of scope without commit rolls back, so the first insert
        // leaves 0 rows and the committed one leaves 1.
        Transaction t(db);
        QVERIFY(t.started());
        QVERIFY(db.exec(QStringLiteral("insert into T values (1)")));
    }
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from T"))->toInt(), 0);
    {
        Transaction t(db);
        QVERIFY(db.exec(QStringLiteral("insert into T values (2)")));
        QVERIFY(t.commit());
    }
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from T"))->toInt(), 1);
}

// A write waits a bounded time for another program's lock, then fails saying what was busy
// and that nothing was saved.
void tst_Database::lockWaitNamesWhatIsBusy()
{
    test::TempHome home;
    const DatabaseLocation where = test::newDatabase(QStringLiteral("w.db"));
    Database holder(QStringLiteral("w1"));
    Database waiter(QStringLiteral("w2"));
    QString error;
    QVERIFY2(holder.create(where, &error), qPrintable(error));
    QVERIFY(holder.exec(QStringLiteral("create table rs_Ygxx (Yggh text)")));
    QVERIFY(holder.exec(QStringLiteral("insert into rs_Ygxx values ('1')")));
    QVERIFY2(waiter.open(where, &error), qPrintable(error));
    {
        // Another program's save in progress holds the writers' lock: a server's writer waits
        // for it before its first statement, the file's at the statement.
        Transaction save(holder);
        QVERIFY(save.started());
        QVERIFY(holder.exec(QStringLiteral("update rs_Ygxx set Yggh = '2'")));
        // The waiter's write fails after its wait. On a file the message names rs_Ygxx; on a
        // server the waiter is stopped before its statement, so no table is named.
        QVERIFY(!waiter.exec(QStringLiteral("update rs_Ygxx set Yggh = '3'"), {}, &error));
        QCOMPARE(error, lockWaitText(test::onServer() ? QString() : QStringLiteral("rs_Ygxx")));
    }
    if (test::onServer()) {
        // A program that writes without it holds the row: the table is named.
        QVERIFY(test::execEngine(holder, QStringLiteral("BEGIN")));
        QVERIFY(test::execEngine(holder, QStringLiteral("update rs_ygxx set Yggh = '4'")));
        QVERIFY(!waiter.exec(QStringLiteral("update rs_Ygxx set Yggh = '5'"), {}, &error));
        QCOMPARE(error, lockWaitText(QStringLiteral("rs_Ygxx")));
        QVERIFY(test::execEngine(holder, QStringLiteral("ROLLBACK")));
    }
    // None of the updates stuck: the waiter still reads the first value.
    QCOMPARE(waiter.scalar(QStringLiteral("select Yggh from rs_Ygxx"))->toString(),
             QStringLiteral("1"));
}

void tst_Database::engineErrorsInChinese_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("engineText");
    QTest::addColumn<QString>("shown");
    // Code 5 is busy. The extended code 261, which is 5 | 1 << 8, keeps 5 in its low byte and
    // reads the same. Code 0 falls back to the engine's words, and an unknown code 1 shows the
    // engine text as it is.
    QTest::newRow("busy") << 5 << "database is locked Unable to fetch row"
                          << "正被其他程序使用";
    QTest::newRow("busy, extended code") << (5 | 1 << 8) << "database is locked"
                                         << "其他程序";
    QTest::newRow("not a database") << 26 << "file is not a database"
                                    << "文件不是数据库";
    QTest::newRow("disk full") << 13 << "database or disk is full"
                               << "磁盘空间已满";
    QTest::newRow("read-only") << 8 << "attempt to write a readonly database"
                               << "只读";
    QTest::newRow("known by its words") << 0 << "database is locked"
                                        << "其他程序";
    QTest::newRow("other") << 1 << "no such table: X"
                           << "no such table: X";
    // What a driver gives once the connection is gone: never an empty cause.
    QTest::newRow("no text") << 0 << ""
                             << "没有给出原因";
}

// The common failures read in the user's language, the engine's words kept as detail.
void tst_Database::engineErrorsInChinese()
{
    QFETCH(int, code);
    QFETCH(QString, engineText);
    QFETCH(QString, shown);
    // engineErrorText takes the engine's numeric code and text. The result must hold both the
    // Chinese words and the engine's own text.
    const QString text = engineErrorText(code, engineText);
    QVERIFY2(text.contains(shown), qPrintable(text));
    QVERIFY2(text.contains(engineText), qPrintable(text));
    // The result is one line whatever the engine gave.
    QVERIFY(!text.contains(u'\n'));
}

void tst_Database::serverFailuresInChinese_data()
{
    QTest::addColumn<QString>("serverText");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no text at all") << QString() << "没有给出原因";
    QTest::newRow("lost") << "server closed the connection unexpectedly\n\tThis probably means "
                             "the server terminated abnormally\n\tbefore or while processing "
                             "the request.\n"
                          << "中断了连接";
    QTest::newRow("stopping") << "FATAL:  the database system is shutting down\n"
                              << "正在停止";
    QTest::newRow("not running")
        << "connection to server at \"127.0.0.1\", port 1 failed: Connection refused\n\tIs the "
           "server running on that host and accepting TCP/IP connections?\n"
        << "没有运行";
    QTest::newRow("wrong password") << "FATAL:  password authentication failed for user \"hr\""
                                    << "密码不对";
    QTest::newRow("anything else") << "ERROR:  out of shared memory"
                                   << "数据库服务器报告错误";
}

// A server's failures: a Chinese cause first, the server's lines folded into one after it.
void tst_Database::serverFailuresInChinese()
{
    QFETCH(QString, serverText);
    QFETCH(QString, shown);
    const QString text = serverErrorText(serverText);
    QVERIFY2(text.contains(shown), qPrintable(text));
    // simplified() folds the server's newlines and tabs into single spaces, and that folded text
    // must appear. The first character must be a Han character, the Chinese cause.
    QVERIFY2(text.contains(serverText.simplified()), qPrintable(text));
    QVERIFY(!text.contains(u'\n') && !text.contains(u'\t'));
    QVERIFY2(text.at(0).script() == QChar::Script_Han, qPrintable(text));
    // The words of a lost connection tell it without a state, as the driver reports it.
    if (serverText.contains(QStringLiteral("closed the connection")))
        QCOMPARE(engineErrorText(0, serverText), text);
}

// As a statement meets it: a connection that may only read.
void tst_Database::readOnlyStatementInChinese()
{
    test::TempHome home;
    Database db(QStringLiteral("t4"));
    QVERIFY(db.createSqlite(home.file(QStringLiteral("d.db")), nullptr));
    QVERIFY(db.exec(QStringLiteral("create table T (N integer)")));
    // query_only makes this connection read-only, so the next insert fails with the read-only
    // message.
    QVERIFY(db.exec(QStringLiteral("PRAGMA query_only=1")));
    QString error;
    QVERIFY(!db.exec(QStringLiteral("insert into T values (1)"), {}, &error));
    QVERIFY2(error.startsWith(QStringLiteral("数据库文件是只读的")), qPrintable(error));
}

void tst_Database::locations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("written"); // what sys.ini receives; empty for a file
    QTest::addColumn<QString>("password");

    QTest::newRow("url") << "postgresql://hr@db.example:5433/hrm" << true << true
                         << "postgresql://hr@db.example:5433/hrm"
                         << "";
    // The short scheme is written as postgresql, and the missing port as 5432.
    QTest::newRow("default port, short scheme")
        << "postgres://hr@10.0.0.5/hrm" << true << true << "postgresql://hr@10.0.0.5:5432/hrm"
        << "";
    // A password given with the URL serves this run and is never written.
    QTest::newRow("password") << "postgresql://hr:s%40cret@db/hrm" << true << true
                              << "postgresql://hr@db:5432/hrm"
                              << "s@cret";
    QTest::newRow("options") << "postgresql://hr@db/hrm?sslmode=require" << true << true
                             << "postgresql://hr@db:5432/hrm?sslmode=require"
                             << "";
    // An unknown option, a missing database name or a port of 99999 makes the location invalid,
    // and error() then says why.
    QTest::newRow("unknown option")
        << "postgresql://hr@db/hrm?options=-c%20x" << false << true << ""
        << "";
    QTest::newRow("no database") << "postgresql://hr@db:5432/" << false << true << ""
                                 << "";
    QTest::newRow("bad port") << "postgresql://hr@db:99999/hrm" << false << true << ""
                              << "";
    QTest::newRow("file") << "/srv/hr/DidED.db" << true << false << ""
                          << "";
    // Blank text is neither a file nor a server, so it is invalid.
    QTest::newRow("empty") << "  " << false << false << ""
                           << "";
}

void tst_Database::locations()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, server);
    QFETCH(QString, written);
    QFETCH(QString, password);
    const DatabaseLocation l(text);
    QCOMPARE(l.isValid(), valid);
    if (!valid) {
        QVERIFY(!l.error().isEmpty());
        return;
    }
    QCOMPARE(l.isServer(), server);
    QCOMPARE(l.password(), password);
    if (server) {
        QCOMPARE(l.text(), written);
        // The written text parses back to a location sameAs the first.
        QVERIFY(DatabaseLocation(l.text()).sameAs(l));
    } else {
        // A file location's text is its absolute path.
        QCOMPARE(l.text(), QFileInfo(text).absoluteFilePath());
    }
}

// Dates and times reach every engine as text of one form, whatever the year's digits.
void tst_Database::engineValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("date") << QVariant(QDate(1979, 7, 12)) << QVariant(QStringLiteral("1979-07-12"));
    // Years below 1000 are padded to four digits, so 999 becomes 0999.
    QTest::newRow("date before 1000")
        << QVariant(QDate(999, 1, 2)) << QVariant(QStringLiteral("0999-01-02"));
    QTest::newRow("year 9999") << QVariant(QDate(9999, 12, 31))
                               << QVariant(QStringLiteral("9999-12-31"));
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)))
                               << QVariant(QStringLiteral("2024-03-05 08:09:10"));
    QTest::newRow("text") << QVariant(QStringLiteral("x")) << QVariant(QStringLiteral("x"));
}

void tst_Database::engineValues()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QCOMPARE(toEngineValue(value), expected);
    // A null date becomes a null value, not empty text.
    QVERIFY(toEngineValue(QVariant(QMetaType(QMetaType::QDate))).isNull());
}

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_Database.moc"
