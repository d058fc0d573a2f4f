/*
 * Tests the insurance helpers. They turn a base and a percentage rate into amount texts, fill an
 * InsuranceAmounts map by recalculation and by ticks, save a record and read it back, and read and
 * save the one-row rate table while detecting values changed since they were read. Amounts travel
 * as texts: recalculateAll and applyTick fill the map, the test copies it into the values passed
 * to saveInsurance, and RecordWriter::read fetches the stored row. Each test function gets its own
 * temporary home and a database with the full schema from init.
 */
#include "TestSupport.h"

#include "core/contracts/Insurance.h"
#include "core/data/RecordWriter.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"

#include <QtTest>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

class tst_Insurance : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void amountTexts_data();
    void amountTexts();
    void recalculation();
    void handTypedAmountLastsUntilTheNextRecalculation();
    void rates();

private:
    static InsuranceRates sampleRates();
    // Held by pointer so init and cleanup can build and drop a fresh pair around every test
    // function.
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
};

void tst_Insurance::init()
{
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"insurance"_s);
    QString error;
    QVERIFY2(m_db->create(test::newDatabase(u"i.db"_s), &error), qPrintable(error));
    QVERIFY2(createDatabaseSchema(*m_db, u"pw"_s, &error), qPrintable(error));
}

void tst_Insurance::cleanup()
{
    // Released in the reverse of init's order, so the database goes before the temporary home it
    // was created in.
    m_db.reset();
    m_home.reset();
}

InsuranceRates tst_Insurance::sampleRates()
{
    // Rates are percentages keyed by rate name, which differ from the amount keys: with a base of
    // 3500, Yanglao_G 20 gives Yanglaobx_G 700 and Gongshang 0.5 gives Gongshangbx 17.5.
    return {{u"Yanglao_G"_s, 20},  {u"Yanglao_S"_s, 8}, {u"Yiliao_G"_s, 10},
            {u"Yiliao_S"_s, 2},    {u"Gjj_G"_s, 12},    {u"Gjj_S"_s, 7},
            {u"Gongshang"_s, 0.5}, {u"Shiye"_s, 1},     {u"Shengyu"_s, 0.8}};
}

void tst_Insurance::amountTexts_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("text");
    // Each amount is base × rate / 100, left unrounded: 3456.78 × 2 / 100 = 69.1356. Texts keep 15
    // significant digits and never use an exponent, even for 1e20 × 100%. A blank or unfinished
    // base such as "-" counts as 0, and a negative base passes through: −100 × 8% = −8.
    QTest::newRow("not rounded to cents") << u"3456.78"_s << 2.0 << u"69.1356"_s;
    QTest::newRow("whole") << u"3500"_s << 20.0 << u"700"_s;
    QTest::newRow("15 digits") << u"1"_s << 100.0 / 3 << u"0.333333333333333"_s;
    QTest::newRow("small, no exponent") << u"0.0012"_s << 1.0 << u"0.000012"_s;
    QTest::newRow("large, no exponent") << u"1e20"_s << 100.0 << u"100000000000000000000"_s;
    QTest::newRow("empty base") << u""_s << 20.0 << u"0"_s;
    QTest::newRow("unfinished base") << u"-"_s << 20.0 << u"0"_s;
    QTest::newRow("negative base") << u"-100"_s << 8.0 << u"-8"_s;
}

void tst_Insurance::amountTexts()
{
    QFETCH(QString, base);
    QFETCH(double, rate);
    QFETCH(QString, text);
    QCOMPARE(insuranceAmountText(base, rate), text);
}

