/*
 * Tests RecordWriter, loadDictionary and GridColumns against a newly created database reached
 * through dmHRM(). initTestCase creates the database once, init empties rs_Shgx before each test,
 * and cleanupTestCase closes the connection, so each test starts with no rows in that table. Other
 * tables keep whatever earlier tests changed. The tests check that values round-trip through
 * insert, read and update, that unknown tables or columns and malformed values are refused without
 * touching stored rows, that remove deletes by key only, and how grid column settings load and
 * save.
 */
#include "TestSupport.h"

#include "core/data/GridColumns.h"
#include "core/data/RecordWriter.h"
#include "core/db/TdmHRM.h"

#include <QtTest>

using namespace hrm;

class tst_RecordWriter : public QObject
{
    Q_OBJECT
private slots:
    // Creates the database once for all tests; if this fails, QtTest runs none of them.
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void init();
    void insertReadUpdateRoundTrip();
    void refusesUnknownColumnsAndBadValues_data();
    void refusesUnknownColumnsAndBadValues();
    void deletesExactlyTheKeyedRow();
    void dictionary();
    void gridColumns();

private:
    int count(const QString& table);
    // Lives as long as the test object, across all test functions.
    test::TempHome m_home;
};

void tst_RecordWriter::initTestCase()
{
    QString error;
    QVERIFY2(dmHRM().create(test::newDatabase(QStringLiteral("database/DidED.db")),
                            QStringLiteral("pw"), &error),
             qPrintable(error));
}

void tst_RecordWriter::init()
{
    // Clearing rs_Shgx before each test makes row counts and key checks independent of test order.
    QVERIFY(dmHRM().conn.exec(QStringLiteral("delete from rs_Shgx")));
}

int tst_RecordWriter::count(const QString& table)
{
    // Returns the row count through the connection's scalar query, with the table name joined into
    // the SQL text.
    return dmHRM().conn.scalar(QStringLiteral("select count(*) from ") + table)->toInt();
}

void tst_RecordWriter::insertReadUpdateRoundTrip()
{
    Database& db = dmHRM().conn;
    QString error;
    QVariant key;
    // Table and column names here differ in case from those used when reading back (rs_shgx, yggh
    // against rs_Shgx, Yggh), so the writer must match them regardless of case.
    QVERIFY2(RecordWriter::insert(db, QStringLiteral("rs_shgx"),
                                  {{QStringLiteral("yggh"), QStringLiteral("001")},
                                   {QStringLiteral("BmID"), 3},
                                   {QStringLiteral("Qsxm"), QStringLiteral("李四")},
                                   {QStringLiteral("QsCsrq"), QStringLiteral("1960-02-29")},
                                   {QStringLiteral("eNote"), QStringLiteral("它's")}},
                                  &key, &error),
             qPrintable(error));
    // insert reports the new row's key through its key argument.
    QVERIFY(key.isValid());

    QVariantMap row;
    QVERIFY2(RecordWriter::read(db, QStringLiteral("rs_Shgx"), key, &row, &error),
             qPrintable(error));
    QCOMPARE(row.value(QStringLiteral("Yggh")).toString(), QStringLiteral("001"));
    QCOMPARE(row.value(QStringLiteral("QsCsrq")).toString(), QStringLiteral("1960-02-29"));
    QCOMPARE(row.value(QStringLiteral("eNote")).toString(), QStringLiteral("它's"));
    // LzFlag was never given, and reading it back must give a value that is false.
    QCOMPARE(row.value(QStringLiteral("LzFlag")).toBool(), false);
    // read also returns the key under RowKey, equal to the one insert gave.
    QCOMPARE(row.value(QStringLiteral("RowKey")), key);

    // The date edit's empty value clears the date.
    QVERIFY2(RecordWriter::update(db, QStringLiteral("rs_Shgx"), key,
                                  {{QStringLiteral("QsCsrq"), QString()},
                                   {QStringLiteral("Qsxm"), QStringLiteral("王五")}},
                                  &error),
             qPrintable(error));
    QVERIFY(RecordWriter::read(db, QStringLiteral("rs_Shgx"), key, &row));
    QVERIFY(row.value(QStringLiteral("QsCsrq")).isNull());
    QCOMPARE(row.value(QStringLiteral("Qsxm")).toString(), QStringLiteral("王五"));

    // The table holds only the one row inserted above, so a key 100 past it names no row and both
    // update and read report failure.
    QVERIFY(!RecordWriter::update(db, QStringLiteral("rs_Shgx"), key.toInt() + 100,
                                  {{QStringLiteral("Qsxm"), QStringLiteral("x")}}, &error));
    QVERIFY(!RecordWriter::read(db, QStringLiteral("rs_Shgx"), key.toInt() + 100, &row));
}

