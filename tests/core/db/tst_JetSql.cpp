/*
 * Tests JetSql::translate, which rewrites Jet SQL into SQLite or PostgreSQL text plus the ordered
 * list of parameter names its placeholders stand for. It first checks a table of inputs against
 * the expected output of both dialects, then runs translated statements on a real database.
 * cachedEqualsUncachedAcrossThreads compares the cached translation with jet::translateUncached on
 * several threads at once. dailyRecompute fixes Clock so that now() is known, and checks the age
 * and years formulas just before and on an anniversary. cleanup clears the fixed clock after every
 * test function.
 */
#include "TestSupport.h"

#include "core/db/Database.h"
#include "core/db/JetSql.h"
#include "core/db/JetTranslator.h"
#include "core/db/Schema.h"
#include "core/platform/Clock.h"

#include <QFuture>
#include <QtConcurrent>
#include <QtTest>

using namespace hrm;

namespace {

// The daily recompute of ages and seniority, as the start-up sends it.
const QString kRecomputeAge = QStringLiteral("Update rs_Ygxx set Nl=datediff('yyyy',Csrq,now)+1");

// Builds the nested IIf that counts whole years from source to now. If the current month is past
// source's month, it gives datediff. If it is before, it gives datediff-1. In the same month, it
// gives datediff when today's day is at least source's day, otherwise datediff-1. The parts are
// joined with \r\n, so the translator must cope with line breaks inside an expression.
QString recomputeYears(const QString& target, const QString& source)
{
    return QStringList{
        QStringLiteral("UPDATE rs_Ygxx SET %1 =").arg(target),
        QStringLiteral("IIf((month(now())>month(%1)),datediff('yyyy',%1,now()),").arg(source),
        QStringLiteral("IIf((month(now())<month(%1)),datediff('yyyy',%1,now())-1,").arg(source),
        QStringLiteral("IIf((day(now())>=day(%1)),datediff('yyyy',%1,now()),").arg(source),
        QStringLiteral("datediff('yyyy',%1,now())-1)))").arg(source)}
        .join(QStringLiteral("\r\n"));
}

// Runs a scalar query through the translator. When there is no value, it logs the statement with
// its error and returns the text "<no row>", so a later QCOMPARE fails with something readable
// instead of comparing an empty QVariant.
QVariant scalarOf(Database& db, const QString& jet, const QVariantMap& params = {})
{
    QString error;
    const std::optional<QVariant> v = db.scalar(jet, params, &error);
    if (!v)
        qWarning("%s: %s", qPrintable(jet), qPrintable(error));
    return v.value_or(QVariant(QStringLiteral("<no row>")));
}

} // namespace

class tst_JetSql : public QObject
{
    Q_OBJECT
private slots:
    // An empty QDateTime is passed after every test function so that a time fixed in
    // dailyRecompute does not carry over into later tests.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void translate_data();
    void translate();
    void cachedEqualsUncachedAcrossThreads();
    void insertSelectAllListsTheTargetsColumns();

    void dailyRecompute_data();
    void dailyRecompute();
    void textAndBooleanMeanings();
};

