#include "TestSupport.h"

#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Clock.h"
#include "core/shell/DailyRecompute.h"

#include <QFile>
#include <QtTest>

using namespace hrm;

class tst_DailyRecompute : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Clock::setFixed({}); }
    void runsOncePerDay();
    void failedRecomputeIsRetried();
    void writesOnlyChangedRows();

private:
    static QDateTime at(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(10, 0)); }
};

static void makeEmployees(Database& db)
{
    for (const QString& sql :
         schema::createStatements(*schema::findTable(u"rs_Ygxx"), db.dialect()))
        QVERIFY(test::execEngine(db, sql));
    QVERIFY(db.exec(QStringLiteral("insert into rs_Ygxx (Yggh, Csrq, Nl, Rzrq, Bdwgl, Cjgzrq, "
                                   "Gzgl) values ('1', '1980-12-31', null, '2000-11-26', null, "
                                   "null, 99)")));
}

static int column(Database& db, const char* name)
{
    const auto v = db.scalar(QStringLiteral("select %1 from rs_Ygxx").arg(QLatin1String(name)));
    return v && !v->isNull() ? v->toInt() : -1;
}

void tst_DailyRecompute::runsOncePerDay()
{
    test::TempHome home;
    Database db(QStringLiteral("recompute"));
    QVERIFY(db.create(test::newDatabase(QStringLiteral("a.db")), nullptr));
    makeEmployees(db);

    // First start ever: no sys.ini, the recompute runs and leaves the day behind.
    Clock::setFixed(at(2006, 11, 25));
    QString error;
    QCOMPARE(runDailyRecompute(db, &error), RecomputeResult::Done);
    QCOMPARE(AppSettings::calcAgeFlag(), QStringLiteral("2006-11-25"));
    QVERIFY(QFile::exists(AppSettings::file()));
    QCOMPARE(column(db, "Nl"), 27);
    QCOMPARE(column(db, "Bdwgl"), 5);
    QCOMPARE(column(db, "Gzgl"), -1); // no start of work: the result is empty too

    // Same day again: nothing runs (a changed row stays as it is).
    QVERIFY(db.exec(QStringLiteral("update rs_Ygxx set Bdwgl=0")));
    QCOMPARE(runDailyRecompute(db, &error), RecomputeResult::NotDue);
    QCOMPARE(column(db, "Bdwgl"), 0);

    // Next day is the anniversary: it counts as reached.
    Clock::setFixed(at(2006, 11, 26));
    QCOMPARE(runDailyRecompute(db, &error), RecomputeResult::Done);
    QCOMPARE(column(db, "Bdwgl"), 6);
    QCOMPARE(column(db, "Nl"), 27);
}

void tst_DailyRecompute::failedRecomputeIsRetried()
{
    test::TempHome home;
    Database db(QStringLiteral("recompute2"));
    QVERIFY(db.create(test::newDatabase(QStringLiteral("b.db")), nullptr));
    Clock::setFixed(at(2007, 1, 2));
    QString error;
    QCOMPARE(runDailyRecompute(db, &error), RecomputeResult::Failed); // no employee table
    QVERIFY(!error.isEmpty());
    QCOMPARE(AppSettings::calcAgeFlag(), QStringLiteral("1"));

    makeEmployees(db);
    QCOMPARE(runDailyRecompute(db, &error), RecomputeResult::Done);
    QCOMPARE(AppSettings::calcAgeFlag(), QStringLiteral("2007-01-02"));
}

void tst_DailyRecompute::writesOnlyChangedRows()
{
    test::TempHome home;
    Database db(QStringLiteral("recompute3"));
    QVERIFY(db.create(test::newDatabase(QStringLiteral("c.db")), nullptr));
    makeEmployees(db);
    // Up to date but for one value; no dates at all; a stale value without its date.
    QVERIFY(db.exec(
        QStringLiteral("insert into rs_Ygxx (Yggh, Csrq, Nl, Rzrq, Bdwgl, Cjgzrq, Gzgl) values "
                       "('2', '1990-01-01', 17, '2001-01-01', 5, '2001-01-01', 4)")));
    QVERIFY(db.exec(QStringLiteral("insert into rs_Ygxx (Yggh) values ('3')")));
    QVERIFY(db.exec(QStringLiteral("insert into rs_Ygxx (Yggh, Nl) values ('4', 40)")));
    Clock::setFixed(at(2006, 11, 25));
    QString error;
    QCOMPARE(recomputeNow(db, &error), 3); // rows 1, 2 (working years) and 4
    QCOMPARE(db.scalar(QStringLiteral("select Nl from rs_Ygxx where Yggh='2'"))->toInt(), 17);
    QVERIFY(db.scalar(QStringLiteral("select Nl from rs_Ygxx where Yggh='4'"))->isNull());
    QCOMPARE(AppSettings::calcAgeFlag(), QStringLiteral("2006-11-25"));
    // Again the same day, whatever the stamp: nothing left to change.
    QCOMPARE(recomputeNow(db, &error), 0);
    Clock::setFixed(at(2007, 1, 1));
    QCOMPARE(recomputeNow(db, &error), 2); // everyone with a birth date is a year older
}

QTEST_GUILESS_MAIN(tst_DailyRecompute)
#include "tst_DailyRecompute.moc"