void tst_RecordWriter::refusesUnknownColumnsAndBadValues_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    // Each row puts one bad entry beside a valid Qsxm, so the whole write must be refused, not
    // just the bad column.
    QTest::newRow("unknown column")
        << QStringLiteral("rs_Shgx") << QStringLiteral("Nope") << QVariant(QStringLiteral("x"));
    // A column name carrying SQL text must be refused like any unknown column.
    QTest::newRow("column with statement text")
        << QStringLiteral("rs_Shgx") << QStringLiteral("Qsxm) values ('x');--")
        << QVariant(QStringLiteral("x"));
    QTest::newRow("unknown table")
        << QStringLiteral("rs_Nope") << QStringLiteral("Qsxm") << QVariant(QStringLiteral("x"));
    // February 30 does not exist, so this date is refused.
    QTest::newRow("not a date") << QStringLiteral("rs_Shgx") << QStringLiteral("QsCsrq")
                                << QVariant(QStringLiteral("2024-02-30"));
    // A date with gaps from an unfinished edit mask is refused rather than stored in part.
    QTest::newRow("unfinished date") << QStringLiteral("rs_Shgx") << QStringLiteral("QsCsrq")
                                     << QVariant(QStringLiteral("2024-1_-__"));
    QTest::newRow("not a number") << QStringLiteral("rs_Shgx") << QStringLiteral("BmID")
                                  << QVariant(QStringLiteral("3x"));
}

void tst_RecordWriter::refusesUnknownColumnsAndBadValues()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QString error;
    const QVariantMap values = {{QStringLiteral("Qsxm"), QStringLiteral("ok")}, {column, value}};
    QVERIFY(!RecordWriter::insert(dmHRM().conn, table, values, nullptr, &error));
    QVERIFY(!error.isEmpty());
    // Nothing was inserted, not even the valid Qsxm.
    QCOMPARE(count(QStringLiteral("rs_Shgx")), 0);

    QVariant key;
    QVERIFY(RecordWriter::insert(dmHRM().conn, QStringLiteral("rs_Shgx"),
                                 {{QStringLiteral("Qsxm"), QStringLiteral("ok")}}, &key));
    // The update is refused whether the table or a value is bad, and the row keeps "ok".
    QVERIFY(!RecordWriter::update(dmHRM().conn, table, key, values, &error));
    QVariantMap row;
    QVERIFY(RecordWriter::read(dmHRM().conn, QStringLiteral("rs_Shgx"), key, &row));
    QCOMPARE(row.value(QStringLiteral("Qsxm")).toString(), QStringLiteral("ok"));
}

void tst_RecordWriter::deletesExactlyTheKeyedRow()
{
    // Two rows alike in every visible column.
    const QVariantMap same = {{QStringLiteral("Yggh"), QStringLiteral("007")},
                              {QStringLiteral("Qsxm"), QStringLiteral("同名")}};
    QVariant first, second;
    QVERIFY(RecordWriter::insert(dmHRM().conn, QStringLiteral("rs_Shgx"), same, &first));
    QVERIFY(RecordWriter::insert(dmHRM().conn, QStringLiteral("rs_Shgx"), same, &second));
    // Each insert gets its own key.
    QVERIFY(first != second);
    QVERIFY(RecordWriter::remove(dmHRM().conn, QStringLiteral("rs_Shgx"), second));
    QCOMPARE(count(QStringLiteral("rs_Shgx")), 1);
    QVariantMap row;
    // The first row must still exist after the second is removed.
    QVERIFY(RecordWriter::read(dmHRM().conn, QStringLiteral("rs_Shgx"), first, &row));
}