void tst_JetSql::translate_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("pg");
    QTest::addColumn<QStringList>("params");

    // Adds a row whose SQLite and PostgreSQL outputs are the same text.
    const auto same = [](const char* name, const QString& jet, const QString& both,
                         const QStringList& params) {
        QTest::newRow(name) << jet << both << both << params;
    };

    // Deletes with a star; the star of a product stays.
    same("delete star", QStringLiteral("delete * from rs_Bxxx where yggh=:_yggh"),
         QStringLiteral("delete from rs_Bxxx where yggh=?"), {QStringLiteral("_yggh")});
    same("DELETE star upper", QStringLiteral("DELETE  *  FROM kq_Kqhz where Ssyf=:_Ssyf"),
         QStringLiteral("DELETE  FROM kq_Kqhz where Ssyf=?"), {QStringLiteral("_Ssyf")});
    same("plain delete", QStringLiteral("Delete from dm_bmxx where ID = 7"),
         QStringLiteral("Delete from dm_bmxx where ID = 7"), {});
    same("product star", QStringLiteral("update kq_Kqhz set Kq9=Kq3+Kq4*0.5 where Ssyf=:_Ssyf"),
         QStringLiteral("update kq_Kqhz set Kq9=Kq3+Kq4*0.5 where Ssyf=?"),
         {QStringLiteral("_Ssyf")});
    // Kq2--1 becomes "Kq2- -1" so that no engine reads the second minus as the start of a comment.
    same("double minus is no comment", QStringLiteral("update kq_Kqhz set Kq1=Kq2--1"),
         QStringLiteral("update kq_Kqhz set Kq1=Kq2- -1"), {});

    // Literals: double quotes become single ones; the inside is never touched.
    same("double-quoted name",
         QStringLiteral("Insert into dm_bmxx (ID,PID,Bmmc) values(13,3,\"财务部\")"),
         QStringLiteral("Insert into dm_bmxx (ID,PID,Bmmc) values(13,3,'财务部')"), {});
    // Inside a double-quoted literal, doubled double quotes become single ones; the apostrophe is
    // doubled because the result is single-quoted.
    same("double-quoted with quotes",
         QStringLiteral("Update dm_bmxx set Bmmc=\"O'Brien \"\"Ltd\"\"\" where ID = 7"),
         QStringLiteral("Update dm_bmxx set Bmmc='O''Brien \"Ltd\"' where ID = 7"), {});
    same("single-quoted keeps keywords, colon and --",
         QStringLiteral("select * from t where a='delete * from :_x -- true \"now\" it''s' "
                        "and b=:_b"),
         QStringLiteral("select * from t where a='delete * from :_x -- true \"now\" it''s' "
                        "and b=?"),
         {QStringLiteral("_b")});
    same("double-quoted keeps keywords, colon and --",
         QStringLiteral("select * from t where a=\"IIf(now, year(x)) -- :_y 'z'\""),
         QStringLiteral("select * from t where a='IIf(now, year(x)) -- :_y ''z'''"), {});
    // Without its closing quote, the rest of the text is treated as literal, so :_b is not turned
    // into a placeholder.
    same("unterminated literal passes unchanged",
         QStringLiteral("select * from t where a='abc and b=:_b"),
         QStringLiteral("select * from t where a='abc and b=:_b"), {});

    // Parameters: with or without underscore, in order, repeats listed again.
    same("parameters",
         QStringLiteral("select * from xt_czry where LoginID=:LoginID and "
                        "LoginPwd=:LoginPwd or LoginID=:loginid"),
         QStringLiteral("select * from xt_czry where LoginID=? and LoginPwd=? or LoginID=?"),
         {QStringLiteral("LoginID"), QStringLiteral("LoginPwd"), QStringLiteral("loginid")});
    same("colon in literal is no parameter",
         QStringLiteral("select * from t where a='10:30' and b=:_b"),
         QStringLiteral("select * from t where a='10:30' and b=?"), {QStringLiteral("_b")});

    // Booleans.
    QTest::newRow("booleans")
        << QStringLiteral("select * from xt_Bgsz where bgID=:_bgID and ColShowFlag=true and "
                          "LzFlag=False or X=TRUE order by ColOrder")
        << QStringLiteral("select * from xt_Bgsz where bgID=? and ColShowFlag=1 and LzFlag=0 or "
                          "X=1 order by ColOrder")
        << QStringLiteral("select * from xt_Bgsz where bgID=? and ColShowFlag=true and "
                          "LzFlag=false or X=true order by ColOrder")
        << QStringList{QStringLiteral("_bgID")};

    // A yes/no column compared with or given a number (Jet's yes is -1): true or false.
    QTest::newRow("yes/no columns and numbers")
        << QStringLiteral("update rs_Htxx set Sfzz=-1, Htzt='1' where h.LzFlag <> 0 and Sd=1 "
                          "and Gs=0")
        << QStringLiteral("update rs_Htxx set Sfzz=1, Htzt='1' where h.LzFlag <> 0 and Sd=1 "
                          "and Gs=0")
        << QStringLiteral("update rs_Htxx set Sfzz=true, Htzt='1' where h.LzFlag <> false and "
                          "Sd=true and Gs=0")
        << QStringList{};
    // In an insert, the yes/no value is matched to its column by position. Sfzz's -1 becomes 1 on
    // SQLite and true on PostgreSQL, and the bracketed (0) for Htzt stays as it is.
    QTest::newRow("yes/no columns in insert values")
        << QStringLiteral("insert into rs_Htxx (Yggh, Sfzz, LzFlag, Htzt) values (1, -1, "
                          ":_f, (0))")
        << QStringLiteral("insert into rs_Htxx (Yggh, Sfzz, LzFlag, Htzt) values (1, 1, "
                          "?, (0))")
        << QStringLiteral("insert into rs_Htxx (Yggh, Sfzz, LzFlag, Htzt) values (1, true, "
                          "?, (0))")
        << QStringList{QStringLiteral("_f")};

    // IIf, nested and in any case.
    same("iif nested",
         QStringLiteral("select IIf(a>1, iif(b=:_b, 'x', \"y\"), IIF (c,1,2)) from t"),
         QStringLiteral("select CASE WHEN a>1 THEN CASE WHEN b=? THEN 'x' ELSE 'y' END ELSE "
                        "CASE WHEN c THEN 1 ELSE 2 END END from t"),
         {QStringLiteral("_b")});
    // An IIf with only two arguments is not a valid IIf and passes through untouched.
    same("iif with wrong arity is left", QStringLiteral("select IIf(a, b) from t"),
         QStringLiteral("select IIf(a, b) from t"), {});

    // Dates: now, date(), year/month/day, datediff.
    QTest::newRow("now and date()")
        << QStringLiteral("select now(), Now , date() from t")
        << QStringLiteral("select jet_now(), jet_now() , date(jet_now()) from t")
        << QStringLiteral("select jet_now(), jet_now() , CAST(jet_now() AS date) from t")
        << QStringList{};
    // With Csrq 1980-07-15 and now in 2006, both forms give 2006 - 1980 + 1 = 27.
    QTest::newRow("age") << kRecomputeAge
                         << QStringLiteral("Update rs_Ygxx set Nl=(CAST(strftime('%Y', jet_now()) "
                                           "AS INTEGER) - CAST(strftime('%Y', Csrq) AS INTEGER))+1")
                         << QStringLiteral("Update rs_Ygxx set Nl=(CAST(EXTRACT(YEAR FROM "
                                           "jet_now()) AS integer) - CAST(EXTRACT(YEAR FROM "
                                           "Csrq) AS integer))+1")
                         << QStringList{};
    // The translation subtracts the first date's year from the second date's, so _To's placeholder
    // comes first and the parameter list follows placeholder order, not the order the names appear
    // in the Jet text.
    QTest::newRow("datediff of parameters lists the later first")
        << QStringLiteral("select DateDiff(\"yyyy\", :_From, :_To) from t")
        << QStringLiteral("select (CAST(strftime('%Y', ?) AS INTEGER) - CAST(strftime('%Y', ?) "
                          "AS INTEGER)) from t")
        << QStringLiteral("select (CAST(EXTRACT(YEAR FROM CAST(? AS timestamp)) AS integer) - "
                          "CAST(EXTRACT(YEAR FROM CAST(? AS timestamp)) AS integer)) from t")
        << QStringList{QStringLiteral("_To"), QStringLiteral("_From")};
    // _Day0 appears twice in the list because each placeholder gets its own entry, even when the
    // name repeats.
    QTest::newRow("reminder parts")
        << QStringLiteral("select count(Yggh) as cnt from rs_Ygxx where month(csrq)=month(:_Day0) "
                          "and DAY(csrq)=day(:_Day1) and year(:_Day0)>Year(rzrq)")
        << QStringLiteral("select count(Yggh) as cnt from rs_Ygxx where CAST(strftime('%m', csrq) "
                          "AS INTEGER)=CAST(strftime('%m', ?) AS INTEGER) and CAST(strftime('%d', "
                          "csrq) AS INTEGER)=CAST(strftime('%d', ?) AS INTEGER) and "
                          "CAST(strftime('%Y', ?) AS INTEGER)>CAST(strftime('%Y', rzrq) AS "
                          "INTEGER)")
        << QStringLiteral("select count(Yggh) as cnt from rs_Ygxx where CAST(EXTRACT(MONTH FROM "
                          "csrq) AS integer)=CAST(EXTRACT(MONTH FROM CAST(? AS timestamp)) AS "
                          "integer) and CAST(EXTRACT(DAY FROM csrq) AS integer)=CAST(EXTRACT(DAY "
                          "FROM CAST(? AS timestamp)) AS integer) and CAST(EXTRACT(YEAR FROM "
                          "CAST(? AS timestamp)) AS integer)>CAST(EXTRACT(YEAR FROM rzrq) AS "
                          "integer)")
        << QStringList{QStringLiteral("_Day0"), QStringLiteral("_Day1"), QStringLiteral("_Day0")};
    // PostgreSQL's EXTRACT applies to Rzrq directly; the CAST(? AS timestamp) wrapper seen in
    // other rows appears only around parameters.
    QTest::newRow("seniority step")
        << QStringLiteral("IIf((month(now())>month(Rzrq)),1,0)")
        << QStringLiteral(
               "CASE WHEN (CAST(strftime('%m', jet_now()) AS INTEGER)>CAST(strftime('%m', "
               "Rzrq) AS INTEGER)) THEN 1 ELSE 0 END")
        << QStringLiteral("CASE WHEN (CAST(EXTRACT(MONTH FROM jet_now()) AS integer)>"
                          "CAST(EXTRACT(MONTH FROM Rzrq) AS integer)) THEN 1 ELSE 0 END")
        << QStringList{};
    // Both date forms become quoted ISO text, with seconds added to the time. #x#, which is no
    // date, is left as it is.
    same("date literals",
         QStringLiteral("select * from t where d>=#2006-11-26# and e<#11/26/2006 08:30# or f=#x#"),
         QStringLiteral(
             "select * from t where d>='2006-11-26' and e<'2006-11-26 08:30:00' or f=#x#"),
         {});
    // now and day are rewritten only when called; after a dot or as a bracketed or bare name they
    // stay as they are, and only the brackets are dropped.
    same("names that are not calls stay",
         QStringLiteral("select t.now, [now], day from t where [Year]=1"),
         QStringLiteral("select t.now, now, day from t where Year=1"), {});

    // like, union all, brackets, &, top.
    QTest::newRow("like") << QStringLiteral("select * from wp_wpzl where wpmc like'%笔%' and b NOT "
                                            "Like :_p")
                          << QStringLiteral("select * from wp_wpzl where wpmc like'%笔%' and b NOT "
                                            "Like ?")
                          << QStringLiteral("select * from wp_wpzl where CAST(wpmc AS text) "
                                            "ILIKE'%笔%' and CAST(b AS text) NOT ILIKE ?")
                          << QStringList{QStringLiteral("_p")};
    same("union all over lines",
         QStringLiteral("select count(Yggh) as cnt from a\r\nunion all\r\nselect count(Yggh) "
                        "from b where LzFlag=:_f \n"),
         QStringLiteral("select count(Yggh) as cnt from a\r\nunion all\r\nselect count(Yggh) "
                        "from b where LzFlag=? \n"),
         {QStringLiteral("_f")});
    // Only PostgreSQL gets the alias jet_q1, added to the unnamed subquery in FROM; the subquery
    // already named x is left as it is.
    QTest::newRow("subquery in from")
        << QStringLiteral("select count(*) from (select Yggh, count(*) as n from t group by "
                          "Yggh) where n > 1 union all select 1 from (select 1) as x")
        << QStringLiteral("select count(*) from (select Yggh, count(*) as n from t group by "
                          "Yggh) where n > 1 union all select 1 from (select 1) as x")
        << QStringLiteral("select count(*) from (select Yggh, count(*) as n from t group by "
                          "Yggh) AS jet_q1 where n > 1 union all select 1 from (select 1) as x")
        << QStringList{};
    // A bracketed name containing a space becomes a double-quoted identifier; plain bracketed
    // names simply lose their brackets.
    same("brackets", QStringLiteral("select [Ygxm], [my col] from [rs_Ygxx]"),
         QStringLiteral("select Ygxm, \"my col\" from rs_Ygxx"), {});
    same("concatenation", QStringLiteral("select Ygxm & \"-\" & Yggh from rs_Ygxx"),
         QStringLiteral("select Ygxm || '-' || Yggh from rs_Ygxx"), {});
    // TOP n is removed and LIMIT n is placed at the end of its own select. In a subquery, LIMIT
    // goes inside the parentheses, after the order by.
    same("top", QStringLiteral("select top 5 * from rs_Ygxx order by Yggh"),
         QStringLiteral("select * from rs_Ygxx order by Yggh LIMIT 5"), {});
    same("top in a subquery",
         QStringLiteral("select * from t where id in (select distinct top 1 id from u order by n)"),
         QStringLiteral(
             "select * from t where id in (select distinct id from u order by n LIMIT 1)"),
         {});
    // A comparison with 0 on PID stays numeric; it is not taken for a yes/no column.
    same("department root", QStringLiteral("Select * from dm_bmxx where PID =0"),
         QStringLiteral("Select * from dm_bmxx where PID =0"), {});
    // For a table the schema does not know, select * cannot be expanded, so the statement stays
    // unchanged apart from the placeholder.
    same("insert select star into an unknown table",
         QStringLiteral("Insert into tmp_A select * from tmp_B where yggh=:_yggh"),
         QStringLiteral("Insert into tmp_A select * from tmp_B where yggh=?"),
         {QStringLiteral("_yggh")});
}

