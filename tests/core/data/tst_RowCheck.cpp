/*
 * Checks how a save detects that another session changed or deleted a row since it was loaded. Two
 * sessions share one database. mine() is the program's connection, created in initTestCase, and
 * m_theirs is opened from it right after. init empties rs_Htxx before every test. sameStoredValue
 * is tried per column type in both argument orders. The other tests load a row, change it from one
 * session, then call saveRow with the values to write and the row as loaded, expecting Saved,
 * Changed with the colliding columns, or Deleted. A SaveResult carries the row as written or as
 * now stored, and the tests pass these back in as the next load.
 */
#include "TestSupport.h"

#include "core/data/RecordWriter.h"
#include "core/data/SaveResult.h"
#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"

#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

// Two sessions on one database: the program's connection and another copy's.
class tst_RowCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void sameStoredValueByType_data();
    void sameStoredValueByType();
    void untouchedRowSavesWithoutCollision_data();
    void untouchedRowSavesWithoutCollision();
    void laterSaveReportsTheCollisionAndWritesNothing();
    void overwriteAndReload();
    void deletedRowIsReported();

private:
    QVariantMap read(Database& db, const QVariant& key);
    QVariant newContract();
    Database& mine() { return dmHRM().conn; }

    test::TempHome m_home;
    Database m_theirs{QStringLiteral("theirs")};
};

const QString Contracts = QStringLiteral("rs_Htxx");

void tst_RowCheck::initTestCase()
{
    QString error;
    QVERIFY2(dmHRM().create(test::newDatabase(QStringLiteral("database/DidED.db")),
                            QStringLiteral("pw"), &error),
             qPrintable(error));
    // Opened after the create, from mine(), so the second session works on the database the first
    // has just made.
    QVERIFY2(m_theirs.openLike(mine(), &error), qPrintable(error));
}

void tst_RowCheck::cleanupTestCase()
{
    m_theirs.close();
    dmHRM().close();
}

void tst_RowCheck::init()
{
    // Only rs_Htxx is emptied here, so the test that writes to rs_Ygxx removes its own row before
    // it ends.
    QVERIFY(mine().exec(QStringLiteral("delete from rs_Htxx")));
}

// A failed read logs the error and returns an empty map instead of failing here, so the caller's
// comparison shows which value is missing.
QVariantMap tst_RowCheck::read(Database& db, const QVariant& key)
{
    QVariantMap row;
    QString error;
    if (!RecordWriter::read(db, Contracts, key, &row, &error))
        qWarning("%s", qPrintable(error));
    return row;
}

QVariant tst_RowCheck::newContract()
{
    QVariant key;
    QString error;
    // The new row's key comes back through key; on failure key stays invalid and the error is only
    // logged. Later tests rely on Htmc 劳动合同, Htzt 执行 and Syqjbgz 3000.5 as the starting values.
    if (!RecordWriter::insert(mine(), Contracts,
                              {{QStringLiteral("Yggh"), QStringLiteral("001")},
                               {QStringLiteral("Htbh"), QStringLiteral("HT-1")},
                               {QStringLiteral("Htmc"), QStringLiteral("劳动合同")},
                               {QStringLiteral("Htzt"), QStringLiteral("执行")},
                               {QStringLiteral("Syqjbgz"), 3000.5},
                               {QStringLiteral("Qyrq"), QStringLiteral("2024-02-29")}},
                              &key, &error))
        qWarning("%s", qPrintable(error));
    return key;
}