void tst_Insurance::recalculation()
{
    const InsuranceRates r = sampleRates();
    InsuranceAmounts a;
    // Fills every calculated amount from the base whatever the ticks: Gjj_S 7% of 3500 gives 245,
    // Shiye 1% gives 35.
    recalculateAll(a, u"3500"_s, r);
    // Every calculated amount, ticked or not; the medical aid never.
    const InsuranceAmounts expected = {
        {u"Yanglaobx_G"_s, u"700"_s},  {u"Yanglaobx_S"_s, u"280"_s}, {u"Yiliaobx_G"_s, u"350"_s},
        {u"Yiliaobx_S"_s, u"70"_s},    {u"Gjj_G"_s, u"420"_s},       {u"Gjj_S"_s, u"245"_s},
        {u"Gongshangbx"_s, u"17.5"_s}, {u"Shiyebx"_s, u"35"_s},      {u"Shengyubx"_s, u"28"_s}};
    QCOMPARE(a, expected);

    // Each tick: its own amounts from the base; clearing it: "0"; nothing else moves.
    for (const InsuranceKind& k : insuranceKinds()) {
        // Kinds not calculated from the base are skipped here; the Yiliaojiuzhu_F case below shows
        // that ticking one moves no amount.
        if (!k.calculated())
            continue;
        // Built from expected's keys, so every tick starts from a map where each amount is "0".
        InsuranceAmounts zero;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            zero.insert(it.key(), u"0"_s);
        InsuranceAmounts t = zero;
        // Only the ticked kind's own keys take their value from the base; every other key must
        // still read "0".
        applyTick(t, k.flag, true, u"3500"_s, r);
        for (auto it = t.cbegin(); it != t.cend(); ++it)
            QCOMPARE(it.value(), k.amounts.contains(it.key()) ? expected.value(it.key()) : u"0"_s);
        // Unticking puts the kind's amounts back to "0", so the map equals the all-zero start
        // again.
        applyTick(t, k.flag, false, u"3500"_s, r);
        QCOMPARE(t, zero);
    }

    // The medical aid's box leaves every amount as it was, the unemployment amount included.
    InsuranceAmounts typed = expected;
    // 12.34 differs from the 35 the base would give, so any recalculation triggered by the tick
    // would show up in the comparison.
    typed[u"Shiyebx"_s] = u"12.34"_s;
    typed[u"Yiliaojiuzhu"_s] = u"50"_s;
    const InsuranceAmounts before = typed;
    applyTick(typed, u"Yiliaojiuzhu_F"_s, true, u"3500"_s, r);
    applyTick(typed, u"Yiliaojiuzhu_F"_s, false, u"3500"_s, r);
    QCOMPARE(typed, before);
}

void tst_Insurance::handTypedAmountLastsUntilTheNextRecalculation()
{
    const InsuranceRates r = sampleRates();
    InsuranceAmounts a;
    recalculateAll(a, u"3500"_s, r);
    applyTick(a, u"Yanglaobx_F"_s, true, u"3500"_s, r);
    // Made after the tick, so it overrides the proposed 700 without a recalculation undoing it.
    a[u"Yanglaobx_G"_s] = u"654.32"_s; // typed over the proposal
    a[u"Yiliaojiuzhu"_s] = u"50"_s;

    // Stands for a filled-in form: Yggh identifies the employee, Jfjs is the base text and the _F
    // entries are the ticks; the amounts are copied in below.
    QVariantMap values = {{u"Yggh"_s, u"001"_s},
                          {u"Jfjs"_s, u"3500"_s},
                          {u"Yanglaobx_F"_s, true},
                          {u"Yiliaojiuzhu_F"_s, true}};
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        values.insert(it.key(), it.value());
    // The empty key saves a new record; saved.key is used afterwards both to read the row back and
    // to update the same row.
    const SaveResult saved = saveInsurance(*m_db, {}, values);
    QVERIFY2(saved.written(), qPrintable(saved.message));
    QVariantMap row;
    QVERIFY(RecordWriter::read(*m_db, u"rs_Bxxx"_s, saved.key, &row));
    QCOMPARE(row.value(u"Yanglaobx_G"_s).toDouble(), 654.32);
    // The ticked kind's other amount keeps its proposal, 8% of 3500 = 280.
    QCOMPARE(row.value(u"Yanglaobx_S"_s).toDouble(), 280.0);
    QCOMPARE(row.value(u"Yiliaojiuzhu"_s).toDouble(), 50.0);
    // Unticked kinds are stored as 0, whatever the base proposed for them.
    for (const QString& c : {u"Yiliaobx_G"_s, u"Gjj_S"_s, u"Shiyebx"_s, u"Gongshangbx"_s})
        QCOMPARE(row.value(c).toDouble(), 0.0);
    QCOMPARE(row.value(u"Yanglaobx_F"_s).toBool(), true);
    QCOMPARE(row.value(u"Yiliaobx_F"_s).toBool(), false);

    // The next recalculation replaces the typed amount; the medical aid stays as typed.
    recalculateAll(a, u"3600"_s, r);
    QCOMPARE(a.value(u"Yanglaobx_G"_s), u"720"_s);
    QCOMPARE(a.value(u"Yiliaojiuzhu"_s), u"50"_s);

    // Without the medical-aid tick its typed amount is stored as 0; a blank base as 0.
    values[u"Yiliaojiuzhu_F"_s] = false;
    values[u"Jfjs"_s] = u""_s;
    // Passing the saved key updates the existing row instead of adding one.
    QVERIFY(saveInsurance(*m_db, saved.key, values).written());
    QVERIFY(RecordWriter::read(*m_db, u"rs_Bxxx"_s, saved.key, &row));
    QCOMPARE(row.value(u"Yiliaojiuzhu"_s).toDouble(), 0.0);
    QCOMPARE(row.value(u"Jfjs"_s).toDouble(), 0.0);
}

