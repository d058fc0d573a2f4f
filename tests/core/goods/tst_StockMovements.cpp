/*
 * Tests how purchase, issue and return movements keep the goods catalogue's stock (wpsl) right
 * when they are added, changed and deleted, and when their item, issue or record has changed
 * underneath them. Before each test, init builds a fresh database with its schema and three items:
 * A with 10 and B with 20, both counted, and N with 7, which is not counted. The helpers build
 * movement field maps and read stock and outstanding return quantities back with plain SQL, so
 * each check looks at the stored rows rather than at what the save call reports. Saves go through
 * saveMovement, deleteMovement and saveGoodsItem, whose SaveResult state, key and message the
 * tests inspect.
 */
#include "TestSupport.h"

#include "core/data/RecordWriter.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"
#include "core/goods/GoodsCatalogue.h"
#include "core/goods/StockMovements.h"

#include <QtTest>

#include <memory>
#include <thread>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

class tst_StockMovements : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void stockArithmetic_data();
    void stockArithmetic();
    void changingTheGoodsItemMovesTheQuantity();
    void movementOfAMissingGoodsItemIsSavedWithoutStock();
    void deletingUndoesTheStockEffect();
    void returnsFollowTheOutstandingQuantity();
    void returnByDateMustBeADate();
    void concurrentWritersKeepEveryAdjustment();
    void editedMovementChangedMeanwhileMovesNoStock();
    void goodsNumbersAreUniqueWhenAdding();
    void dictionaryReadsOnlyItsColumn();

private:
    // Every item is priced at 2.5, so its stored amount is 2.5 × wpsl: 25 for A, 50 for B and 17.5
    // for N, the values stockArithmetic expects to find untouched.
    void addItem(const QString& wpID, double wpsl, bool counted);
    double stock(const QString& wpID);
    QVariantMap movement(MovementKind kind, const QString& wpID, double quantity);
    QVariant issue(const QString& wpID, double quantity, bool mustReturn = true);
    SaveResult giveBack(const QVariant& lyID, double quantity, const QVariant& key = {});
    QVariant outstanding(const QVariant& lyID);

    // Both are held by pointer so each test gets a new home and database in init; cleanup drops
    // the database before the home it lives in.
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
};

void tst_StockMovements::init()
{
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"stock"_s);
    QString error;
    QVERIFY2(m_db->create(test::newDatabase(u"s.db"_s), &error), qPrintable(error));
    QVERIFY2(createDatabaseSchema(*m_db, u"pw"_s, &error), qPrintable(error));
    addItem(u"A"_s, 10, true);
    addItem(u"B"_s, 20, true);
    addItem(u"N"_s, 7, false);
}

void tst_StockMovements::cleanup()
{
    m_db.reset();
    m_home.reset();
}

void tst_StockMovements::addItem(const QString& wpID, double wpsl, bool counted)
{
    // An empty key adds a new item rather than editing one.
    const SaveResult r = saveGoodsItem(*m_db, {},
                                       {{u"wpID"_s, wpID},
                                        {u"wpmc"_s, u"物品"_s + wpID},
                                        {u"wpdj"_s, u"2.5"_s},
                                        {u"wpsl"_s, QString::number(wpsl)},
                                        {u"jskc"_s, counted}});
    // QVERIFY2 only returns from this helper, so a failed item leaves the calling test running
    // against a database without it.
    QVERIFY2(r.written(), qPrintable(r.message));
}

double tst_StockMovements::stock(const QString& wpID)
{
    return m_db->scalar(u"select wpsl from wp_wpzl where wpID=:w"_s, {{u"w"_s, wpID}})
        .value_or(QVariant())
        .toDouble();
}

QVariantMap tst_StockMovements::movement(MovementKind kind, const QString& wpID, double quantity)
{
    // The price is always 2, so a movement's amount is 2 × quantity, e.g. 5 → 10. The quantity
    // goes into the column movementQuantityColumn names for the kind, and only N is marked as not
    // counted.
    return {{u"wpID"_s, wpID},
            {u"wpmc"_s, u"物品"_s + wpID},
            {u"wpdj"_s, u"2"_s},
            {movementQuantityColumn(kind), QString::number(quantity)},
            {u"Jskc"_s, wpID != u"N"_s}};
}