void tst_RowCheck::sameStoredValueByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<bool>("same");
    // A null QVariant of QString type, used as NULL in the rows below.
    const QVariant null = QVariant(QMetaType(QMetaType::QString));
    // Each ColumnType goes in as an int, to fit the int column above, and is cast back in the
    // test.
    const auto t = [](ColumnType c) { return int(c); };
    // Text: a NULL equals empty text, but letters of another case or a trailing space make two
    // values differ.
    QTest::newRow("text: NULL is empty") << t(ColumnType::Text) << null << QVariant(u""_s) << true;
    QTest::newRow("text: case counts")
        << t(ColumnType::Text) << QVariant(u"abc"_s) << QVariant(u"ABC"_s) << false;
    QTest::newRow("memo: a space counts")
        << t(ColumnType::LongText) << QVariant(u"a"_s) << QVariant(u"a "_s) << false;
    // Integers compare by number, so 36 equals the text "36". 0 is a value and not NULL, while
    // blank text counts as NULL.
    QTest::newRow("integer: read and typed")
        << t(ColumnType::Integer) << QVariant(qlonglong(36)) << QVariant(u"36"_s) << true;
    QTest::newRow("integer: 0 is not empty")
        << t(ColumnType::Integer) << QVariant(qlonglong(0)) << null << false;
    QTest::newRow("integer: empty text is NULL")
        << t(ColumnType::Integer) << QVariant(u" "_s) << null << true;
    // Reals compare by number: 3000.5 equals "3000.50" but not 3000.51.
    QTest::newRow("real: typed with decimals")
        << t(ColumnType::Float) << QVariant(3000.5) << QVariant(u"3000.50"_s) << true;
    QTest::newRow("real: a cent differs")
        << t(ColumnType::Float) << QVariant(3000.5) << QVariant(3000.51) << false;
    // Dates compare by day. A QDate, its text and a date-time at midnight of that day all match,
    // but the next day does not. NULL and empty text both mean no date.
    QTest::newRow("date: day and text")
        << t(ColumnType::Date) << QVariant(QDate(2024, 2, 29)) << QVariant(u"2024-02-29"_s) << true;
    QTest::newRow("date: a moment's day") << t(ColumnType::Date) << QVariant(u"2024-02-29"_s)
                                          << QVariant(u"2024-02-29 00:00:00"_s) << true;
    QTest::newRow("date: another day") << t(ColumnType::Date) << QVariant(QDate(2024, 2, 29))
                                       << QVariant(u"2024-03-01"_s) << false;
    QTest::newRow("date: none") << t(ColumnType::Date) << null << QVariant(u""_s) << true;
    // Flags: true matches 1, the text "false" matches 0, and NULL matches false.
    QTest::newRow("yes/no: server and file")
        << t(ColumnType::Boolean) << QVariant(true) << QVariant(qlonglong(1)) << true;
    QTest::newRow("yes/no: text of a flag")
        << t(ColumnType::Boolean) << QVariant(u"false"_s) << QVariant(qlonglong(0)) << true;
    QTest::newRow("yes/no: NULL is no")
        << t(ColumnType::Boolean) << null << QVariant(false) << true;
    QTest::newRow("yes/no: changed")
        << t(ColumnType::Boolean) << QVariant(qlonglong(1)) << QVariant(false) << false;
    // Bytes: NULL equals an empty array, and other bytes differ.
    QTest::newRow("picture: none")
        << t(ColumnType::Binary) << null << QVariant(QByteArray()) << true;
    QTest::newRow("picture: other bytes")
        << t(ColumnType::Binary) << QVariant(QByteArray("\x89PNG")) << QVariant(QByteArray("GIF"))
        << false;
}

void tst_RowCheck::sameStoredValueByType()
{
    QFETCH(int, type);
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(bool, same);
    // Only the column's type is taken from the row. Each case is checked both ways round, so the
    // comparison must give the same answer in either order.
    const ColumnDef column{QStringLiteral("C"), ColumnType(type)};
    QCOMPARE(sameStoredValue(column, a, b), same);
    QCOMPARE(sameStoredValue(column, b, a), same);
}

void tst_RowCheck::untouchedRowSavesWithoutCollision_data()
{
    // One row per column type, written as a clerk types it, read back by both engines.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("typed");
    QTest::newRow("text") << Contracts << u"Htmc"_s << QVariant(u"它's “合同”"_s);
    QTest::newRow("text emptied") << Contracts << u"Htmc"_s << QVariant(u""_s);
    QTest::newRow("memo") << Contracts << u"eNote"_s << QVariant(u"第一行\n第二行"_s);
    QTest::newRow("integer") << Contracts << u"Htqx"_s << QVariant(u"36"_s);
    QTest::newRow("integer emptied") << Contracts << u"Htqx"_s << QVariant(u""_s);
    QTest::newRow("real") << Contracts << u"Zzhjbgz"_s << QVariant(u"4321.10"_s);
    // 0.1 + 0.2 is not exactly 0.3 as a double, so the value as stored and read back must still
    // match the value written.
    QTest::newRow("real, not exact in binary") << Contracts << u"Zzhjbgz"_s << QVariant(0.1 + 0.2);
    QTest::newRow("date") << Contracts << u"Dqrq"_s << QVariant(u"2027-02-28"_s);
    QTest::newRow("date emptied") << Contracts << u"Qyrq"_s << QVariant(u""_s);
    QTest::newRow("yes") << Contracts << u"Sfzz"_s << QVariant(true);
    QTest::newRow("no") << Contracts << u"Sfzz"_s << QVariant(false);
    // The picture row uses rs_Ygxx. The explicit length 10 keeps the bytes after the embedded
    // zero, which the plain constructor would drop.
    QTest::newRow("picture") << u"rs_Ygxx"_s << u"Photo"_s
                             << QVariant(QByteArray("\x89PNG\r\n\x1a\n\0\1", 10));
}

