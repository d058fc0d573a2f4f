/*
 * Tests DepartmentTree over dm_bmxx rows of ID, PID and Bmmc. It covers adding with a new ID,
 * depth-first loading, the BmID filter for a department and everything below it, renaming, and
 * removing a subtree in one transaction. It also checks that bad table or column names are refused
 * and that engine errors are passed on. init builds a fresh database per test holding only dm_bmxx
 * and rs_Ygxx. insertRows writes rows in the given order and tableRows reads them back by RowKey,
 * so each test compares the tree's answer with the raw table.
 */
#include "TestSupport.h"

#include "core/data/DepartmentTree.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"

#include <QtTest>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

// (ID, PID, name) as rows of dm_bmxx, inserted in this order.
using Rows = QList<std::tuple<int, int, QString>>;

class tst_DepartmentTree : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newIdentifierIsHighestOfTablePlusOne_data();
    void newIdentifierIsHighestOfTablePlusOne();
    void loadIsDepthFirstInTableOrderAndSkipsOrphans();
    void loadSurvivesCyclesAndRepeatedIdentifiers();
    void filterCoversDepartmentAndEverythingBelow_data();
    void filterCoversDepartmentAndEverythingBelow();
    void namesAreStoredVerbatim();
    void renameRefusesEmptyName();
    void deleteRemovesThreeLevelsAndKeepsEmployees();
    void deleteFailingHalfWayLeavesEveryRow();
    void deleteRefusesRoot();
    void unknownTableOrColumnIsRefused();
    void databaseErrorsCarryTheEngineText();

private:
    void insertRows(const Rows& rows);
    QList<std::tuple<int, int, QString>> tableRows();

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
};

void tst_DepartmentTree::init()
{
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"tree"_s);
    QString error;
    QVERIFY2(m_db->create(test::newDatabase(u"t.db"_s), &error), qPrintable(error));
    // Only these two tables are created, from their schema definitions, rather than the whole
    // schema.
    for (const char16_t* name : {u"dm_bmxx", u"rs_Ygxx"}) {
        const TableDef* def = schema::findTable(QStringView(name));
        QVERIFY(def);
        for (const QString& sql : schema::createStatements(*def, m_db->dialect()))
            QVERIFY2(m_db->exec(sql, {}, &error), qPrintable(error));
    }
}

void tst_DepartmentTree::cleanup()
{
    m_db.reset();
    m_home.reset();
}

void tst_DepartmentTree::insertRows(const Rows& rows)
{
    // A failed insert returns from this helper and marks the test failed; the caller carries on.
    for (const auto& [id, pid, name] : rows) {
        QString error;
        QVERIFY2(m_db->exec(u"insert into dm_bmxx (ID, PID, Bmmc) values (:i, :p, :n)"_s,
                            {{u"i"_s, id}, {u"p"_s, pid}, {u"n"_s, name}}, &error),
                 qPrintable(error));
    }
}

QList<std::tuple<int, int, QString>> tst_DepartmentTree::tableRows()
{
    QList<std::tuple<int, int, QString>> rows;
    Dataset ds(*m_db);
    // RowKey order is the order the rows were written; on an open failure the list comes back
    // empty.
    ds.setSql(u"select ID, PID, Bmmc from dm_bmxx order by RowKey"_s);
    if (!ds.open())
        return rows;
    while (ds.next())
        rows.append({ds.value(0).toInt(), ds.value(1).toInt(), ds.value(2).toString()});
    return rows;
}

void tst_DepartmentTree::newIdentifierIsHighestOfTablePlusOne_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("parent");
    QTest::addColumn<int>("expected");
    // The new ID is the table's highest ID plus one: an empty table gives 1, IDs 1 to 5 give 6,
    // the hidden 40 gives 41, and 2 and 17 give 18.
    QTest::newRow("empty table, under the root") << Rows{} << 0 << 1;
    QTest::newRow("one to five")
        << Rows{{1, 0, u"a"_s}, {2, 0, u"b"_s}, {3, 1, u"c"_s}, {4, 3, u"d"_s}, {5, 0, u"e"_s}} << 0
        << 6;
    // Department 40 hangs under a parent that is gone: it is not shown, but its number is
    // taken, so a new department must not reuse it.
    QTest::newRow("hidden row counts") << Rows{{1, 0, u"a"_s}, {40, 99, u"orphan"_s}} << 1 << 41;
    QTest::newRow("gaps are not filled") << Rows{{2, 0, u"a"_s}, {17, 2, u"b"_s}} << 2 << 18;
}