QVariant tst_StockMovements::issue(const QString& wpID, double quantity, bool mustReturn)
{
    QVariantMap v = movement(MovementKind::Issue, wpID, quantity);
    v.insert(u"Yggh"_s, u"001"_s);
    v.insert(u"Ygxm"_s, u"张三"_s);
    v.insert(u"xygh"_s, mustReturn);
    // The zero date placeholder is accepted and stored as empty, as returnByDateMustBeADate shows.
    v.insert(u"ghrq"_s, u"0000-00-00"_s);
    const SaveResult r = saveMovement(*m_db, MovementKind::Issue, {}, v);
    // QVERIFY cannot be used in a function returning a value, so a failure is only logged and the
    // caller sees an invalid key.
    if (!r.written())
        qWarning() << r.message;
    return r.key;
}

SaveResult tst_StockMovements::giveBack(const QVariant& lyID, double quantity, const QVariant& key)
{
    // With an empty key this adds a return against issue lyID; with a return's key it edits that
    // return.
    return saveMovement(*m_db, MovementKind::Return, key,
                        {{u"LyID"_s, lyID}, {u"ghsl"_s, QString::number(quantity)}});
}

QVariant tst_StockMovements::outstanding(const QVariant& lyID)
{
    // xghsl on the issue row is the quantity still to be returned.
    return m_db->scalar(u"select xghsl from wp_lymx where lyID=:id"_s, {{u"id"_s, lyID}})
        .value_or(QVariant());
}

void tst_StockMovements::stockArithmetic_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("item");
    QTest::addColumn<double>("afterAdd");  // add 5
    QTest::addColumn<double>("afterEdit"); // then change to 3
    // From A's 10, purchasing 5 gives 15 and changing it to 3 gives 13; issuing 5 gives 5 and
    // changing it to 3 gives 7. N stays at 7 either way.
    QTest::newRow("purchase") << int(MovementKind::Purchase) << u"A"_s << 15.0 << 13.0;
    QTest::newRow("issue") << int(MovementKind::Issue) << u"A"_s << 5.0 << 7.0;
    // This row's expected values are not used: stockArithmetic handles it separately.
    QTest::newRow("issue below zero") << int(MovementKind::Issue) << u"A"_s << 5.0 << 7.0;
    QTest::newRow("not counted") << int(MovementKind::Purchase) << u"N"_s << 7.0 << 7.0;
}

void tst_StockMovements::stockArithmetic()
{
    QFETCH(int, kind);
    QFETCH(QString, item);
    QFETCH(double, afterAdd);
    QFETCH(double, afterEdit);
    const auto k = MovementKind(kind);
    // Issuing 14 from A's 10 leaves 10 − 14 = −4.
    if (QTest::currentDataTag() == u"issue below zero"_s) {
        // Nothing checks that the store holds enough.
        const SaveResult r = saveMovement(*m_db, k, {}, movement(k, item, 14));
        QVERIFY2(r.written(), qPrintable(r.message));
        QCOMPARE(stock(item), -4.0);
        return;
    }
    SaveResult r = saveMovement(*m_db, k, {}, movement(k, item, 5));
    QVERIFY2(r.written(), qPrintable(r.message));
    QCOMPARE(stock(item), afterAdd);
    // The amount follows price × quantity whatever was typed.
    QVariantMap row;
    // A price of 2 × quantity 5 gives 10.
    QVERIFY(RecordWriter::read(*m_db, movementTable(k), r.key, &row));
    QCOMPARE(row.value(u"wpje"_s).toDouble(), 10.0);

    // Editing applies only the difference from the stored quantity, so 5 → 3 moves the stock by 2.
    r = saveMovement(*m_db, k, r.key, movement(k, item, 3));
    QVERIFY2(r.written(), qPrintable(r.message));
    QCOMPARE(stock(item), afterEdit);
    // Saving it again unchanged changes nothing; deleting it undoes it.
    QVERIFY(saveMovement(*m_db, k, r.key, movement(k, item, 3)).written());
    QCOMPARE(stock(item), afterEdit);
    QVERIFY(deleteMovement(*m_db, k, r.key));
    // Deleting restores the starting stock: 10 for A, while N was never adjusted and stays at 7.
    QCOMPARE(stock(item), item == u"N"_s ? 7.0 : 10.0);
    // The goods item's own amount is left as the catalogue saved it.
    QCOMPARE(
        m_db->scalar(u"select wpje from wp_wpzl where wpID=:w"_s, {{u"w"_s, item}})->toDouble(),
        item == u"N"_s ? 17.5 : 25.0);
}

