/*
 * Tests BrowserStatement, which builds a list's SQL and bound parameters. Its inputs are a base
 * select, an optional order, an optional LzFlag box, an extra condition, a department filter, a
 * find over one chosen column, and a column sort. It also tests ListPages, which reads that
 * statement page by page and locates a row in it, and SortCycle, the header arrow state.
 * initTestCase creates the shared dmHRM database once and fills rs_Shgx with eight relatives whose
 * names hold quotes, wildcards and the '!' escape character. Tests run statement() through names
 * or columnsOf, which open a Dataset with the statement's SQL and parameters.
 */
#include "TestSupport.h"

#include "core/data/BrowserStatement.h"
#include "core/data/ListPages.h"
#include "core/data/SortCycle.h"
#include "core/db/Dataset.h"
#include "core/db/JetSql.h"
#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"

#include <QSqlQuery>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Entry 1 is Qsxm. Entry 2 names a column rs_Shgx does not have, so setFind with index 2 must be
// refused.
QList<FindField> shgxFind()
{
    return {{QStringLiteral("员工姓名"), QStringLiteral("Ygxm")},
            {QStringLiteral("亲属姓名"), QStringLiteral("Qsxm")},
            {QStringLiteral("坏项目"), QStringLiteral("NoSuchColumn")}};
}

} // namespace

class tst_BrowserStatement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs once after all test functions, closing the shared database they all used.
    void cleanupTestCase() { dmHRM().close(); }
    void whereComposition_data();
    void whereComposition();
    void filterRefusesAnythingButIdTerms_data();
    void filterRefusesAnythingButIdTerms();
    void findMatchesTextLiterally_data();
    void findMatchesTextLiterally();
    void findIgnoresBaseAndRefusesForeignColumns();
    void conditionStaysWithFiltersAndFinds();
    void employeeFindReadsTheNarrowIndex();
    void escapeSurvivesTranslation();
    void sortRunsInTheDatabaseAndIsDroppedByReload();
    void pagesAndPositionsFollowTheListOrder();
    void sortCycle();

private:
    QStringList columnsOf(const SqlStatement& st);
    QStringList names(const SqlStatement& st);
    // Held by value, so one temporary home lasts for every test function of the object.
    test::TempHome m_home;
};

void tst_BrowserStatement::initTestCase()
{
    QString error;
    QVERIFY2(dmHRM().create(test::newDatabase(QStringLiteral("database/DidED.db")),
                            QStringLiteral("pw"), &error),
             qPrintable(error));
    // Relatives whose names hold the characters a find must take literally.
    const QList<std::pair<QString, bool>> rows = {
        {QStringLiteral("O'Brien"), false}, {QStringLiteral("100%"), false},
        {QStringLiteral("1000"), false},    {QStringLiteral("a_b"), true},
        {QStringLiteral("axb"), false},     {QStringLiteral("x' or '1'='1"), false},
        {QStringLiteral("张三!"), false},   {QStringLiteral("张三"), true}};
    // Rows get Yggh "001" to "008" and BmID n % 3, which gives 1,2,0,1,2,0,1,2. Only a_b (n 4) and
    // 张三 (n 8) are marked as left, so six rows are serving. Two of them, O'Brien and 张三!, are in
    // department 1.
    int n = 0;
    for (const auto& [name, left] : rows) {
        QVERIFY2(dmHRM().conn.exec(
                     QStringLiteral("insert into rs_Shgx (Yggh, Ygxm, BmID, Qsxm, "
                                    "LzFlag) values (:y, :m, :b, :q, :l)"),
                     {{QStringLiteral("y"), QStringLiteral("%1").arg(++n, 3, 10, QChar(u'0'))},
                      {QStringLiteral("m"), QStringLiteral("员工%1").arg(n)},
                      {QStringLiteral("b"), n % 3},
                      {QStringLiteral("q"), name},
                      {QStringLiteral("l"), left}},
                     &error),
                 qPrintable(error));
    }
}