void tst_JetSql::translate()
{
    QFETCH(QString, jet);
    QFETCH(QString, sqlite);
    QFETCH(QString, pg);
    QFETCH(QStringList, params);

    // Both dialects must yield the same parameter list, so binding by position works on either
    // engine.
    const EngineStatement s = JetSql::translate(jet, Dialect::SQLite);
    QCOMPARE(s.sql, sqlite);
    QCOMPARE(s.parameters, params);
    const EngineStatement p = JetSql::translate(jet, Dialect::PostgreSQL);
    QCOMPARE(p.sql, pg);
    QCOMPARE(p.parameters, params);
}

void tst_JetSql::cachedEqualsUncachedAcrossThreads()
{
    // The department tree translates from a worker thread while the window does the same.
    QStringList texts;
    // Gives 100 texts with only 11 distinct ones (PID 0 to 9, plus one recompute statement), so
    // the cache is hit repeatedly while four runs, two per dialect, translate at once.
    for (int i = 0; i < 50; ++i)
        texts << QStringLiteral("Select * from dm_bmxx where PID =%1 and x=:_x").arg(i % 10)
              << recomputeYears(QStringLiteral("Bdwgl"), QStringLiteral("Rzrq"));
    const auto work = [&texts](Dialect d) {
        for (const QString& t : texts) {
            const EngineStatement cached = JetSql::translate(t, d);
            const EngineStatement fresh = jet::translateUncached(t, d);
            if (cached.sql != fresh.sql || cached.parameters != fresh.parameters)
                return false;
        }
        return true;
    };
    QList<QFuture<bool>> runs;
    for (int i = 0; i < 4; ++i)
        runs << QtConcurrent::run(work, i % 2 ? Dialect::SQLite : Dialect::PostgreSQL);
    for (QFuture<bool>& r : runs)
        QVERIFY(r.result());
}