void tst_StockMovements::changingTheGoodsItemMovesTheQuantity()
{
    // A purchase of 5 moved from A to B takes 5 off A (15 → 10) and puts 4 on B (20 → 24).
    SaveResult r = saveMovement(*m_db, MovementKind::Purchase, {},
                                movement(MovementKind::Purchase, u"A"_s, 5));
    QVERIFY(r.written());
    QCOMPARE(stock(u"A"_s), 15.0);
    r = saveMovement(*m_db, MovementKind::Purchase, r.key,
                     movement(MovementKind::Purchase, u"B"_s, 4));
    QVERIFY2(r.written(), qPrintable(r.message));
    QCOMPARE(stock(u"A"_s), 10.0);
    QCOMPARE(stock(u"B"_s), 24.0);

    // An issue moved from a counted item to an uncounted one gives the counted one its stock
    // back and leaves the other alone.
    QVariant ly = issue(u"B"_s, 4, false);
    QCOMPARE(stock(u"B"_s), 20.0);
    // Issuing 4 of B takes it from 20 to 16 and the change gives it back to 24. N is not counted,
    // so it stays at 7.
    r = saveMovement(*m_db, MovementKind::Issue, ly, movement(MovementKind::Issue, u"N"_s, 4));
    QVERIFY2(r.written(), qPrintable(r.message));
    QCOMPARE(stock(u"B"_s), 24.0);
    QCOMPARE(stock(u"N"_s), 7.0);
}

void tst_StockMovements::movementOfAMissingGoodsItemIsSavedWithoutStock()
{
    // No goods item at all is refused.
    SaveResult r = saveMovement(*m_db, MovementKind::Purchase, {},
                                movement(MovementKind::Purchase, u" "_s, 5));
    QVERIFY(!r.written());
    QCOMPARE(m_db->scalar(u"select count(*) from wp_cgrk"_s)->toInt(), 0);

    // One deleted since it was chosen: saved, nothing adjusted, and the editor is told so.
    r = saveMovement(*m_db, MovementKind::Purchase, {},
                     movement(MovementKind::Purchase, u"X"_s, 5));
    QCOMPARE(r.state, SaveResult::State::SavedIncomplete);
    QCOMPARE(r.message, goodsGoneMessage(u"X"_s));
    QCOMPARE(m_db->scalar(u"select count(*) from wp_cgrk"_s)->toInt(), 1);

    // A purchase, an issue and a return whose goods item was deleted afterwards can be changed
    // and deleted.
    const SaveResult p = saveMovement(*m_db, MovementKind::Purchase, {},
                                      movement(MovementKind::Purchase, u"B"_s, 5));
    const QVariant ly = issue(u"B"_s, 2);
    const SaveResult back = giveBack(ly, 1);
    QVERIFY(back.written());
    // The item is removed directly with SQL, so its movements still point at it.
    QVERIFY(m_db->exec(u"delete * from wp_wpzl where wpID='B'"_s));
    r = saveMovement(*m_db, MovementKind::Purchase, p.key,
                     movement(MovementKind::Purchase, u"B"_s, 1));
    // Each edit is still stored, as the purchase's new quantity of 1 shows, but reports that no
    // stock was moved.
    QCOMPARE(r.state, SaveResult::State::SavedIncomplete);
    QCOMPARE(m_db->scalar(u"select wpsl from wp_cgrk where wpID='B'"_s)->toDouble(), 1.0);
    QCOMPARE(saveMovement(*m_db, MovementKind::Issue, ly, movement(MovementKind::Issue, u"B"_s, 3))
                 .state,
             SaveResult::State::SavedIncomplete);
    QCOMPARE(giveBack(ly, 2, back.key).state, SaveResult::State::SavedIncomplete);
    // Deleting in this order, return, then issue, then purchase, succeeds without recreating B.
    QVERIFY(deleteMovement(*m_db, MovementKind::Return, back.key));
    QVERIFY(deleteMovement(*m_db, MovementKind::Issue, ly));
    QVERIFY(deleteMovement(*m_db, MovementKind::Purchase, p.key));
    QCOMPARE(m_db->scalar(u"select count(*) from wp_wpzl where wpID='B'"_s)->toInt(), 0);
}

