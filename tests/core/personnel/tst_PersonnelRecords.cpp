/*
 * Tests the personnel record rules, both the pure functions and the save calls. signedAmount sets
 * an amount's sign from its kind, parseAmount reads typed amounts, and assessmentMonth derives a
 * month from a date. saveAssessment, saveRewardPunishment and saveRewardItem store rows, and the
 * save tests read them back through scalar, so each checks both the SaveResult and the table
 * contents. Every test gets a fresh home and a database with the full schema from init, and
 * cleanup releases them in the reverse order.
 */
#include "TestSupport.h"

#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"
#include "core/personnel/PersonnelRecords.h"

#include <QtTest>

#include <cmath>
#include <memory>

using namespace hrm;
using namespace hrm::personnel;
using namespace Qt::Literals::StringLiterals;

class tst_PersonnelRecords : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void amountFollowsTheKind_data();
    void amountFollowsTheKind();
    void amountIsReadAsANumber_data();
    void amountIsReadAsANumber();
    void assessmentMonthFromItsDate_data();
    void assessmentMonthFromItsDate();
    void assessmentNeedsItsDateAndKeepsTheMonthInStep();
    void rewardsAndItemsAreStoredSigned();

private:
    QVariant scalar(const QString& sql);

    // Made fresh by init for every test and released by cleanup after m_db, so no test sees
    // another's rows.
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
};

void tst_PersonnelRecords::init()
{
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"personnel-records"_s);
    QString error;
    // A failed QVERIFY2 in init stops the current test with the error text before its body runs.
    QVERIFY2(m_db->create(test::newDatabase(u"p.db"_s), &error), qPrintable(error));
    QVERIFY2(createDatabaseSchema(*m_db, u"pw"_s, &error), qPrintable(error));
}

void tst_PersonnelRecords::cleanup()
{
    m_db.reset();
    m_home.reset();
}

// Gives an invalid QVariant when the query returns nothing or fails. The error is only logged, so
// the caller's comparison is what reports the mismatch.
QVariant tst_PersonnelRecords::scalar(const QString& sql)
{
    QString error;
    const std::optional<QVariant> v = m_db->scalar(sql, {}, &error);
    if (!error.isEmpty())
        qWarning() << error;
    return v.value_or(QVariant());
}

// Penalties are stored negative and rewards positive whatever sign was typed: penalty 200 becomes
// -200, reward -200 becomes 200. The kind is matched after trimming, so ' 惩罚 ' counts as a
// penalty. Any other kind, an empty one included, keeps the typed sign.
void tst_PersonnelRecords::amountFollowsTheKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("stored");
    QTest::newRow("penalty typed positive") << u"惩罚"_s << 200.0 << -200.0;
    QTest::newRow("penalty typed negative") << u"惩罚"_s << -200.0 << -200.0;
    QTest::newRow("reward typed negative") << u"奖励"_s << -200.0 << 200.0;
    QTest::newRow("reward typed positive") << u"奖励"_s << 12.5 << 12.5;
    QTest::newRow("kind with blanks") << u" 惩罚 "_s << 5.0 << -5.0;
    QTest::newRow("other kind as entered") << u"补贴"_s << -200.0 << -200.0;
    QTest::newRow("empty kind as entered") << QString() << 30.0 << 30.0;
}

void tst_PersonnelRecords::amountFollowsTheKind()
{
    QFETCH(QString, kind);
    QFETCH(double, typed);
    QFETCH(double, stored);
    QCOMPARE(signedAmount(kind, typed), stored);
    // A penalty of nothing is 0, not -0, which a list would show as "-0".
    QVERIFY(!std::signbit(signedAmount(PenaltyKind, 0)));
}

// A blank or null input counts as nothing: true with 0. Text is trimmed and rounded to two
// decimals, so 12.345 reads as 12.35. Words, a comma as decimal point, a lone sign and non-finite
// values return false.
void tst_PersonnelRecords::amountIsReadAsANumber_data()
{
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("amount");
    QTest::newRow("blank is nothing") << QVariant(u"  "_s) << true << 0.0;
    QTest::newRow("null is nothing") << QVariant() << true << 0.0;
    QTest::newRow("text with blanks") << QVariant(u" 12.5 "_s) << true << 12.5;
    QTest::newRow("rounded to the fen") << QVariant(u"12.345"_s) << true << 12.35;
    QTest::newRow("negative") << QVariant(u"-0.5"_s) << true << -0.5;
    QTest::newRow("number value") << QVariant(300.0) << true << 300.0;
    QTest::newRow("words") << QVariant(u"两百"_s) << false << 0.0;
    QTest::newRow("comma decimals") << QVariant(u"1,5"_s) << false << 0.0;
    QTest::newRow("sign alone") << QVariant(u"-"_s) << false << 0.0;
    QTest::newRow("not finite") << QVariant(u"inf"_s) << false << 0.0;
}

void tst_PersonnelRecords::amountIsReadAsANumber()
{
    QFETCH(QVariant, typed);
    QFETCH(bool, ok);
    QFETCH(double, amount);
    // Starts at -1, so a call that returned true without writing an amount shows as a mismatch.
    double read = -1;
    QCOMPARE(parseAmount(typed, &read), ok);
    if (ok)
        QCOMPARE(read, amount);
}