void tst_RowCheck::untouchedRowSavesWithoutCollision()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, typed);
    QVariant key;
    // Each row starts with Yggh alone; the first save sets the column under test.
    QVERIFY(RecordWriter::insert(mine(), table, {{u"Yggh"_s, u"001"_s}}, &key));

    // The editor loads the row, the clerk changes one field and saves; then saves again on the
    // row as written, and another copy that loaded it afresh saves too.
    QVariantMap loaded;
    QVERIFY(RecordWriter::read(mine(), table, key, &loaded));
    QVariantMap values = {{u"Yggh"_s, u"001"_s}, {column, typed}};
    // The first save compares with the row as loaded. Nothing else touched the row, so the save
    // must come back Saved.
    const SaveResult first = saveRow(mine(), table, key, values, loaded);
    QVERIFY2(first.state == SaveResult::State::Saved, qPrintable(first.message));
    // The second save takes first.row, the row as written, as its load. A value stored in another
    // form than typed, like "36" becoming an integer, must not count as a change.
    const SaveResult second = saveRow(mine(), table, key, values, first.row);
    QVERIFY2(second.state == SaveResult::State::Saved, qPrintable(second.message));

    QVariantMap theirs;
    // The other session reads the row afresh and checks it inside its own transaction. unchanged()
    // needs no changes and no error; the message shows the error, or else the first changed
    // column.
    QVERIFY(RecordWriter::read(m_theirs, table, key, &theirs));
    Transaction t(m_theirs);
    const RowCheck check = checkRow(m_theirs, table, key, theirs);
    QVERIFY2(check.unchanged(),
             qPrintable(check.changes.isEmpty() ? check.error : check.changes[0].column));
    QVERIFY(t.commit());
    // init empties only rs_Htxx, so the row is removed here, the rs_Ygxx one included.
    QVERIFY(RecordWriter::remove(mine(), table, key));
}

void tst_RowCheck::laterSaveReportsTheCollisionAndWritesNothing()
{
    const QVariant key = newContract();
    const QVariantMap myLoad = read(mine(), key);
    const QVariantMap theirLoad = read(m_theirs, key);

    // They change the name and leave the rest.
    QVariantMap theirValues = theirLoad;
    // HtID is left out of the values written. Htmc and eNote change, and the rest is written as
    // loaded.
    theirValues.remove(u"HtID"_s);
    theirValues[u"Htmc"_s] = u"聘用合同"_s;
    theirValues[u"eNote"_s] = u"他们的备注"_s;
    QCOMPARE(saveRow(m_theirs, Contracts, key, theirValues, theirLoad).state,
             SaveResult::State::Saved);

    // I change the state and the salary; my editor writes the name as I loaded it.
    const QVariantMap myValues = {
        {u"Htmc"_s, u"劳动合同"_s}, {u"Htzt"_s, u"终止"_s}, {u"Syqjbgz"_s, u"3100"_s}};
    const SaveResult result = saveRow(mine(), Contracts, key, myValues, myLoad);
    QCOMPARE(result.state, SaveResult::State::Changed);
    QCOMPARE(result.key, key);
    // Only the name: the note changed too, but my save does not write it.
    QCOMPARE(result.changes.size(), 1);
    QCOMPARE(result.changes[0].column, u"Htmc"_s);
    QCOMPARE(result.changes[0].stored.toString(), u"聘用合同"_s);
    QCOMPARE(result.changes[0].loaded.toString(), u"劳动合同"_s);
    // result.stored is the row as it is now. Htzt is still 执行, so none of my values were written.
    QCOMPARE(result.stored.value(u"Htzt"_s).toString(), u"执行"_s);

    const QVariantMap now = read(m_theirs, key);
    QCOMPARE(now.value(u"Htmc"_s).toString(), u"聘用合同"_s);
    QCOMPARE(now.value(u"Htzt"_s).toString(), u"执行"_s);
    QCOMPARE(now.value(u"Syqjbgz"_s).toDouble(), 3000.5);
    QCOMPARE(now.value(u"eNote"_s).toString(), u"他们的备注"_s);

    // A save of only the columns they left alone goes through.
    const SaveResult narrow = saveRow(mine(), Contracts, key, {{u"Htzt"_s, u"终止"_s}}, myLoad);
    QCOMPARE(narrow.state, SaveResult::State::Saved);
    QCOMPARE(read(m_theirs, key).value(u"Htmc"_s).toString(), u"聘用合同"_s);
}