void tst_StockMovements::deletingUndoesTheStockEffect()
{
    // A purchase of 5 onto 10, then 12 issued: the purchase can no longer be taken back.
    const SaveResult p = saveMovement(*m_db, MovementKind::Purchase, {},
                                      movement(MovementKind::Purchase, u"A"_s, 5));
    const QVariant ly = issue(u"A"_s, 12);
    QCOMPARE(stock(u"A"_s), 3.0);
    QString error;
    QVERIFY(!deleteMovement(*m_db, MovementKind::Purchase, p.key, &error));
    // The message names A, its name and 3, the stock at that point; the refused delete changes
    // neither the stock nor the purchase row.
    QCOMPARE(error, stockBelowZeroMessage(u"A"_s, u"物品A"_s, 3));
    QCOMPARE(stock(u"A"_s), 3.0);
    QCOMPARE(m_db->scalar(u"select count(*) from wp_cgrk"_s)->toInt(), 1);

    // A return is taken out of the store and given back to its issue, so the same goods cannot
    // be returned and counted twice.
    const SaveResult back = giveBack(ly, 4);
    QVERIFY(back.written());
    QCOMPARE(stock(u"A"_s), 7.0);
    QCOMPARE(outstanding(ly).toDouble(), 8.0);
    // An issue that still has returns cannot be deleted.
    QVERIFY(!deleteMovement(*m_db, MovementKind::Issue, ly, &error));
    QCOMPARE(error, issueHasReturnsMessage());
    QVERIFY(deleteMovement(*m_db, MovementKind::Return, back.key, &error));
    QCOMPARE(stock(u"A"_s), 3.0);
    QCOMPARE(outstanding(ly).toDouble(), 12.0);

    // The issue puts its goods back; then the purchase can go.
    QVERIFY2(deleteMovement(*m_db, MovementKind::Issue, ly, &error), qPrintable(error));
    QCOMPARE(stock(u"A"_s), 15.0);
    QVERIFY(deleteMovement(*m_db, MovementKind::Purchase, p.key));
    QCOMPARE(stock(u"A"_s), 10.0);
}

void tst_StockMovements::returnsFollowTheOutstandingQuantity()
{
    // Issuing 3 of A leaves 7 in stock, and all 3 are outstanding.
    const QVariant ly = issue(u"A"_s, 3);
    QVERIFY(ly.isValid());
    QCOMPARE(outstanding(ly).toDouble(), 3.0);
    QCOMPARE(stock(u"A"_s), 7.0);

    // Too much is refused and writes nothing.
    SaveResult r = giveBack(ly, 4);
    // 4 is more than the 3 outstanding.
    QVERIFY(!r.written());
    QCOMPARE(r.message, returnExceedsMessage());

    const SaveResult first = giveBack(ly, 2);
    QVERIFY2(first.written(), qPrintable(first.message));
    QCOMPARE(outstanding(ly).toDouble(), 1.0);
    QCOMPARE(stock(u"A"_s), 9.0);
    QVariantMap row;
    // The return row copies its issue's employee and item, and its amount follows price 2 ×
    // quantity 2 = 4.
    QVERIFY(RecordWriter::read(*m_db, u"wp_ghmx"_s, first.key, &row));
    QCOMPARE(row.value(u"xghsl"_s).toDouble(), 3.0); // what was outstanding before it
    QCOMPARE(row.value(u"Yggh"_s).toString(), u"001"_s);
    QCOMPARE(row.value(u"wpID"_s).toString(), u"A"_s);
    QCOMPARE(row.value(u"wpje"_s).toDouble(), 4.0);

    const SaveResult second = giveBack(ly, 1);
    QVERIFY(second.written());
    QCOMPARE(outstanding(ly).toDouble(), 0.0);
    QCOMPARE(stock(u"A"_s), 10.0);

    // Changing the earlier return counts the later one: 2 + 1 of 3, so 2 can become 1 but not 3.
    QVERIFY(!giveBack(ly, 3, first.key).written());
    QVERIFY(giveBack(ly, 1, first.key).written());
    QCOMPARE(outstanding(ly).toDouble(), 1.0);
    QCOMPARE(stock(u"A"_s), 9.0);

    // Changing the issued quantity keeps the returns counted; deleting a return gives its
    // quantity back to the issue.
    QVariantMap changed = movement(MovementKind::Issue, u"A"_s, 5);
    // The return flag is set again alongside the new quantity so the issue is still one that must
    // be returned.
    changed.insert(u"xygh"_s, true);
    // The returns of 1 and 1 are kept against the new 5, leaving 5 − 2 = 3 outstanding; deleting
    // one of them gives its 1 back, making 4.
    QVERIFY(saveMovement(*m_db, MovementKind::Issue, ly, changed).written());
    QCOMPARE(outstanding(ly).toDouble(), 3.0);
    QVERIFY(deleteMovement(*m_db, MovementKind::Return, second.key));
    QCOMPARE(outstanding(ly).toDouble(), 4.0);

    // An issue that need not be returned has nothing outstanding; a return of a missing issue
    // is refused.
    QCOMPARE(outstanding(issue(u"A"_s, 2, false)).toDouble(), 0.0);
    // 999 is not the key of any issue, so no issue can be found for it.
    r = giveBack(999, 1);
    QVERIFY(!r.written());
    QCOMPARE(r.message, missingIssueMessage());
}

