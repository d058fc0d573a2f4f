/*
 * Tests the cascade operations that copy an employee's nine basic fields, number and has-left mark
 * across linked tables, or delete an employee's rows there: propagateManBaseInfo,
 * propagateIfChanged, renumberEmployee, setHasLeftFlag and purgeEmployeeRows. init creates a
 * schema in a database of its own and fills every table except rs_Lzyg with employee 001 in row 1
 * and 002 in row 2. row() and snapshot() read rows back by each table's key column. The tests
 * check which tables each operation writes and that a number matching no row changes nothing. They
 * also check that a refused write or a missing table part way undoes everything and leaves no
 * transaction open, and that an open caller transaction takes the operations into itself.
 */
#include "TestSupport.h"

#include "core/archive/Cascades.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/db/SchemaSetup.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

// The two tables holding the employee record itself; they name post and education Zw and Xl, where
// the linked tables use Ygzw and Ygxl.
const QStringList masterTables{u"rs_Ygxx"_s, u"rs_Lzyg"_s};
const QStringList trainingTables{u"px_Pxjhry"_s, u"px_Pxxx"_s};
const QStringList attendanceTables{u"kq_Kqjl"_s, u"kq_Kqhz"_s};

// Every table any of the operations touches.
QStringList allTables()
{
    QStringList all = masterTables;
    for (const QString& t : cascade::propagationTables())
        all << t;
    return all;
}

bool isMaster(const QString& table)
{
    return masterTables.contains(table, Qt::CaseInsensitive);
}

// The nine values fill the fields in declaration order: zgzt, yggh, ygxm, ygxb, bmId, bmmc, zw,
// xl, sfzh, the order in which insertEmployee and the propagation test use them.
TManBaseInfo zhangSan()
{
    return {u"在职"_s, u"001"_s,  u"张三"_s,
            u"男"_s,   3,         u"财务部"_s,
            u"会计"_s, u"本科"_s, u"110101199003070011"_s};
}

TManBaseInfo liSi()
{
    return {u"在职"_s, u"002"_s,  u"李四"_s,
            u"女"_s,   4,         u"人事部"_s,
            u"专员"_s, u"大专"_s, u"110101199203070022"_s};
}

} // namespace

class tst_Cascades : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void propagationRewritesAllNineFieldsInEveryLinkedTable();
    void propagationRunsOnlyWhenOneOfTheNineChanged();
    void resignationThenReinstatement();
    void purgeKeepsTrainingAndMasterRows();
    void unknownNumberChangesNothing();
    void failurePartWayLeavesEverythingAsBefore_data();
    void failurePartWayLeavesEverythingAsBefore();
    void callerTransactionTakesInTheOperations();

private:
    void insertEmployee(const QString& table, const TManBaseInfo& m);
    QSqlRecord row(const QString& table, int rowid);
    // A missing row gives an empty record, so this returns an empty string rather than failing.
    QString yggh(const QString& table, int rowid)
    {
        return row(table, rowid).value(u"Yggh"_s).toString();
    }
    QMap<QString, QStringList> snapshot();
    void execEngine(const QString& sql);

    std::unique_ptr<test::TempHome> m_home;
    // A database of its own, not dmHRM(), made fresh by init for each test and reset in cleanup
    // before the home.
    std::unique_ptr<Database> m_db;
};

void tst_Cascades::init()
{
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"cascades"_s);
    QString error;
    QVERIFY2(m_db->create(test::newDatabase(u"c.db"_s), &error), qPrintable(error));
    QVERIFY2(createDatabaseSchema(*m_db, u"pw"_s, &error), qPrintable(error));
    // Row 1 of every table belongs to 张三 (001), row 2 to 李四 (002). rs_Lzyg starts empty: a
    // master row reaches it by the move of a resignation.
    for (const QString& t : allTables()) {
        if (t.compare(u"rs_Lzyg"_s, Qt::CaseInsensitive) == 0)
            continue;
        insertEmployee(t, zhangSan());
        insertEmployee(t, liSi());
    }
}