void tst_DepartmentTree::newIdentifierIsHighestOfTablePlusOne()
{
    QFETCH(Rows, rows);
    QFETCH(int, parent);
    QFETCH(int, expected);
    insertRows(rows);
    DepartmentTree tree(*m_db);
    QString error;
    // add returns the new ID, or nothing on failure. The row is appended last with the given
    // parent, and highestId and parentOf see it at once.
    const std::optional<int> id = tree.add(parent, u"新部门"_s, &error);
    QVERIFY2(id, qPrintable(error));
    QCOMPARE(*id, expected);
    QCOMPARE(tableRows().constLast(), std::make_tuple(expected, parent, u"新部门"_s));
    QCOMPARE(tree.highestId(), expected);
    QCOMPARE(tree.parentOf(expected), parent);
}

void tst_DepartmentTree::loadIsDepthFirstInTableOrderAndSkipsOrphans()
{
    // Written out of order on purpose: 9 before 7 in the table, 12 under 7 written last.
    insertRows({{3, 0, u"生产部"_s},
                {9, 3, u"二车间"_s},
                {5, 0, u"财务部"_s},
                {7, 3, u"一车间"_s},
                {30, 31, u"孤立"_s}, // parent missing
                {31, 30, u"孤立下级"_s},
                {12, 7, u"班组"_s}});
    DepartmentTree tree(*m_db);
    QList<DepartmentNode> nodes;
    QString error;
    QVERIFY2(tree.load(&nodes, &error), qPrintable(error));
    // Children follow table order, so 9 comes before 7. The last value is the list index of the
    // node's parent, −1 at the top: 12 points to 2, where 7 stands. 30 and 31 only reach each
    // other, never the root, so neither is listed.
    const QList<DepartmentNode> expected = {
        {3, 0, u"生产部"_s, -1}, {9, 3, u"二车间"_s, 0},  {7, 3, u"一车间"_s, 0},
        {12, 7, u"班组"_s, 2},   {5, 0, u"财务部"_s, -1},
    };
    QCOMPARE(nodes, expected);

    QVERIFY(tree.load(&nodes, &error));
    std::atomic_bool cancel{true};
    // A cancel flag already set makes load give up and return false.
    QVERIFY(!tree.load(&nodes, &error, &cancel));
}

void tst_DepartmentTree::loadSurvivesCyclesAndRepeatedIdentifiers()
{
    // 1 -> 2 -> 1 again through a second row with identifier 1; a self-parented row 4.
    insertRows({{1, 0, u"a"_s}, {2, 1, u"b"_s}, {1, 2, u"a2"_s}, {4, 4, u"self"_s}});
    DepartmentTree tree(*m_db);
    QList<DepartmentNode> nodes;
    QVERIFY(tree.load(&nodes));
    // Loading stops at three nodes. The filter for 1 lists 2 once despite the loop, and the
    // self-parented 4 covers only itself.
    QCOMPARE(nodes.size(), 3);
    QCOMPARE(tree.filter(1), u"BmID=1 or BmID=2"_s);
    QCOMPARE(tree.filter(4), u"BmID=4"_s);
}

void tst_DepartmentTree::filterCoversDepartmentAndEverythingBelow_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");
    // The root gives "All", and an unknown department gives just its own term. Here 7 is written
    // before 9, so the depth-first order is 3, 7, 12, 9, unlike the load test.
    QTest::newRow("root") << 0 << u"All"_s;
    QTest::newRow("two levels") << 3 << u"BmID=3 or BmID=7 or BmID=12 or BmID=9"_s;
    QTest::newRow("middle") << 7 << u"BmID=7 or BmID=12"_s;
    QTest::newRow("leaf") << 12 << u"BmID=12"_s;
    QTest::newRow("unknown department") << 77 << u"BmID=77"_s;
}