void tst_RowCheck::overwriteAndReload()
{
    const QVariant key = newContract();
    const QVariantMap myLoad = read(mine(), key);
    // Written straight through RecordWriter, without saveRow's check.
    QVERIFY(RecordWriter::update(m_theirs, Contracts, key, {{u"Htmc"_s, u"聘用合同"_s}}));
    const QVariantMap myValues = {{u"Htmc"_s, u"我的合同"_s}, {u"Htzt"_s, u"终止"_s}};
    const SaveResult collided = saveRow(mine(), Contracts, key, myValues, myLoad);
    QCOMPARE(collided.state, SaveResult::State::Changed);

    // Reloading shows what is stored.
    QCOMPARE(collided.stored.value(u"Htmc"_s).toString(), u"聘用合同"_s);

    // Overwriting compares with what the clerk was shown: a third change in between is caught.
    QVERIFY(RecordWriter::update(m_theirs, Contracts, key, {{u"Htzt"_s, u"续签"_s}}));
    // Passing collided.stored as the load is how an overwrite works. Htmc now matches what is
    // stored, but Htzt moved to 续签 after the reload, so only Htzt collides.
    const SaveResult again = saveRow(mine(), Contracts, key, myValues, collided.stored);
    QCOMPARE(again.state, SaveResult::State::Changed);
    QCOMPARE(again.changes.size(), 1);
    QCOMPARE(again.changes[0].column, u"Htzt"_s);

    // Nothing changed since again.stored, so this overwrite saves both columns, and over.row holds
    // them as written.
    const SaveResult over = saveRow(mine(), Contracts, key, myValues, again.stored);
    QCOMPARE(over.state, SaveResult::State::Saved);
    const QVariantMap now = read(m_theirs, key);
    QCOMPARE(now.value(u"Htmc"_s).toString(), u"我的合同"_s);
    QCOMPARE(now.value(u"Htzt"_s).toString(), u"终止"_s);
    QCOMPARE(over.row.value(u"Htmc"_s).toString(), u"我的合同"_s);
}

void tst_RowCheck::deletedRowIsReported()
{
    const QVariant key = newContract();
    const QVariantMap myLoad = read(mine(), key);
    QVERIFY(RecordWriter::remove(m_theirs, Contracts, key));

    const QVariantMap myValues = {{u"Htbh"_s, u"HT-1"_s}, {u"Htmc"_s, u"我的合同"_s}};
    // The row is gone, so the save reports Deleted and writes nothing. The count of 0 shows it did
    // not insert the row again.
    const SaveResult result = saveRow(mine(), Contracts, key, myValues, myLoad);
    QCOMPARE(result.state, SaveResult::State::Deleted);
    QVERIFY(!result.written());
    QCOMPARE(mine().scalar(u"select count(*) from rs_Htxx"_s)->toInt(), 0);

    // Saved as a new row instead.
    const SaveResult asNew = saveRow(mine(), Contracts, {}, myValues, {});
    QCOMPARE(asNew.state, SaveResult::State::Saved);
    QVERIFY(asNew.key.isValid() && asNew.key != key);
    QCOMPARE(read(m_theirs, asNew.key).value(u"Htmc"_s).toString(), u"我的合同"_s);
}

QTEST_GUILESS_MAIN(tst_RowCheck)
#include "tst_RowCheck.moc"