// Gives yyyy-MM from a date or ISO text, so 2024-03-15 gives 2024-03. It gives an empty string for
// empty text, an impossible day such as 2024-02-30, and the all-zero date.
void tst_PersonnelRecords::assessmentMonthFromItsDate_data()
{
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QString>("month");
    QTest::newRow("text") << QVariant(u"2024-03-15"_s) << u"2024-03"_s;
    QTest::newRow("date") << QVariant(QDate(2023, 12, 1)) << u"2023-12"_s;
    QTest::newRow("empty") << QVariant(QString()) << QString();
    QTest::newRow("no such day") << QVariant(u"2024-02-30"_s) << QString();
    QTest::newRow("empty date edit") << QVariant(u"0000-00-00"_s) << QString();
}

void tst_PersonnelRecords::assessmentMonthFromItsDate()
{
    QFETCH(QVariant, date);
    QFETCH(QString, month);
    QCOMPARE(assessmentMonth(date), month);
}

void tst_PersonnelRecords::assessmentNeedsItsDateAndKeepsTheMonthInStep()
{
    QVariantMap values{{u"Yggh"_s, u"001"_s}, {u"Khxm"_s, u"年度考核"_s}, {u"Khrq"_s, QString()}};
    // A blank Khrq makes the save fail with AssessmentDateMessage and write no row, as the count
    // of 0 confirms.
    SaveResult r = saveAssessment(*m_db, {}, values);
    QCOMPARE(r.state, SaveResult::State::Failed);
    QCOMPARE(r.message, AssessmentDateMessage);
    QCOMPARE(scalar(u"select count(*) from rs_Khxx"_s).toInt(), 0);

    values[u"Khrq"_s] = u"2024-03-15"_s;
    r = saveAssessment(*m_db, {}, values);
    QVERIFY2(r.state == SaveResult::State::Saved, qPrintable(r.message));
    QCOMPARE(scalar(u"select Ssyf from rs_Khxx"_s).toString(), u"2024-03"_s);

    // A changed date moves the assessment to its month.
    values[u"Khrq"_s] = u"2025-01-31"_s;
    // Passing r.key edits the saved row instead of adding one, which the count of 1 below checks.
    r = saveAssessment(*m_db, r.key, values);
    QVERIFY2(r.written(), qPrintable(r.message));
    QCOMPARE(scalar(u"select count(*) from rs_Khxx"_s).toInt(), 1);
    QCOMPARE(scalar(u"select Ssyf from rs_Khxx"_s).toString(), u"2025-01"_s);
}

void tst_PersonnelRecords::rewardsAndItemsAreStoredSigned()
{
    const QVariantMap penalty{{u"Yggh"_s, u"001"_s},
                              {u"Jcxm"_s, u"迟到"_s},
                              {u"Jclx"_s, u" 惩罚 "_s},
                              {u"Jcje"_s, u"200"_s}};
    // The kind is stored trimmed and the amount signed by it: ' 惩罚 ' with 200 is stored as 惩罚 with
    // -200.
    SaveResult r = saveRewardPunishment(*m_db, {}, penalty);
    QVERIFY2(r.written(), qPrintable(r.message));
    QCOMPARE(scalar(u"select Jcje from rs_Jcxx"_s).toDouble(), -200.0);
    QCOMPARE(scalar(u"select Jclx from rs_Jcxx"_s).toString(), u"惩罚"_s);

    // The same row turned into a reward is stored positive.
    QVariantMap reward = penalty;
    reward[u"Jclx"_s] = u"奖励"_s;
    reward[u"Jcje"_s] = u"-200"_s;
    // Saving again under r.key with the reward kind and -200 turns the same row into +200.
    r = saveRewardPunishment(*m_db, r.key, reward);
    QVERIFY(r.written());
    QCOMPARE(scalar(u"select Jcje from rs_Jcxx"_s).toDouble(), 200.0);

    // Text that is not a number is refused and nothing changes.
    reward[u"Jcje"_s] = u"两百"_s;
    // A new row with an unreadable amount fails with AmountMessage, and the count stays at the one
    // row saved above.
    r = saveRewardPunishment(*m_db, {}, reward);
    QCOMPARE(r.state, SaveResult::State::Failed);
    QCOMPARE(r.message, AmountMessage);
    QCOMPARE(scalar(u"select count(*) from rs_Jcxx"_s).toInt(), 1);

    // Counted first, so the checks below need not know how many items a new schema already holds.
    const int items = scalar(u"select count(*) from dm_Jcxm"_s).toInt();
    r = saveRewardItem(
        *m_db, {}, {{u"Jcxm"_s, u"违规操作"_s}, {u"Jclx"_s, u"惩罚"_s}, {u"Jcje"_s, u"50.00"_s}});
    QVERIFY2(r.written(), qPrintable(r.message));
    QCOMPARE(scalar(u"select Jcje from dm_Jcxm where Jcxm='违规操作'"_s).toDouble(), -50.0);
    // An amount of '?' is refused, so only the item saved before it is added: items + 1.
    r = saveRewardItem(*m_db, {},
                       {{u"Jcxm"_s, u"x"_s}, {u"Jclx"_s, u"奖励"_s}, {u"Jcje"_s, u"?"_s}});
    QCOMPARE(r.state, SaveResult::State::Failed);
    QCOMPARE(scalar(u"select count(*) from dm_Jcxm"_s).toInt(), items + 1);
}

QTEST_GUILESS_MAIN(tst_PersonnelRecords)
#include "tst_PersonnelRecords.moc"