QStringList tst_BrowserStatement::names(const SqlStatement& st)
{
    // On an open failure this warns with the engine text and the SQL, and returns a single
    // "<error>" entry so any comparison fails visibly.
    Dataset ds(dmHRM().conn);
    ds.setSql(st.sql);
    ds.bindAll(st.params);
    if (!ds.open()) {
        qWarning() << ds.lastError() << st.sql;
        return {QStringLiteral("<error>")};
    }
    QStringList out;
    while (ds.next())
        out << ds.value(QStringLiteral("Qsxm")).toString();
    return out;
}

void tst_BrowserStatement::whereComposition_data()
{
    // With the box present, the clause LzFlag=:_LzFlag is bound to ticked XOR inverted: fresh
    // false, ticked true, inverted and unticked true. A department filter is added after "and" in
    // parentheses, and "All" adds nothing. Without the box the filter stands alone, and "All"
    // leaves no where part.
    QTest::addColumn<bool>("hasLeft");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariant>("lzFlag"); // invalid: not bound

    QTest::newRow("fresh") << true << false << false << QString()
                           << QStringLiteral("where LzFlag=:_LzFlag ") << QVariant(false);
    QTest::newRow("ticked") << true << false << true << QString()
                            << QStringLiteral("where LzFlag=:_LzFlag ") << QVariant(true);
    QTest::newRow("inverted unticked")
        << true << true << false << QString() << QStringLiteral("where LzFlag=:_LzFlag ")
        << QVariant(true);
    QTest::newRow("department") << true << false << false
                                << QStringLiteral("BmID=3 or BmID=7 or BmID=9")
                                << QStringLiteral(
                                       "where LzFlag=:_LzFlag and (BmID=3 or BmID=7 or BmID=9)")
                                << QVariant(false);
    QTest::newRow("root") << true << false << false << QStringLiteral("All")
                          << QStringLiteral("where LzFlag=:_LzFlag ") << QVariant(false);
    QTest::newRow("no box, department") << false << false << false << QStringLiteral("BmID=4")
                                        << QStringLiteral("where BmID=4") << QVariant();
    QTest::newRow("no box, root") << false << false << false << QStringLiteral("All") << QString()
                                  << QVariant();
}

void tst_BrowserStatement::whereComposition()
{
    QFETCH(bool, hasLeft);
    QFETCH(bool, inverted);
    QFETCH(bool, ticked);
    QFETCH(QString, filter);
    QFETCH(QString, where);
    QFETCH(QVariant, lzFlag);

    // The arguments are the base select, the order, whether the LzFlag box exists, and whether its
    // meaning is inverted. statement() joins base, where part and order with newlines, as the next
    // checks show.
    BrowserStatement b(QStringLiteral("select * from rs_Shgx "),
                       QStringLiteral("order by Yggh Desc "), hasLeft, inverted);
    b.setLeftTicked(ticked);
    QVERIFY(b.setFilter(filter));
    QCOMPARE(b.wherePart(), where);
    const SqlStatement st = b.statement();
    QCOMPARE(st.sql, QStringLiteral("select * from rs_Shgx \n") + where +
                         QStringLiteral("\norder by Yggh Desc "));
    QCOMPARE(st.params.value(QStringLiteral("_LzFlag")), lzFlag);
    // Proves the built SQL with its bound flag actually runs, not just that the text matches.
    QVERIFY(names(st) != QStringList{QStringLiteral("<error>")});

    // "全部" drops the department but keeps the box.
    b.resetFilter();
    QCOMPARE(b.wherePart(), hasLeft ? QStringLiteral("where LzFlag=:_LzFlag ") : QString());
}

void tst_BrowserStatement::conditionStaysWithFiltersAndFinds()
{
    // The relatives of serving employees only, whatever the tree or the find asks.
    BrowserStatement b(QStringLiteral("select * from rs_Shgx "), {});
    // The condition is parenthesized and joined with "and" to any filter, and it also holds during
    // a find. The contains-find for 张三 therefore returns only 张三!, and an empty find gives the six
    // serving rows, not eight.
    b.setCondition(QStringLiteral("LzFlag=false"));
    QCOMPARE(names(b.statement()).size(), 6);
    QVERIFY(b.setFilter(QStringLiteral("BmID=1")));
    QCOMPARE(b.wherePart(), QStringLiteral("where (LzFlag=false) and (BmID=1)"));
    QCOMPARE(names(b.statement()).size(), 2); // 张三 of department 2 has left
    const QList<FindField> fields{{QStringLiteral("亲属姓名"), QStringLiteral("Qsxm")}};
    QVERIFY(b.setFind(QStringLiteral("rs_Shgx"), fields, 0, QStringLiteral("张三"),
                      BrowserStatement::FindMode::Contains));
    QCOMPARE(names(b.statement()), QStringList{QStringLiteral("张三!")});
    QVERIFY(b.setFind(QStringLiteral("rs_Shgx"), fields, 0, QString(),
                      BrowserStatement::FindMode::Contains));
    QCOMPARE(names(b.statement()).size(), 6);
}