void tst_StockMovements::returnByDateMustBeADate()
{
    const struct
    {
        QString text;
        bool accepted;
        QVariant stored;
    } cases[] = {
        {u"0000-00-00"_s, true, QVariant()},
        {u""_s, true, QVariant()},
        {u"2024-02-29"_s, true, u"2024-02-29"_s},
        {u"2023-02-29"_s, false, {}},
        {u"2024-13-01"_s, false, {}},
        {u"20240101"_s, false, {}},
    };
    for (const auto& c : cases) {
        QVariantMap v = movement(MovementKind::Issue, u"A"_s, 1);
        v.insert(u"xygh"_s, true);
        v.insert(u"ghrq"_s, c.text);
        const SaveResult r = saveMovement(*m_db, MovementKind::Issue, {}, v);
        QCOMPARE(r.written(), c.accepted);
        if (!c.accepted) {
            QCOMPARE(r.message, badReturnByDateMessage());
            continue;
        }
        QVariantMap row;
        QVERIFY(RecordWriter::read(*m_db, u"wp_lymx"_s, r.key, &row));
        QCOMPARE(row.value(u"ghrq"_s).toString(), c.stored.toString());
    }
    // Only the three accepted issues of 1 each move stock: 10 − 3 = 7.
    QCOMPARE(stock(u"A"_s), 7.0);
}

void tst_StockMovements::concurrentWritersKeepEveryAdjustment()
{
    const DatabaseLocation where = m_db->location();
    constexpr int PerWriter = 40;
    // Each thread opens its own connection to the same file under its own name and records only
    // its first failure in its own string, which is read after both threads have joined.
    auto writer = [&where](int n, MovementKind kind, QString* failure) {
        Database db(u"writer%1"_s.arg(n));
        QString error;
        if (!db.open(where, &error)) {
            *failure = error;
            return;
        }
        for (int i = 0; i < PerWriter; ++i) {
            // Each save adds 1 to A, so a lost update between the two writers would leave less
            // than 10 + 2 × 40 = 90.
            const SaveResult r = saveMovement(
                db, kind, {},
                {{u"wpID"_s, u"A"_s}, {movementQuantityColumn(kind), u"1"_s}, {u"Jskc"_s, true}});
            if (!r.written()) {
                *failure = r.message;
                return;
            }
        }
    };
    QString failure1;
    QString failure2;
    // The lambda holds `where` by reference, which stays valid because both threads are joined
    // before this function returns.
    std::thread a(writer, 1, MovementKind::Purchase, &failure1);
    std::thread b(writer, 2, MovementKind::Purchase, &failure2);
    a.join();
    b.join();
    QVERIFY2(failure1.isEmpty(), qPrintable(failure1));
    QVERIFY2(failure2.isEmpty(), qPrintable(failure2));
    QCOMPARE(stock(u"A"_s), 10.0 + 2 * PerWriter);
}

