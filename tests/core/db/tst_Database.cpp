#include "TestSupport.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"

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
    QVERIFY(!error.isEmpty());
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

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_Database.moc"