void tst_JetSql::insertSelectAllListsTheTargetsColumns()
{
    const TableDef* left = schema::findTable(u"rs_Lzyg");
    const TableDef* serving = schema::findTable(u"rs_Ygxx");
    if (!left || !serving)
        QSKIP("the employee tables are not defined yet");
    const QString columns = left->columnNames().join(QStringLiteral(", "));
    // The target's key must not be among its listed columns. Otherwise the expanded insert would
    // copy the source's key instead of letting the target assign one.
    QVERIFY(!left->columnNames().contains(left->key, Qt::CaseInsensitive));
    const EngineStatement s = JetSql::translate(
        QStringLiteral("Insert into rs_Lzyg select * from rs_ygxx where yggh=:_yggh"),
        Dialect::SQLite);
    // select * expands to the target's columns, joined with ", " and listed on both sides, so
    // columns match by name and not by position.
    QCOMPARE(s.sql, QStringLiteral("Insert into rs_Lzyg (%1) select %1 from rs_ygxx where yggh=?")
                        .arg(columns));
    QCOMPARE(s.parameters, QStringList{QStringLiteral("_yggh")});

    // Moving a row keeps its columns and gives it a key of the target's own.
    test::TempHome home;
    Database db(QStringLiteral("jet_move"));
    QString error;
    QVERIFY2(db.create(test::newDatabase(QStringLiteral("m.db")), &error), qPrintable(error));
    // Creates only the two tables this test needs, using the schema's statements for this dialect.
    for (const TableDef* t : {left, serving}) {
        for (const QString& st : schema::createStatements(*t, db.dialect()))
            QVERIFY2(test::execEngine(db, st, &error),
                     qPrintable(st + QStringLiteral(": ") + error));
    }
    // rs_Lzyg already holds one row, so the moved row must take a new key beside it; the count of
    // 2 afterwards shows both rows exist.
    QVERIFY2(
        db.exec(QStringLiteral("insert into rs_Lzyg (Yggh, Ygxm) values ('L1', 'a')"), {}, &error),
        qPrintable(error));
    QVERIFY2(db.exec(QStringLiteral("insert into rs_Ygxx (Yggh, Ygxm) values ('00012', 'b')"), {},
                     &error),
             qPrintable(error));
    QVERIFY2(db.exec(QStringLiteral("Insert into rs_Lzyg select * from rs_ygxx where yggh=:_yggh"),
                     {{QStringLiteral("_yggh"), QStringLiteral("00012")}}, &error),
             qPrintable(error));
    QCOMPARE(scalarOf(db, QStringLiteral("select Ygxm from rs_Lzyg where Yggh='00012'")).toString(),
             QStringLiteral("b"));
    QCOMPARE(scalarOf(db, QStringLiteral("select count(*) from rs_Lzyg")).toInt(), 2);
}