void tst_Cascades::cleanup()
{
    m_db.reset();
    m_home.reset();
}

void tst_Cascades::insertEmployee(const QString& table, const TManBaseInfo& m)
{
    // Only the column names differ between master and linked tables; the placeholders stay :_Zw
    // and :_Xl either way.
    const QString post = isMaster(table) ? u"Zw"_s : u"Ygzw"_s;
    const QString education = isMaster(table) ? u"Xl"_s : u"Ygxl"_s;
    QString error;
    QVERIFY2(m_db->exec(u"insert into %1 (Zgzt,Yggh,Ygxm,Ygxb,BmID,Bmmc,%2,%3,Sfzh) values "
                        "(:_Zgzt,:_Yggh,:_Ygxm,:_Ygxb,:_BmID,:_Bmmc,:_Zw,:_Xl,:_Sfzh)"_s.arg(
                            table, post, education),
                        {{u"_Zgzt"_s, m.zgzt},
                         {u"_Yggh"_s, m.yggh},
                         {u"_Ygxm"_s, m.ygxm},
                         {u"_Ygxb"_s, m.ygxb},
                         {u"_BmID"_s, m.bmId},
                         {u"_Bmmc"_s, m.bmmc},
                         {u"_Zw"_s, m.zw},
                         {u"_Xl"_s, m.xl},
                         {u"_Sfzh"_s, m.sfzh}},
                        &error),
             qPrintable(table + u": "_s + error));
}

QSqlRecord tst_Cascades::row(const QString& table, int rowid)
{
    Dataset ds(*m_db);
    // Looks the row up by the table's key column as the schema names it; a missing row and a
    // failed query both give an empty record, which tests check with isEmpty or contains.
    ds.setSql(u"select * from %1 where %2=:_r"_s.arg(table, schema::findTable(table)->key));
    ds.bind(u"_r"_s, rowid);
    if (!ds.open() || !ds.next())
        return {};
    return ds.record();
}

// Every row of every table, as text, to compare the whole database before and after.
QMap<QString, QStringList> tst_Cascades::snapshot()
{
    QMap<QString, QStringList> all;
    for (const QString& t : allTables()) {
        if (!m_db->tableExists(t))
            continue;
        QSqlQuery q(m_db->connection());
        // Ordering by key makes the row order stable, so two snapshots compare equal exactly when
        // every value in every table matches.
        q.exec(u"select * from %1 order by %2"_s.arg(t, schema::findTable(t)->key));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join(u'|');
        }
        all.insert(t, rows);
    }
    return all;
}