void tst_Insurance::rates()
{
    // With the table emptied, reading must still succeed and give all nine rate names, each at 0.
    QVERIFY(m_db->exec(u"delete from dm_Bxxs"_s));
    InsuranceRates r;
    QVERIFY(readInsuranceRates(*m_db, &r));
    QCOMPARE(r.size(), 9);
    QCOMPARE(r.value(u"Shiye"_s), 0.0);

    // An empty table gets its single row; a second save changes that row.
    QMap<QString, QString> texts = {
        {u"Yanglao_G"_s, u"20"_s}, {u"Yanglao_S"_s, u" 8 "_s}, {u"Shiye"_s, u""_s}};
    QVERIFY(saveInsuranceRates(*m_db, texts, {}).written());
    texts[u"Shiye"_s] = u"0.5"_s;
    QVERIFY(saveInsuranceRates(*m_db, texts, {}).written());
    // One row after two saves shows the second save changed the row instead of inserting another.
    QCOMPARE(m_db->scalar(u"select count(*) from dm_Bxxs"_s)->toInt(), 1);
    QVERIFY(readInsuranceRates(*m_db, &r));
    QCOMPARE(r.value(u"Yanglao_S"_s), 8.0);
    QCOMPARE(r.value(u"Shiye"_s), 0.5);
    QCOMPARE(r.value(u"Gjj_G"_s), 0.0);

    // A text that is no number is refused by its field's name and changes nothing.
    texts[u"Gjj_S"_s] = u"12%"_s;
    // "12%" is not a number, so the save is refused with a message built from the field's label,
    // and the stored Gjj_S stays 0.
    const SaveResult bad = saveInsuranceRates(*m_db, texts, {});
    QVERIFY(!bad.written());
    QCOMPARE(bad.message, u"“公积金个人支付比例”必须是数字！"_s);
    QVERIFY(readInsuranceRates(*m_db, &r));
    QCOMPARE(r.value(u"Gjj_S"_s), 0.0);

    // Rates another administrator changed since the dialog read them are not written over: the
    // result names the rate that differs; saving again over what is stored now goes through.
    texts[u"Gjj_S"_s] = u"7"_s;
    // Holds what the dialog showed, with Shiye at 0.5, before the direct update sets the stored
    // value to 1.5.
    const InsuranceRates shown = r;
    QVERIFY(m_db->exec(u"update dm_Bxxs set Shiye = 1.5"_s));
    // Compared against the shown rates, the save reports Changed, with one entry naming Shiye
    // (stored 1.5, loaded 0.5), and writes nothing: Gjj_S is still 0.
    const SaveResult stale = saveInsuranceRates(*m_db, texts, shown);
    QCOMPARE(stale.state, SaveResult::State::Changed);
    QCOMPARE(stale.changes.size(), 1);
    QCOMPARE(stale.changes.first().column, u"Shiye"_s);
    QCOMPARE(stale.changes.first().stored.toDouble(), 1.5);
    QCOMPARE(stale.changes.first().loaded.toDouble(), 0.5);
    QVERIFY(readInsuranceRates(*m_db, &r));
    QCOMPARE(r.value(u"Gjj_S"_s), 0.0);
    InsuranceRates now;
    // Rebuilt from the values stored now, so the retry compares against the current row. It then
    // writes all of texts, which sets Gjj_S to 7 and puts Shiye back to 0.5.
    for (auto it = stale.stored.cbegin(); it != stale.stored.cend(); ++it)
        now.insert(it.key(), it.value().toDouble());
    QVERIFY(saveInsuranceRates(*m_db, texts, now).written());
    QVERIFY(readInsuranceRates(*m_db, &r));
    QCOMPARE(r.value(u"Gjj_S"_s), 7.0);
    QCOMPARE(r.value(u"Shiye"_s), 0.5);
}

QTEST_GUILESS_MAIN(tst_Insurance)
#include "tst_Insurance.moc"