void tst_JetSql::dailyRecompute_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("age");
    QTest::addColumn<int>("seniority");
    QTest::addColumn<int>("workingYears");

    // Born 1980-07-15, joined 2000-11-26, started work 1998-03-01.
    const auto at = [](const char* text) {
        return QDateTime::fromString(QString::fromLatin1(text),
                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    QTest::newRow("new year") << at("2006-01-01 00:00:00") << 27 << 5 << 7;
    QTest::newRow("day before joining day") << at("2006-11-25 23:59:59") << 27 << 5 << 8;
    QTest::newRow("joining day") << at("2006-11-26 00:00:00") << 27 << 6 << 8;
    QTest::newRow("new year's eve") << at("2006-12-31 23:59:59") << 27 << 6 << 8;
}

void tst_JetSql::dailyRecompute()
{
    QFETCH(QDateTime, now);
    QFETCH(int, age);
    QFETCH(int, seniority);
    QFETCH(int, workingYears);

    test::TempHome home;
    Database db(QStringLiteral("jet_recompute"));
    QString error;
    QVERIFY2(db.create(test::newDatabase(QStringLiteral("r.db")), &error), qPrintable(error));
    for (const QString& st : schema::createStatements(*schema::findTable(u"rs_Ygxx"), db.dialect()))
        QVERIFY2(test::execEngine(db, st, &error), qPrintable(error));
    // A date may also be stored with a time of day; an empty date is NULL or, in old files (which
    // stored dates as text), ''.
    const QString oldEmpty = test::onServer() ? QStringLiteral("NULL") : QStringLiteral("''");
    QVERIFY(
        db.exec(QStringLiteral("insert into rs_Ygxx (Yggh, Csrq, Rzrq, Cjgzrq, Nl, Bdwgl, Gzgl) "
                               "values ('A', '1980-07-15', '2000-11-26', '1998-03-01', 9, 9, 9), "
                               "('B', '1980-07-15 10:00:00', '2000-11-26 08:00:00', "
                               "'1998-03-01 00:00:00', 9, 9, 9), "
                               "('E', NULL, NULL, %1, 9, 9, 9)")
                    .arg(oldEmpty)));

    // Fixes now() for the translated statements; the select checks the fixed time is what the
    // database sees.
    Clock::setFixed(now);
    QCOMPARE(scalarOf(db, QStringLiteral("select now()")).toDateTime(), now);
    for (const QString& st :
         {kRecomputeAge, recomputeYears(QStringLiteral("Bdwgl"), QStringLiteral("Rzrq")),
          recomputeYears(QStringLiteral("Gzgl"), QStringLiteral("Cjgzrq"))})
        QVERIFY2(db.exec(st, {}, &error), qPrintable(error));

    // The lower-case "b" still finds row 'B' because text comparisons ignore case, as
    // textAndBooleanMeanings checks. Rows A and B differ only in carrying a time of day, and must
    // give the same results.
    for (const char* who : {"A", "b"}) {
        const QVariantMap p{{QStringLiteral("_Yggh"), QString::fromLatin1(who)}};
        QCOMPARE(
            scalarOf(db, QStringLiteral("select Nl from rs_Ygxx where Yggh=:_Yggh"), p).toInt(),
            age);
        QCOMPARE(
            scalarOf(db, QStringLiteral("select Bdwgl from rs_Ygxx where Yggh=:_Yggh"), p).toInt(),
            seniority);
        QCOMPARE(
            scalarOf(db, QStringLiteral("select Gzgl from rs_Ygxx where Yggh=:_Yggh"), p).toInt(),
            workingYears);
    }
    QCOMPARE(scalarOf(db, QStringLiteral("select count(*) from rs_Ygxx where Yggh='E' and Nl is "
                                         "null and Bdwgl is null and Gzgl is null"))
                 .toInt(),
             1);
}

// Checks what the translated text, date and boolean comparisons mean when run. Text equality and
// like ignore case, a date matches a pattern by its text, a date-time parameter contributes only
// its month and day, and true and false work on a flag column.
void tst_JetSql::textAndBooleanMeanings()
{
    test::TempHome home;
    Database db(QStringLiteral("jet_meanings"));
    QString error;
    QVERIFY2(db.create(test::newDatabase(QStringLiteral("t.db")), &error), qPrintable(error));
    // A table with the key ID and one column of each of the three types being checked.
    const TableDef t{QStringLiteral("T"),
                     QStringLiteral("ID"),
                     {{QStringLiteral("Name"), ColumnType::Text},
                      {QStringLiteral("Csrq"), ColumnType::Date},
                      {QStringLiteral("Flag"), ColumnType::Boolean}},
                     {}};
    for (const QString& st : schema::createStatements(t, db.dialect()))
        QVERIFY2(test::execEngine(db, st, &error), qPrintable(error));
    QVERIFY2(db.exec(QStringLiteral("insert into T (Name, Csrq) values(\"O'Brien\", '1980-11-26')"),
                     {}, &error),
             qPrintable(error));
    QVERIFY(
        db.exec(QStringLiteral("insert into T (Name, Csrq) values('Zhang San', '1981-03-02')")));

    QCOMPARE(scalarOf(db, QStringLiteral("select ID from T where Name=\"o'brien\"")).toInt(), 1);
    QCOMPARE(scalarOf(db, QStringLiteral("select ID from T where Name='ZHANG san'")).toInt(), 2);
    QCOMPARE(scalarOf(db, QStringLiteral("select ID from T where Name like'%SAN%'")).toInt(), 2);
    // A pattern matches a date by its text, as the find panel's "contains" does.
    QCOMPARE(scalarOf(db, QStringLiteral("select ID from T where Csrq like '1981-03%'")).toInt(),
             2);
    // '%b%' matches only O'Brien, since Zhang San has no b in any case, so the count is 1.
    QCOMPARE(scalarOf(db, QStringLiteral("select count(*) from T where Name like :_p"),
                      {{QStringLiteral("_p"), QStringLiteral("%b%")}})
                 .toInt(),
             1);

    // A reminder binds a date and time; only its month and day count here.
    const QVariantMap day{{QStringLiteral("_Day0"), QDateTime(QDate(2024, 11, 26), QTime(9, 30))},
                          {QStringLiteral("_Day1"), QDate(2024, 11, 26)}};
    // Only the 1980-11-26 row matches month 11 and day 26; _Day0's 09:30 time has no effect, so
    // the count is 1.
    QCOMPARE(scalarOf(db,
                      QStringLiteral("select count(*) from T where month(Csrq)=month(:_Day0) "
                                     "and day(Csrq)=day(:_Day1)"),
                      day)
                 .toInt(),
             1);

    QVERIFY(db.exec(QStringLiteral("update T set Flag=True where Name=:_Name"),
                    {{QStringLiteral("_Name"), QStringLiteral("zhang SAN")}}));
    QCOMPARE(scalarOf(db, QStringLiteral("select ID from T where Flag=true")).toInt(), 2);
    // Row 1 never had Flag set, yet it still matches Flag=False.
    QCOMPARE(scalarOf(db, QStringLiteral("select ID from T where Flag=False")).toInt(), 1);

    int rows = 0;
    // delete * is translated, the name matches regardless of case, and the affected-row count
    // comes back through rows.
    QVERIFY2(db.exec(QStringLiteral("delete * from T where Name=:_Name"),
                     {{QStringLiteral("_Name"), QStringLiteral("O'BRIEN")}}, &error, &rows),
             qPrintable(error));
    QCOMPARE(rows, 1);
    QCOMPARE(scalarOf(db, QStringLiteral("select count(*) from T")).toInt(), 1);
}

QTEST_GUILESS_MAIN(tst_JetSql)
#include "tst_JetSql.moc"