void tst_StockMovements::goodsNumbersAreUniqueWhenAdding()
{
    // The number is trimmed before the check, so " A " collides with the existing A.
    SaveResult r = saveGoodsItem(*m_db, {}, {{u"wpID"_s, u" A "_s}, {u"wpmc"_s, u"x"_s}});
    QVERIFY(!r.written());
    QCOMPARE(r.message, goodsNumberTakenMessage());

    // The number and name are trimmed, and the typed amount of 99 is replaced by 2.5 × 4 = 10.
    r = saveGoodsItem(*m_db, {},
                      {{u"wpID"_s, u" C "_s},
                       {u"wpmc"_s, u" 笔 "_s},
                       {u"wpdj"_s, u"2.5"_s},
                       {u"wpsl"_s, u"4"_s},
                       {u"wpje"_s, u"99"_s}});
    QVERIFY2(r.written(), qPrintable(r.message));
    QVariantMap row;
    QVERIFY(RecordWriter::read(*m_db, u"wp_wpzl"_s, r.key, &row));
    QCOMPARE(row.value(u"wpID"_s).toString(), u"C"_s);
    QCOMPARE(row.value(u"wpmc"_s).toString(), u"笔"_s);
    QCOMPARE(row.value(u"wpje"_s).toDouble(), 10.0);
    QCOMPARE(amountText(2.5, 4), u"10"_s);
    // The amount text has no trailing zeros and no binary rounding noise: 0.1 × 3 is shown as 0.3.
    QCOMPARE(amountText(0.1, 3), u"0.3"_s);

    // A changed item may take a number in use.
    row.insert(u"wpID"_s, u"A"_s);
    // The uniqueness check applies only when adding, so renumbering an existing item to A is
    // saved.
    QVERIFY(saveGoodsItem(*m_db, r.key, row).written());

    int id = 0;
    QString error;
    // Not finding a type returns false and leaves the error empty, which tells a missing type
    // apart from a failed query.
    QVERIFY(!findGoodsType(*m_db, u"文具"_s, &id, &error));
    QVERIFY(error.isEmpty());
    // The name is trimmed when added, so looking up "文具" finds the same id.
    QVERIFY(addGoodsType(*m_db, u" 文具 "_s, &id));
    int found = 0;
    QVERIFY(findGoodsType(*m_db, u"文具"_s, &found));
    QCOMPARE(found, id);
}

void tst_StockMovements::dictionaryReadsOnlyItsColumn()
{
    QStringList names;
    QString error;
    // The login list is read from column LoginID of xt_Czry, and the new schema is expected to
    // include the sa account.
    QVERIFY2(loadDictionary(*m_db, u"xt_Czry"_s, u"LoginID"_s, &names, &error), qPrintable(error));
    QVERIFY(names.contains(u"sa"_s));
}

// A movement opened in one editor and changed or deleted from another: the first editor's save
// would give back a quantity that is no longer booked, so it writes nothing.
void tst_StockMovements::editedMovementChangedMeanwhileMovesNoStock()
{
    const MovementKind k = MovementKind::Purchase;
    const QString column = movementQuantityColumn(k);
    const SaveResult bought = saveMovement(*m_db, k, {}, movement(k, u"A"_s, 5));
    QVERIFY2(bought.written(), qPrintable(bought.message));
    QVariantMap loaded;
    QVERIFY(RecordWriter::read(*m_db, movementTable(k), bought.key, &loaded));

    // This save uses the snapshot taken when the row was loaded, which still matches the stored 5,
    // so 5 → 8 adds 3 to the stock (15 → 18).
    QVERIFY(saveMovement(*m_db, k, bought.key, movement(k, u"A"_s, 8), loaded).written());
    QCOMPARE(stock(u"A"_s), 18.0);
    // The snapshot still says 5 while the row now holds 8, so nothing is written. The one reported
    // difference is the quantity column at its stored 8, compared without regard to case.
    const SaveResult stale = saveMovement(*m_db, k, bought.key, movement(k, u"A"_s, 3), loaded);
    QCOMPARE(stale.state, SaveResult::State::Changed);
    QCOMPARE(stale.changes.size(), 1);
    QCOMPARE(stale.changes.first().column.toLower(), column.toLower());
    QCOMPARE(stale.changes.first().stored.toDouble(), 8.0);
    QCOMPARE(stock(u"A"_s), 18.0);

    QVERIFY(RecordWriter::read(*m_db, movementTable(k), bought.key, &loaded));
    QVERIFY(deleteMovement(*m_db, k, bought.key));
    // The row is gone, so the save reports Deleted and the stock stays at the 10 the delete left.
    const SaveResult gone = saveMovement(*m_db, k, bought.key, movement(k, u"A"_s, 3), loaded);
    QCOMPARE(gone.state, SaveResult::State::Deleted);
    QCOMPARE(stock(u"A"_s), 10.0);
}

QTEST_GUILESS_MAIN(tst_StockMovements)
#include "tst_StockMovements.moc"