void tst_DepartmentTree::filterCoversDepartmentAndEverythingBelow()
{
    QFETCH(int, id);
    QFETCH(QString, expected);
    insertRows({{3, 0, u"生产部"_s},
                {7, 3, u"一车间"_s},
                {5, 0, u"财务部"_s},
                {9, 3, u"二车间"_s},
                {12, 7, u"班组"_s},
                {13, 5, u"出纳"_s}});
    DepartmentTree tree(*m_db);
    QString error;
    QCOMPARE(tree.filter(id, &error), expected);
    QVERIFY(error.isEmpty());
}

void tst_DepartmentTree::namesAreStoredVerbatim()
{
    // Quotes and SQL text must land in the row unchanged, and the first row must survive, which
    // shows the name is bound rather than spliced in.
    const QString evil = uR"(A"B'C"); delete from dm_bmxx; --)"_s;
    DepartmentTree tree(*m_db);
    QString error;
    const std::optional<int> a = tree.add(0, u"留下"_s, &error);
    const std::optional<int> b = tree.add(0, evil, &error);
    QVERIFY2(a && b, qPrintable(error));
    QCOMPARE(tableRows(), (QList<std::tuple<int, int, QString>>{{1, 0, u"留下"_s}, {2, 0, evil}}));

    const QString renamed = u"  x\"y'z  "_s; // blanks kept: trimming is the dialog's business
    QVERIFY2(tree.rename(1, renamed, &error), qPrintable(error));
    QCOMPARE(tableRows(), (QList<std::tuple<int, int, QString>>{{1, 0, renamed}, {2, 0, evil}}));
}

void tst_DepartmentTree::renameRefusesEmptyName()
{
    insertRows({{1, 0, u"办公室"_s}});
    DepartmentTree tree(*m_db);
    QString error;
    QVERIFY(!tree.rename(1, QString(), &error));
    // Both rename and add refuse an empty name with the emptyNameText message, and the table keeps
    // its one row.
    QCOMPARE(error, DepartmentTree::emptyNameText());
    QVERIFY(!tree.add(0, QString(), &error));
    QCOMPARE(tableRows(), (QList<std::tuple<int, int, QString>>{{1, 0, u"办公室"_s}}));
}

void tst_DepartmentTree::deleteRemovesThreeLevelsAndKeepsEmployees()
{
    insertRows({{1, 0, u"总部"_s},
                {2, 1, u"生产部"_s},
                {3, 2, u"一车间"_s},
                {4, 2, u"二车间"_s},
                {5, 1, u"财务部"_s},
                {6, 0, u"分公司"_s}});
    // The employees of departments 2, 3 and 4 must keep their BmID and old Bmmc after the
    // departments are removed.
    for (int bm : {2, 3, 4}) {
        QVERIFY(m_db->exec(u"insert into rs_Ygxx (Yggh, BmID, Bmmc) values (:g, :b, :m)"_s,
                           {{u"g"_s, QString::number(bm)}, {u"b"_s, bm}, {u"m"_s, u"旧名"_s}}));
    }
    DepartmentTree tree(*m_db);
    QString error;
    int removed = 0;
    // removed reports three rows: department 2 and its children 3 and 4. Departments 1, 5 and 6
    // stay.
    QVERIFY2(tree.remove(2, &error, &removed), qPrintable(error));
    QCOMPARE(removed, 3);
    QCOMPARE(tableRows(), (QList<std::tuple<int, int, QString>>{
                              {1, 0, u"总部"_s}, {5, 1, u"财务部"_s}, {6, 0, u"分公司"_s}}));
    QCOMPARE(m_db->scalar(u"select count(*) from rs_Ygxx where BmID in (2,3,4) and Bmmc='旧名'"_s)
                 .value_or(-1)
                 .toInt(),
             3);
    // A department already gone is no error and removes nothing.
    QVERIFY(tree.remove(2, &error, &removed));
    QCOMPARE(removed, 0);
}