void tst_Cascades::execEngine(const QString& sql)
{
    QSqlQuery q(m_db->connection());
    // Runs on the raw connection through QSqlQuery, not Database::exec, and fails the test with
    // the statement when the engine refuses it.
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

void tst_Cascades::propagationRewritesAllNineFieldsInEveryLinkedTable()
{
    Dataset q(*m_db);
    const TManBaseInfo changed{u"病休"_s,   u" 009 "_s, u"张三丰"_s,
                               u"女"_s,     8,          u"技术部"_s,
                               u"工程师"_s, u"硕士"_s,  u"11010119900307001X"_s};
    QString error;
    // The old number 001 selects the rows to rewrite; the new values replace all nine fields, the
    // number included.
    QVERIFY2(propagateManBaseInfo(q, changed, u"001"_s, &error), qPrintable(error));

    for (const QString& t : cascade::propagationTables()) {
        const QSqlRecord r = row(t, 1);
        QCOMPARE(r.value(u"Yggh"_s).toString(), u"009"_s); // stored trimmed
        QCOMPARE(r.value(u"Zgzt"_s).toString(), changed.zgzt);
        QCOMPARE(r.value(u"Ygxm"_s).toString(), changed.ygxm);
        QCOMPARE(r.value(u"Ygxb"_s).toString(), changed.ygxb);
        QCOMPARE(r.value(u"BmID"_s).toInt(), 8);
        QCOMPARE(r.value(u"Bmmc"_s).toString(), changed.bmmc);
        QCOMPARE(r.value(u"Ygzw"_s).toString(), changed.zw);
        QCOMPARE(r.value(u"Ygxl"_s).toString(), changed.xl);
        QCOMPARE(r.value(u"Sfzh"_s).toString(), changed.sfzh);
        // Row 2 belongs to the other employee and must keep its name.
        QCOMPARE(TManBaseInfo::fromRecord(row(t, 2)).ygxm, u"李四"_s);
    }
    // The editor changes the master row itself.
    QCOMPARE(yggh(u"rs_Ygxx"_s, 1), u"001"_s);
    QCOMPARE(row(u"rs_Ygxx"_s, 1).value(u"Ygxm"_s).toString(), u"张三"_s);
}

void tst_Cascades::propagationRunsOnlyWhenOneOfTheNineChanged()
{
    // Stale copies show whether the propagation ran.
    for (const QString& t : cascade::propagationTables())
        QVERIFY(m_db->exec(u"update %1 set Ygxm='旧名'"_s.arg(t)));
    // The record loaded from the master row equals zhangSan(), so it serves as the before state
    // for both calls below.
    const TManBaseInfo loaded = TManBaseInfo::fromRecord(row(u"rs_Ygxx"_s, 1));
    QCOMPARE(loaded, zhangSan());

    Dataset q(*m_db);
    bool ran = true;
    // Lxdh and Jl are not among the nine fields, so propagateIfChanged reports that it did not run
    // and the stale names stay.
    QVERIFY(m_db->exec(u"update rs_Ygxx set Lxdh='010-1234', Jl='简历' where RowKey=1"_s));
    QVERIFY(propagateIfChanged(q, loaded, TManBaseInfo::fromRecord(row(u"rs_Ygxx"_s, 1)), nullptr,
                               &ran));
    QVERIFY(!ran);
    for (const QString& t : cascade::propagationTables())
        QCOMPARE(row(t, 1).value(u"Ygxm"_s).toString(), u"旧名"_s);

    // A department change is one of the nine, so the propagation runs and rewrites all nine, which
    // puts the master's name back over the stale one in row 1.
    QVERIFY(m_db->exec(u"update rs_Ygxx set BmID=7, Bmmc='人事部' where RowKey=1"_s));
    QVERIFY(propagateIfChanged(q, loaded, TManBaseInfo::fromRecord(row(u"rs_Ygxx"_s, 1)), nullptr,
                               &ran));
    QVERIFY(ran);
    for (const QString& t : cascade::propagationTables()) {
        const QSqlRecord r = row(t, 1);
        QCOMPARE(r.value(u"BmID"_s).toInt(), 7);
        QCOMPARE(r.value(u"Bmmc"_s).toString(), u"人事部"_s);
        QCOMPARE(r.value(u"Ygxm"_s).toString(), u"张三"_s); // the other fields are rewritten too
        QCOMPARE(row(t, 2).value(u"Ygxm"_s).toString(), u"旧名"_s);
    }
}

void tst_Cascades::resignationThenReinstatement()
{
    Dataset q(*m_db);
    QString error;
    // The master row moves first, as the resignation window does it.
    QVERIFY(m_db->exec(u"Insert into rs_Lzyg select * from rs_ygxx where yggh=:_yggh"_s,
                       {{u"_yggh"_s, u"001"_s}}));
    QVERIFY(m_db->exec(u"Delete from rs_ygxx where yggh=:_yggh"_s, {{u"_yggh"_s, u"001"_s}}));
    // The flag is set while the linked rows are still under 001; renumberEmployee then moves them
    // to L0001.
    QVERIFY2(setHasLeftFlag(q, true, u"001"_s, &error), qPrintable(error));
    QVERIFY2(renumberEmployee(q, u"001"_s, u"L0001"_s, &error), qPrintable(error));

    QCOMPARE(yggh(u"rs_Lzyg"_s, 1), u"L0001"_s);
    QCOMPARE(m_db->scalar(u"select count(*) from rs_Ygxx where yggh in ('001','L0001')"_s)->toInt(),
             0);
    // Tables that carry LzFlag get it set on the leaving employee only; attendance tables are
    // renumbered without a flag, and training tables keep the old number and no flag.
    for (const QString& t : cascade::hasLeftTables()) {
        QCOMPARE(yggh(t, 1), u"L0001"_s);
        QCOMPARE(row(t, 1).value(u"LzFlag"_s).toInt(), 1);
        QCOMPARE(row(t, 2).value(u"LzFlag"_s).toInt(), 0);
        QCOMPARE(yggh(t, 2), u"002"_s);
    }
    for (const QString& t : attendanceTables) {
        QCOMPARE(yggh(t, 1), u"L0001"_s);
        QVERIFY(!row(t, 1).contains(u"LzFlag"_s)); // attendance rows carry no has-left mark
    }
    for (const QString& t : trainingTables)
        QCOMPARE(yggh(t, 1), u"001"_s);
    QCOMPARE(row(u"px_Pxxx"_s, 1).value(u"LzFlag"_s).toInt(), 0);

    // Reinstatement: back under the old number, flags cleared.
    QVERIFY(m_db->exec(u"Insert into rs_ygxx select * from rs_Lzyg where yggh=:_yggh"_s,
                       {{u"_yggh"_s, u"L0001"_s}}));
    QVERIFY(m_db->exec(u"Delete from rs_Lzyg where yggh=:_yggh"_s, {{u"_yggh"_s, u"L0001"_s}}));
    QVERIFY2(setHasLeftFlag(q, false, u"L0001"_s, &error), qPrintable(error));
    QVERIFY2(renumberEmployee(q, u"L0001"_s, u"001"_s, &error), qPrintable(error));
    // For the attendance tables LzFlag is not in the record, so value gives an invalid variant
    // whose toInt is 0, and the check passes for them as well.
    for (const QString& t : cascade::propagationTables()) {
        QCOMPARE(yggh(t, 1), u"001"_s);
        QCOMPARE(row(t, 1).value(u"LzFlag"_s).toInt(), 0);
    }
    // The moved master row has a new row key.
    QCOMPARE(m_db->scalar(u"select Yggh from rs_Ygxx where Ygxm='张三'"_s)->toString(), u"001"_s);
    QCOMPARE(m_db->scalar(u"select count(*) from rs_Lzyg"_s)->toInt(), 0);
}

void tst_Cascades::purgeKeepsTrainingAndMasterRows()
{
    Dataset q(*m_db);
    // The master row goes first, with a delete * statement; the purge must then keep the training
    // rows, the other employee's rows and the master row of 002.
    QVERIFY(m_db->exec(u"delete * from rs_Ygxx where yggh='001'"_s));
    QString error;
    QVERIFY2(purgeEmployeeRows(q, u"001"_s, &error), qPrintable(error));
    for (const QString& t : cascade::purgeTables()) {
        QVERIFY2(row(t, 1).isEmpty(), qPrintable(t));
        QCOMPARE(yggh(t, 2), u"002"_s);
    }
    for (const QString& t : trainingTables)
        QCOMPARE(yggh(t, 1), u"001"_s);
    QCOMPARE(yggh(u"rs_Ygxx"_s, 2), u"002"_s);
}

void tst_Cascades::unknownNumberChangesNothing()
{
    const auto before = snapshot();
    Dataset q(*m_db);
    TManBaseInfo nobody = zhangSan();
    nobody.yggh = u"999"_s;
    // No table holds 999: each operation still returns success, and the snapshot shows nothing
    // written.
    QVERIFY(propagateManBaseInfo(q, nobody, u"999"_s));
    QVERIFY(renumberEmployee(q, u"999"_s, u"998"_s));
    QVERIFY(setHasLeftFlag(q, true, u"999"_s));
    QVERIFY(purgeEmployeeRows(q, u"999"_s));
    QCOMPARE(snapshot(), before);
}

void tst_Cascades::failurePartWayLeavesEverythingAsBefore_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("refused"); // the statement one table refuses, or "drop"
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("expected"); // part of the database's text

    // refuseWrites makes the named table refuse statements of that kind; the drop case removes the
    // table instead, so setHasLeftFlag meets a table that is not there, and its error names the
    // table.
    QTest::newRow("propagation, 18th table")
        << u"propagate"_s << u"update"_s << u"rs_Zcpd"_s << u"refused by rs_Zcpd"_s;
    QTest::newRow("renumbering, last table")
        << u"renumber"_s << u"update"_s << u"kq_Kqhz"_s << u"refused by kq_Kqhz"_s;
    QTest::newRow("purge, last but one table")
        << u"purge"_s << u"delete"_s << u"kq_Kqjl"_s << u"refused by kq_Kqjl"_s;
    QTest::newRow("has-left flag, middle table")
        << u"hasLeft"_s << u"update"_s << u"rs_Xxjl"_s << u"refused by rs_Xxjl"_s;
    QTest::newRow("has-left flag, table missing")
        << u"hasLeft"_s << u"drop"_s << u"wp_Lymx"_s << u"wp_Lymx"_s;
}