void tst_BrowserStatement::filterRefusesAnythingButIdTerms_data()
{
    QTest::addColumn<QString>("filter");
    // Each row departs from a chain of BmID=<number> terms joined by "or": a second statement, a
    // comparison that is always true, quoted text, a subquery, and "and". A refused filter leaves
    // the previous one in place.
    QTest::newRow("statement") << QStringLiteral("BmID=3; delete from rs_Shgx");
    QTest::newRow("always true") << QStringLiteral("BmID=3 or 1=1");
    QTest::newRow("text") << QStringLiteral("BmID='3'");
    QTest::newRow("subquery") << QStringLiteral("BmID=(select 1)");
    QTest::newRow("and") << QStringLiteral("BmID=3 and BmID=4");
}

void tst_BrowserStatement::filterRefusesAnythingButIdTerms()
{
    QFETCH(QString, filter);
    BrowserStatement b(QStringLiteral("select * from rs_Shgx"), {}, true);
    QVERIFY(b.setFilter(QStringLiteral("BmID=1")));
    QVERIFY(!b.setFilter(filter));
    QCOMPARE(b.filter(), QStringLiteral("BmID=1"));
}

void tst_BrowserStatement::findMatchesTextLiterally_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // Stored as int because that is the data column's type; the test casts it back to FindMode.
    const int contains = int(BrowserStatement::FindMode::Contains);
    const int exact = int(BrowserStatement::FindMode::Exact);

    // Contains is case-insensitive and takes '%', '_' and '!' literally: '%' finds 100% but not
    // 1000, and '_' finds a_b but not axb. A fragment finds rows whether or not the person has
    // left. Exact needs the whole value, so "张" and "a%" find nothing.
    QTest::newRow("quote") << contains << QStringLiteral("'")
                           << QStringList{QStringLiteral("O'Brien"),
                                          QStringLiteral("x' or '1'='1")};
    QTest::newRow("percent") << contains << QStringLiteral("%")
                             << QStringList{QStringLiteral("100%")};
    QTest::newRow("underscore") << contains << QStringLiteral("_")
                                << QStringList{QStringLiteral("a_b")};
    QTest::newRow("escape character")
        << contains << QStringLiteral("三!") << QStringList{QStringLiteral("张三!")};
    QTest::newRow("sql text") << contains << QStringLiteral("' or '1'='1")
                              << QStringList{QStringLiteral("x' or '1'='1")};
    QTest::newRow("fragment, serving and left")
        << contains << QStringLiteral("张")
        << QStringList{QStringLiteral("张三!"), QStringLiteral("张三")};
    QTest::newRow("case") << contains << QStringLiteral("o'b")
                          << QStringList{QStringLiteral("O'Brien")};
    QTest::newRow("exact quote") << exact << QStringLiteral("O'Brien")
                                 << QStringList{QStringLiteral("O'Brien")};
    QTest::newRow("exact no wildcard") << exact << QStringLiteral("a%") << QStringList{};
    QTest::newRow("exact is whole") << exact << QStringLiteral("张") << QStringList{};
}