void tst_DepartmentTree::deleteFailingHalfWayLeavesEveryRow()
{
    const Rows rows = {{1, 0, u"总部"_s}, {2, 1, u"生产部"_s}, {3, 2, u"一车间"_s}};
    insertRows(rows);
    // The department's own row goes last, after everything below it has been deleted.
    QVERIFY(test::refuseWrites(*m_db, u"delete"_s, u"dm_bmxx"_s, nullptr, u"old.ID = 1"_s));
    DepartmentTree tree(*m_db);
    QString error;
    QVERIFY(!tree.remove(1, &error));
    QVERIFY2(error.contains(u"refused by dm_bmxx"_s), qPrintable(error));
    QCOMPARE(tableRows(), rows);
    // Every row is back and no transaction is left open, so the earlier deletes of 3 and 2 were
    // rolled back with the failing one.
    QVERIFY(!m_db->inTransaction());
}

void tst_DepartmentTree::deleteRefusesRoot()
{
    insertRows({{1, 0, u"总部"_s}});
    DepartmentTree tree(*m_db);
    QString error;
    // The root, ID 0, is refused with its own message, and nothing is deleted.
    QVERIFY(!tree.remove(0, &error));
    QCOMPARE(error, u"禁止删除根节点！"_s);
    QCOMPARE(tableRows().size(), 1);
}

void tst_DepartmentTree::unknownTableOrColumnIsRefused()
{
    insertRows({{1, 0, u"总部"_s}});
    // An unknown table, a column text carrying a statement, and an unknown ID column. Each must
    // fail every operation, and the filter comes back as an empty string.
    const QList<TreeColumns> bad = {
        {u"no_such"_s, u"ID"_s, u"PID"_s, u"Bmmc"_s},
        {u"dm_bmxx"_s, u"ID"_s, u"PID"_s, u"Bmmc from dm_bmxx; --"_s},
        {u"dm_bmxx"_s, u"Nope"_s, u"PID"_s, u"Bmmc"_s},
    };
    for (const TreeColumns& c : bad) {
        DepartmentTree tree(*m_db, c);
        QString error;
        QList<DepartmentNode> nodes;
        QVERIFY(!c.valid());
        QVERIFY(!tree.load(&nodes, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!tree.add(0, u"x"_s, &error));
        QVERIFY(!tree.rename(1, u"x"_s, &error));
        QVERIFY(!tree.remove(1, &error));
        QCOMPARE(tree.filter(1, &error), QString());
    }
    // Names compare without regard to case, as the maintenance window spells one "bmmc".
    QVERIFY((TreeColumns{u"DM_BMXX"_s, u"id"_s, u"pid"_s, u"bmmc"_s}.valid()));
    QCOMPARE(tableRows().size(), 1);
}

void tst_DepartmentTree::databaseErrorsCarryTheEngineText()
{
    // Makes inserts fail. The engine's refusal text must reach the error, no transaction may stay
    // open, and once writes are allowed again the same add succeeds.
    QVERIFY(test::refuseWrites(*m_db, u"insert"_s, u"dm_bmxx"_s));
    DepartmentTree tree(*m_db);
    QString error;
    QVERIFY(!tree.add(0, u"x"_s, &error));
    QVERIFY2(error.contains(u"refused by dm_bmxx"_s), qPrintable(error));
    QVERIFY(!m_db->inTransaction());
    QVERIFY(test::allowWrites(*m_db, u"insert"_s, u"dm_bmxx"_s));
    QVERIFY(tree.add(0, u"x"_s, &error));
    QVERIFY(test::refuseWrites(*m_db, u"update"_s, u"dm_bmxx"_s));
    QVERIFY(!tree.rename(1, u"y"_s, &error));
    QVERIFY2(error.contains(u"refused by dm_bmxx"_s), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_DepartmentTree)
#include "tst_DepartmentTree.moc"
