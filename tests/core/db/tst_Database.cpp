#include "TestSupport.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"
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
    void engineErrorsInChinese_data();
    void engineErrorsInChinese();
    void readOnlyStatementInChinese();
};

void tst_Database::createOpenAndQuery()
{
    test::TempHome home;
    Database db(QStringLiteral("t1"));
    QString error;
    QVERIFY2(db.createSqlite(home.file(QStringLiteral("a.db")), &error), qPrintable(error));
    QVERIFY(db.exec(QStringLiteral("create table T (Yggh text, N integer)")));
    QVERIFY(db.exec(QStringLiteral("insert into T values (:_Yggh, :_N)"),
                    {{QStringLiteral("_yggh"), QStringLiteral("001")}, {QStringLiteral(":_N"), 7}},
                    &error));
    Dataset ds(db);
    ds.setSql(QStringLiteral("select * from T where Yggh=:_Yggh"));
    ds.bind(QStringLiteral("_Yggh"), QStringLiteral("001"));
    QVERIFY2(ds.open(), qPrintable(ds.lastError()));
    QVERIFY(ds.next());
    QCOMPARE(ds.value(QStringLiteral("n")).toInt(), 7);
    QVERIFY(!db.createSqlite(home.file(QStringLiteral("a.db")), &error));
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
    QVERIFY2(error.startsWith(QStringLiteral("文件不是数据库")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("file is not a database")), qPrintable(error));
    QVERIFY(!db.isOpen());
    QVERIFY(!db.openSqlite(home.file(QStringLiteral("missing.db")), &error));
}

void tst_Database::transactionRollsBackUnlessCommitted()
{
    test::TempHome home;
    Database db(QStringLiteral("t3"));
    QVERIFY(db.createSqlite(home.file(QStringLiteral("c.db")), nullptr));
    QVERIFY(db.exec(QStringLiteral("create table T (N integer)")));
    {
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

void tst_Database::engineErrorsInChinese_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("engineText");
    QTest::addColumn<QString>("shown");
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
}

// The common failures read in the user's language, the engine's words kept as detail.
void tst_Database::engineErrorsInChinese()
{
    QFETCH(int, code);
    QFETCH(QString, engineText);
    QFETCH(QString, shown);
    const QString text = engineErrorText(code, engineText);
    QVERIFY2(text.contains(shown), qPrintable(text));
    QVERIFY2(text.contains(engineText), qPrintable(text));
    QVERIFY(!text.contains(u'\n'));
}

// As a statement meets it: a connection that may only read.
void tst_Database::readOnlyStatementInChinese()
{
    test::TempHome home;
    Database db(QStringLiteral("t4"));
    QVERIFY(db.createSqlite(home.file(QStringLiteral("d.db")), nullptr));
    QVERIFY(db.exec(QStringLiteral("create table T (N integer)")));
    QVERIFY(db.exec(QStringLiteral("PRAGMA query_only=1")));
    QString error;
    QVERIFY(!db.exec(QStringLiteral("insert into T values (1)"), {}, &error));
    QVERIFY2(error.startsWith(QStringLiteral("数据库文件是只读的")), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_Database.moc"