void tst_RecordWriter::dictionary()
{
    QString error;
    QStringList items;
    // Emptying the dictionary table shows that an empty table loads as success with an empty list.
    QVERIFY(dmHRM().conn.exec(QStringLiteral("delete from dm_Qsgx")));
    QVERIFY2(loadDictionary(dmHRM().conn, QStringLiteral("dm_Qsgx"), QStringLiteral("ID"), &items,
                            &error),
             qPrintable(error));
    QVERIFY(items.isEmpty());

    for (const QString& s :
         {QStringLiteral("父亲"), QStringLiteral("母亲"), QStringLiteral("配偶")})
        QVERIFY(dmHRM().conn.exec(QStringLiteral("insert into dm_Qsgx (ID) values (:v)"),
                                  {{QStringLiteral("v"), s}}));
    // Table and column names in another case still match, and items come back in the order they
    // were inserted, not sorted by text.
    QVERIFY(loadDictionary(dmHRM().conn, QStringLiteral("DM_QSGX"), QStringLiteral("id"), &items));
    QCOMPARE(items,
             (QStringList{QStringLiteral("父亲"), QStringLiteral("母亲"), QStringLiteral("配偶")}));

    // dm_Zzlx must already hold items in the newly created database.
    QVERIFY(
        loadDictionary(dmHRM().conn, QStringLiteral("dm_Zzlx"), QStringLiteral("Zzlxmc"), &items));
    QVERIFY(!items.isEmpty());
    // An unknown column is refused, and so is a table name followed by extra SQL text.
    QVERIFY(!loadDictionary(dmHRM().conn, QStringLiteral("dm_Qsgx"), QStringLiteral("Nope"), &items,
                            &error));
    QVERIFY(!loadDictionary(dmHRM().conn, QStringLiteral("dm_Qsgx where 1=1"), QStringLiteral("ID"),
                            &items));
}

void tst_RecordWriter::gridColumns()
{
    Database& db = dmHRM().conn;
    QList<GridColumnSetting> all, shown;
    QVERIFY(GridColumns::loadAll(db, QStringLiteral("frmShgx_grdShgx"), &all));
    QVERIFY(GridColumns::loadVisible(db, QStringLiteral("frmShgx_grdShgx"), &shown));
    QVERIFY(!shown.isEmpty());
    QVERIFY(all.size() >= shown.size());
    // loadVisible returns columns in strictly rising order.
    for (int i = 1; i < shown.size(); ++i)
        QVERIFY(shown.at(i - 1).order < shown.at(i).order);
    // find locates a column by field name; yggh must be among the shown columns.
    QVERIFY(GridColumns::find(shown, QStringLiteral("yggh")));

    // Hiding a column takes it out of the grid but not out of the settings dialog.
    GridColumnSetting c = shown.first();
    c.visible = false;
    c.width = 123;
    // saveEditable stores the changed visibility and width of the column.
    QVERIFY(GridColumns::saveEditable(db, c));
    QList<GridColumnSetting> after;
    QVERIFY(GridColumns::loadVisible(db, QStringLiteral("frmShgx_grdShgx"), &after));
    // The hidden column drops out of loadVisible but stays in loadAll with its new width.
    QCOMPARE(after.size(), shown.size() - 1);
    QVERIFY(GridColumns::loadAll(db, QStringLiteral("frmShgx_grdShgx"), &after));
    QCOMPARE(after.size(), all.size());
    QCOMPARE(GridColumns::find(after, c.field)->width, 123);

    // An unknown grid name is not an error; it just yields no columns.
    QVERIFY(GridColumns::loadVisible(db, QStringLiteral("no such grid"), &after));
    QVERIFY(after.isEmpty());
}

QTEST_GUILESS_MAIN(tst_RecordWriter)
#include "tst_RecordWriter.moc"