void tst_Cascades::failurePartWayLeavesEverythingAsBefore()
{
    QFETCH(QString, operation);
    QFETCH(QString, refused);
    QFETCH(QString, table);
    QFETCH(QString, expected);
    // The table is dropped or blocked before the snapshot, so a dropped table is missing from both
    // snapshots and the comparison covers the rest.
    if (refused == u"drop"_s)
        execEngine(u"drop table "_s + table);
    else
        QVERIFY(test::refuseWrites(*m_db, refused, table));
    const auto before = snapshot();

    Dataset q(*m_db);
    QString error;
    bool ok = true;
    if (operation == u"propagate"_s) {
        TManBaseInfo changed = zhangSan();
        changed.ygxm = u"王五"_s;
        ok = propagateManBaseInfo(q, changed, u"001"_s, &error);
    } else if (operation == u"renumber"_s) {
        ok = renumberEmployee(q, u"001"_s, u"L0001"_s, &error);
    } else if (operation == u"purge"_s) {
        ok = purgeEmployeeRows(q, u"001"_s, &error);
    } else {
        ok = setHasLeftFlag(q, true, u"001"_s, &error);
    }
    QVERIFY(!ok);
    QVERIFY2(error.contains(expected, Qt::CaseInsensitive), qPrintable(error));
    // After the failure no transaction is left open, and every table matches the snapshot,
    // including tables written before the one that refused.
    QVERIFY(!m_db->inTransaction());
    QCOMPARE(snapshot(), before);
}