void tst_BrowserStatement::findMatchesTextLiterally()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    BrowserStatement b(QStringLiteral("select * from rs_Shgx "),
                       QStringLiteral("order by Yggh Desc "), true);
    QString error;
    // Index 1 selects Qsxm from shgxFind.
    QVERIFY2(b.setFind(QStringLiteral("rs_Shgx"), shgxFind(), 1, text,
                       BrowserStatement::FindMode(mode), &error),
             qPrintable(error));
    // The text is bound: the statement reads the same whatever was typed.
    BrowserStatement other(QStringLiteral("select * from rs_Shgx "));
    // Built with different text; identical SQL shows the typed text lives only in the bound
    // parameters.
    QVERIFY(other.setFind(QStringLiteral("rs_Shgx"), shgxFind(), 1, QStringLiteral("z"),
                          BrowserStatement::FindMode(mode)));
    QCOMPARE(b.statement().sql, other.statement().sql);
    QStringList got = names(b.statement());
    got.sort();
    found.sort();
    QCOMPARE(got, found);
}

void tst_BrowserStatement::findIgnoresBaseAndRefusesForeignColumns()
{
    // The box exists and is unticked, so only serving rows are listed.
    BrowserStatement b(QStringLiteral("select * from rs_Shgx "),
                       QStringLiteral("order by Yggh Desc "), true);
    QVERIFY(b.setFilter(QStringLiteral("BmID=1")));
    QCOMPARE(names(b.statement()).size(), 2); // serving rows of department 1

    // An empty find text lists the whole table, departed employees included.
    QVERIFY(b.setFind(QStringLiteral("rs_Shgx"), shgxFind(), 0, QString(),
                      BrowserStatement::FindMode::Contains));
    QCOMPARE(names(b.statement()).size(), 8);
    QVERIFY(b.isFind());

    QString error;
    // Refused three ways: index 2 names NoSuchColumn, and an error text is given; index 3 is past
    // the field list; and a table name carrying a second statement.
    QVERIFY(!b.setFind(QStringLiteral("rs_Shgx"), shgxFind(), 2, QStringLiteral("x"),
                       BrowserStatement::FindMode::Contains, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!b.setFind(QStringLiteral("rs_Shgx"), shgxFind(), 3, QStringLiteral("x"),
                       BrowserStatement::FindMode::Contains));
    QVERIFY(!b.setFind(QStringLiteral("rs_Shgx; drop table rs_Shgx"), shgxFind(), 0,
                       QStringLiteral("x"), BrowserStatement::FindMode::Contains));

    // Leaving the find rebuilds the list from the base statement.
    b.resetFilter();
    QVERIFY(!b.isFind());
    // resetFilter drops the department as well as the find, so all six serving rows come back.
    QCOMPARE(names(b.statement()).size(), 6);
}

// The employee list's contains-finds go through the narrow key-and-column indexes: the rows
// come in the table's order, the text stays bound and literal, and a sort still applies.
QStringList tst_BrowserStatement::columnsOf(const SqlStatement& st)
{
    // Returns the result's column names in order, or a single entry with the engine error if the
    // statement does not open.
    Dataset ds(dmHRM().conn);
    ds.setSql(st.sql);
    ds.bindAll(st.params);
    if (!ds.open())
        return {ds.lastError()};
    QStringList out;
    const QSqlRecord rec = ds.record();
    for (int i = 0; i < rec.count(); ++i)
        out << rec.fieldName(i);
    return out;
}

void tst_BrowserStatement::employeeFindReadsTheNarrowIndex()
{
    Database& db = dmHRM().conn;
    // The Yggh values run from E9 down to E4 while the rows are inserted, so table order is the
    // reverse of Yggh order. The Sfzh values are 110100 to 110105, one per person in list order.
    const QStringList people{u"张三"_s, u"李四"_s, u"100%张"_s, u"a_b"_s, u"王张"_s, u"O'Brien"_s};
    for (int i = 0; i < people.size(); ++i)
        QVERIFY(db.exec(u"insert into rs_Ygxx (Yggh, Ygxm, Bmmc, Sfzh) values (:y, :m, '部', :s)"_s,
                        {{u"y"_s, u"E%1"_s.arg(9 - i)},
                         {u"m"_s, people.at(i)},
                         {u"s"_s, u"11010%1"_s.arg(i)}}));
    // Deletes the inserted employees on every exit, including an early return from a failed check,
    // so the shared table is empty again for other tests.
    const auto restore = qScopeGuard([&db] { db.exec(u"delete from rs_Ygxx"_s); });
    const QList<FindField> fields{{u"姓名"_s, u"Ygxm"_s}, {u"身份证号"_s, u"Sfzh"_s}};
    const auto found = [&db](const SqlStatement& st) {
        QStringList out;
        Dataset ds(db);
        ds.setSql(st.sql);
        ds.bindAll(st.params);
        if (!ds.open())
            return QStringList{ds.lastError()};
        while (ds.next())
            out << ds.value(u"Ygxm"_s).toString();
        return out;
    };

    BrowserStatement b(schema::findTable(u"rs_Ygxx"_s)->listSelect());
    QVERIFY(b.setFind(u"rs_Ygxx"_s, fields, 0, u"张"_s, BrowserStatement::FindMode::Contains));
    // The find keeps table order: E9 张三, E7 100%张, E5 王张.
    QCOMPARE(found(b.statement()), (QStringList{u"张三"_s, u"100%张"_s, u"王张"_s}));
    // false means ascending, so Yggh order gives E5, E7, E9, the reverse of table order.
    QVERIFY(b.setSort(u"Yggh"_s, false, {u"Yggh"_s, u"Ygxm"_s}));
    QCOMPARE(found(b.statement()), (QStringList{u"王张"_s, u"100%张"_s, u"张三"_s}));
    // '%' and '_' match only names holding them, "o'b" matches O'Brien case-insensitively, and the
    // quoted SQL text matches nothing.
    for (const auto& [text, names] : {std::pair{u"%"_s, QStringList{u"100%张"_s}},
                                      {u"_"_s, {u"a_b"_s}},
                                      {u"o'b"_s, {u"O'Brien"_s}},
                                      {u"' or '1'='1"_s, {}}}) {
        QVERIFY(b.setFind(u"rs_Ygxx"_s, fields, 0, text, BrowserStatement::FindMode::Contains));
        QCOMPARE(found(b.statement()), names);
    }
    // Index 1 searches Sfzh; "0103" occurs only in 110103, a_b's number.
    QVERIFY(b.setFind(u"rs_Ygxx"_s, fields, 1, u"0103"_s, BrowserStatement::FindMode::Contains));
    QCOMPARE(found(b.statement()), QStringList{u"a_b"_s});

    // Where a saved row stands in the list, asked of the list's own statement.
    QVERIFY(b.setFind(u"rs_Ygxx"_s, fields, 0, u"张"_s, BrowserStatement::FindMode::Contains));
    // A 1-based column number: indexOf gives −1 when RowKey is missing, so a result of 0 fails the
    // next check.
    const int keyOrdinal = columnsOf(b.columnsStatement()).indexOf(u"RowKey"_s) + 1;
    QVERIFY(keyOrdinal > 0);
    // Looks up the row's RowKey and asks the list's own statement for its 0-based place, or −1
    // when the row is not in the list. E7 is second in the 张 find, so it reads 1. After the reset
    // the list is in table order and E8 follows E9, so it also reads 1.
    const auto position = [&db, &b, keyOrdinal](const QString& yggh) {
        const QVariant key =
            db.scalar(u"select RowKey from rs_Ygxx where Yggh=:y"_s, {{u"y"_s, yggh}})
                .value_or(QVariant());
        const SqlStatement st = b.positionStatement(u"RowKey"_s, keyOrdinal, key);
        return db.scalar(st.sql, st.params).value_or(-1).toInt();
    };
    QCOMPARE(position(u"E7"_s), 1);  // 100%张
    QCOMPARE(position(u"E8"_s), -1); // 李四 is not found
    b.resetFilter();
    QCOMPARE(position(u"E8"_s), 1);
    // A key column text that is not a plain column name gives an empty statement.
    QVERIFY(b.positionStatement(u"RowKey) or (1=1"_s, keyOrdinal, 1).sql.isEmpty());

    if (db.dialect() == Dialect::SQLite) {
        QVERIFY(b.setFind(u"rs_Ygxx"_s, fields, 0, u"张"_s, BrowserStatement::FindMode::Contains));
        const EngineStatement st = JetSql::translate(b.statement().sql, db.dialect());
        QSqlQuery plan(db.connection());
        // The plan for the pattern the find binds (a text without wildcards could seek).
        QVERIFY(plan.exec(u"explain query plan "_s + QString(st.sql).replace(u'?', u"'%x%'"_s)));
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        QVERIFY2(steps.join(u'\n').contains(u"COVERING INDEX ix_rs_Ygxx_RowKey_Ygxm"_s),
                 qPrintable(steps.join(u'\n')));
    }
}

void tst_BrowserStatement::escapeSurvivesTranslation()
{
    BrowserStatement b(QStringLiteral("select * from rs_Shgx"));
    // After translation for either engine, the find keeps its escape '!' clause and exactly one
    // parameter, _FindText.
    QVERIFY(b.setFind(QStringLiteral("rs_Shgx"), shgxFind(), 1, QStringLiteral("%"),
                      BrowserStatement::FindMode::Contains));
    for (const Dialect d : {Dialect::SQLite, Dialect::PostgreSQL}) {
        const EngineStatement e = JetSql::translate(b.statement().sql, d);
        QVERIFY2(e.sql.contains(QStringLiteral("escape '!'"), Qt::CaseInsensitive),
                 qPrintable(e.sql));
        QCOMPARE(e.parameters, QStringList{QStringLiteral("_FindText")});
    }
    // Each '%', '_' and '!' gets a '!' in front, and the whole text is wrapped in '%': "1%_!"
    // becomes "%1!%!_!!%".
    QCOMPARE(BrowserStatement::containsPattern(QStringLiteral("1%_!")),
             QStringLiteral("%1!%!_!!%"));
}

void tst_BrowserStatement::sortRunsInTheDatabaseAndIsDroppedByReload()
{
    BrowserStatement b(QStringLiteral("select * from rs_Shgx "),
                       QStringLiteral("order by Yggh Desc "), true);
    const QStringList listColumns = {QStringLiteral("Yggh"), QStringLiteral("Qsxm")};
    // Both sorts are refused, the first for its appended statement and the second because Qszw is
    // not among the list's columns; the base order stays.
    QVERIFY(!b.setSort(QStringLiteral("Qsxm desc; delete from rs_Shgx"), true, listColumns));
    QVERIFY(!b.setSort(QStringLiteral("Qszw"), true, listColumns)); // not a column of the list
    QVERIFY(b.orderPart().startsWith(QStringLiteral("order by Yggh Desc")));

    // The lowercase name is accepted. The result must already be in case-insensitive ascending
    // order, covering the six serving rows.
    QVERIFY(b.setSort(QStringLiteral("qsxm"), false, listColumns));
    QStringList got = names(b.statement());
    QStringList sorted = got;
    sorted.sort(Qt::CaseInsensitive);
    QCOMPARE(got, sorted);
    QCOMPARE(got.size(), 6);

    // true means descending, which yields exactly the reversed ascending list.
    QVERIFY(b.setSort(QStringLiteral("Qsxm"), true, listColumns));
    got = names(b.statement());
    std::reverse(sorted.begin(), sorted.end());
    QCOMPARE(got, sorted);

    // A find can be sorted too; a reload forgets the sort.
    QVERIFY(b.setFind(QStringLiteral("rs_Shgx"), shgxFind(), 1, QString(),
                      BrowserStatement::FindMode::Contains));
    // setFind starts without a sort; sorting the find orders all eight rows, because the find
    // ignores the box.
    QVERIFY(b.sortColumn().isEmpty());
    QVERIFY(b.setSort(QStringLiteral("Qsxm"), true, listColumns));
    QCOMPARE(names(b.statement()).size(), 8);
    QVERIFY(b.statement().sql.endsWith(QStringLiteral("order by Qsxm DESC")));
    // The reload drops the sort and brings back the base order.
    b.resetFilter();
    QVERIFY(b.sortColumn().isEmpty());
    QVERIFY(b.statement().sql.endsWith(QStringLiteral("order by Yggh Desc ")));
}

// Pages read one after another give the whole list once, in one order, even where rows share
// their sort values; a row's position is where the pages show it.
void tst_BrowserStatement::pagesAndPositionsFollowTheListOrder()
{
    // Four cases are checked: no order; order with the box; a descending LzFlag sort where most
    // rows share a value; and a find sorted by BmID.
    Database& db = dmHRM().conn;
    const QStringList listColumns{u"Yggh"_s, u"BmID"_s, u"LzFlag"_s, u"Qsxm"_s};
    BrowserStatement unordered(u"select * from rs_Shgx"_s);
    BrowserStatement byBm(u"select * from rs_Shgx"_s, u"order by BmID"_s, true);
    BrowserStatement sorted(u"select * from rs_Shgx"_s, u"order by Yggh"_s);
    QVERIFY(sorted.setSort(u"LzFlag"_s, true, listColumns));
    BrowserStatement found(u"select * from rs_Shgx"_s);
    QVERIFY(
        found.setFind(u"rs_Shgx"_s, shgxFind(), 1, u"a"_s, BrowserStatement::FindMode::Contains));
    QVERIFY(found.setSort(u"BmID"_s, false, listColumns));
    for (const BrowserStatement* b : {&unordered, &byBm, &sorted, &found}) {
        const QStringList columns = columnsOf(b->columnsStatement());
        const int keyOrdinal = columns.indexOf(u"RowKey"_s) + 1;
        QVERIFY(keyOrdinal > 0);
        // Pages by RowKey at its 1-based place in the row. The keys lambda returns −1 if a read
        // fails and −2 if a row's width differs from the column list.
        const ListPages pages(db, *b, u"RowKey"_s, keyOrdinal);
        const auto keys = [&](qint64 offset, int count) {
            QList<QVariantList> rows;
            QString error;
            if (!pages.read(offset, count, &rows, &error))
                return QList<int>{-1};
            QList<int> out;
            for (const QVariantList& row : std::as_const(rows)) {
                if (row.size() != columns.size())
                    return QList<int>{-2};
                out << row.at(keyOrdinal - 1).toInt();
            }
            return out;
        };
        // 100 exceeds the eight rows, so one read returns the whole list.
        const QList<int> all = keys(0, 100);
        QVERIFY(!all.isEmpty() && all.first() > 0);
        QList<int> paged;
        // Pages of two run one step past the end. Their concatenation must equal the single read,
        // so no row is skipped or repeated even where sort values tie.
        for (int offset = 0; offset < all.size() + 2; offset += 2)
            paged += keys(offset, 2);
        QCOMPARE(paged, all);
        // The set is as large as the list, so no key appears twice.
        QCOMPARE(QSet<int>(all.begin(), all.end()).size(), all.size());
        // Without the key the rows come in one step, in the list's order.
        QList<QVariantList> oneStep;
        QString error;
        // With no key column and ordinal 0, the list must still come back whole in a single read.
        QVERIFY2(ListPages(db, *b, {}, 0).read(0, 100, &oneStep, &error), qPrintable(error));
        QCOMPARE(oneStep.size(), all.size());
        for (int i = 0; i < all.size(); ++i)
            QCOMPARE(pages.position(all.at(i)).value_or(-1), qint64(i));
        // A key not in the list gives an empty optional.
        QVERIFY(!pages.position(100000));
    }
}

void tst_BrowserStatement::sortCycle()
{
    using A = SortCycle::Arrow;
    SortCycle s;
    // A column starts with no arrow. Clicking it gives Down, and clicking again, in any letter
    // case, toggles between Up and Down.
    QCOMPARE(s.arrowOf(QStringLiteral("Yggh")), A::None);
    QCOMPARE(s.click(QStringLiteral("Yggh")), A::Down);
    QCOMPARE(s.click(QStringLiteral("yggh")), A::Up);
    QCOMPARE(s.click(QStringLiteral("Yggh")), A::Down);
    QCOMPARE(s.click(QStringLiteral("Yggh")), A::Up);
    // Another column starts at down and clears the first.
    QCOMPARE(s.click(QStringLiteral("Qsxm")), A::Down);
    QCOMPARE(s.arrowOf(QStringLiteral("Yggh")), A::None);
    QCOMPARE(s.click(QStringLiteral("Yggh")), A::Down);
}

QTEST_GUILESS_MAIN(tst_BrowserStatement)
#include "tst_BrowserStatement.moc"