// setHasLeftFlag succeeds inside the caller's transaction, the renumbering is then refused at
// kq_Kqhz, and the commit fails; the snapshot afterwards shows the flags set inside the block were
// undone too.
void tst_Cascades::callerTransactionTakesInTheOperations()
{
    QVERIFY(test::refuseWrites(*m_db, u"update"_s, u"kq_Kqhz"_s));
    const auto before = snapshot();
    Dataset q(*m_db);
    {
        Transaction resignation(*m_db);
        QVERIFY(resignation.started());
        QVERIFY(setHasLeftFlag(q, true, u"001"_s));
        QVERIFY(!renumberEmployee(q, u"001"_s, u"L0001"_s));
        QVERIFY(!resignation.commit()); // the failed inner step spoils the whole
    }
    QCOMPARE(snapshot(), before);

    // With writes allowed again, the same two steps commit together: kq_Kqhz has the new number
    // and rs_Shgx the flag.
    QVERIFY(test::allowWrites(*m_db, u"update"_s, u"kq_Kqhz"_s));
    {
        Transaction resignation(*m_db);
        QVERIFY(setHasLeftFlag(q, true, u"001"_s));
        QVERIFY(renumberEmployee(q, u"001"_s, u"L0001"_s));
        QVERIFY(resignation.commit());
    }
    QCOMPARE(yggh(u"kq_Kqhz"_s, 1), u"L0001"_s);
    QCOMPARE(row(u"rs_Shgx"_s, 1).value(u"LzFlag"_s).toInt(), 1);
}

QTEST_GUILESS_MAIN(tst_Cascades)
#include "tst_Cascades.moc"
