/*
 * Tests the employee-number rule stored in rs_AutoID. Covered are number forming, reading and
 * saving the rule, checking dialog input, and taking numbers. takeEmployeeNumber advances the
 * stored sequence in a transaction of its own, so a number stays taken even when the save that
 * follows fails, and it refuses to run inside a caller's transaction. The last test starts three
 * copies of this binary in child mode to show that processes taking numbers at once never get the
 * same one. init gives every test a fresh database with the schema.
 */
#include "TestSupport.h"

#include "core/archive/EmployeeNumber.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

// When this is the first argument, main runs takeNumbersChild with the database file, the count
// and the go-file path.
const char* const childOption = "--take-numbers";

// The child's side of the concurrency test: waits for the start signal (a file), then takes
// `count` numbers from the database file and prints them one a line.
int takeNumbersChild(const QStringList& args)
{
    // Exit codes: 2 for wrong arguments, 1 for a database failure, and 3 when the go file never
    // appears within 60 s.
    if (args.size() != 3)
        return 2;
    const QString dbFile = args.at(0);
    const int count = args.at(1).toInt();
    const QString goFile = args.at(2);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Database db(u"child"_s);
    QString error;
    if (!db.open(DatabaseLocation(dbFile), &error)) {
        err << error << Qt::endl;
        return 1;
    }
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(goFile)) {
        if (waited.elapsed() > 60000)
            return 3;
        QThread::msleep(2);
    }
    for (int i = 0; i < count; ++i) {
        QString number;
        if (!takeEmployeeNumber(db, &number, &error)) {
            err << error << Qt::endl;
            return 1;
        }
        // Numbers are printed in the order this process took them, which the parent uses to check
        // that they grow.
        out << number << '\n';
    }
    out.flush();
    return 0;
}

} // namespace

class tst_EmployeeNumber : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void forming_data();
    void forming();
    void prefixRuleGivesConsecutiveNumbers();
    void numberStaysTakenWhateverTheSave();
    void dialogChecks_data();
    void dialogChecks();
    void manualRuleEmptiesTheColumns();
    void tableWithoutRow();
    void concurrentProgramsNeverShareANumber();

private:
    // Reads the current rule from rs_AutoID, logging a failure and returning a default-constructed
    // rule in that case.
    TAutoIDRule rule();

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
};

void tst_EmployeeNumber::init()
{
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"numbers"_s);
    QString error;
    QVERIFY2(m_db->create(test::newDatabase(u"n.db"_s), &error), qPrintable(error));
    QVERIFY2(createDatabaseSchema(*m_db, u"pw"_s, &error), qPrintable(error));
}

void tst_EmployeeNumber::cleanup()
{
    m_db.reset();
    m_home.reset();
}

TAutoIDRule tst_EmployeeNumber::rule()
{
    TAutoIDRule r;
    QString error;
    if (!readNumberRule(*m_db, &r, &error))
        qWarning("%s", qPrintable(error));
    return r;
}

void tst_EmployeeNumber::forming_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<qint64>("sequence");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("number");
    // The sequence is zero-padded to the length and the prefix goes in front: length 4, sequence
    // 7, prefix "A" gives "A0007". A longer sequence is never cut, and length 0 means no padding.
    QTest::newRow("padded with prefix") << 4 << qint64(7) << u"A"_s << u"A0007"_s;
    QTest::newRow("longer kept whole") << 2 << qint64(123) << QString() << u"123"_s;
    QTest::newRow("exactly the length") << 2 << qint64(100) << QString() << u"100"_s;
    QTest::newRow("length zero") << 0 << qint64(5) << QString() << u"5"_s;
    QTest::newRow("sequence zero") << 3 << qint64(0) << u"工"_s << u"工000"_s;
}

void tst_EmployeeNumber::forming()
{
    QFETCH(int, length);
    QFETCH(qint64, sequence);
    QFETCH(QString, prefix);
    QFETCH(QString, number);
    QCOMPARE(formEmployeeNumber(length, sequence, prefix), number);
}

void tst_EmployeeNumber::prefixRuleGivesConsecutiveNumbers()
{
    QString error;
    // Input is trimmed, so " 3 " becomes length 3 and " A " becomes prefix "A".
    QVERIFY2(saveNumberRule(*m_db, {2, u" 3 "_s, u"1"_s, u" A "_s}, &error), qPrintable(error));
    const TAutoIDRule r = rule();
    QCOMPARE(r.id, 2);
    QCOMPARE(r.bhLen, 3);
    QCOMPARE(r.bhQz, u"A"_s);
    QVERIFY(r.automatic());

    QStringList taken;
    for (int i = 0; i < 3; ++i) {
        QString number;
        QVERIFY2(takeEmployeeNumber(*m_db, &number, &error), qPrintable(error));
        taken << number;
    }
    QCOMPARE(taken, (QStringList{u"A001"_s, u"A002"_s, u"A003"_s}));
    // After A001..A003, bhXh holds 4, the sequence the next take will use.
    QCOMPARE(rule().bhXh, 4);

    // The dialog's start value is the next number, backwards too.
    QVERIFY(saveNumberRule(*m_db, {1, u"2"_s, u"100"_s, QString()}));
    QString number;
    QVERIFY(takeEmployeeNumber(*m_db, &number));
    QCOMPARE(number, u"100"_s);
    QCOMPARE(rule().bhQz, QString());
}

void tst_EmployeeNumber::numberStaysTakenWhateverTheSave()
{
    QVERIFY(saveNumberRule(*m_db, {1, u"4"_s, u"7"_s, QString()}));
    QString number;
    QVERIFY(takeEmployeeNumber(*m_db, &number));
    // Length 4, start 7 gives "0007", after which bhXh is 8.
    QCOMPARE(number, u"0007"_s);
    {
        // A save that fails and rolls back does not give the number back.
        Transaction save(*m_db);
        // Rolling back the failed insert leaves bhXh at 8, because the take committed separately.
        QVERIFY(!m_db->exec(u"insert into rs_Ygxx (NoSuchColumn) values (1)"_s));
    }
    QCOMPARE(rule().bhXh, 8);

    // Inside a caller's transaction a rollback would hand the number out twice.
    Transaction outer(*m_db);
    QString error;
    // With an outer transaction open, take fails with an error, and committing the outer
    // transaction leaves the sequence untouched.
    QVERIFY(!takeEmployeeNumber(*m_db, &number, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(outer.commit());
    QCOMPARE(rule().bhXh, 8);
}

void tst_EmployeeNumber::dialogChecks_data()
{
    QTest::addColumn<int>("ruleId");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    // The enum values are stored as ints to fit the data columns.
    const auto None = int(NumberRuleField::None);
    const auto Length = int(NumberRuleField::Length);
    const auto Start = int(NumberRuleField::Start);
    const auto Prefix = int(NumberRuleField::Prefix);
    const QString lengthMsg = u"请正确输入自动编号【顺序号长度】。"_s;
    const QString startMsg = u"请正确输入自动编号【顺序号起始值】。"_s;
    const QString prefixMsg = u"请正确输入自动编号【固定前缀】。"_s;
    // The expected field is the first wrong input in the order length, start, prefix. Rule 0 needs
    // nothing, rule 1 ignores the prefix, and rule 2 with all fields empty reports the length.
    // Length 31 and a start too large for qint64 are refused.
    QTest::newRow("manual, all empty") << 0 << ""
                                       << ""
                                       << "" << None << "";
    QTest::newRow("sequence, no length") << 1 << ""
                                         << ""
                                         << "" << Length << lengthMsg;
    QTest::newRow("sequence, blank length") << 1 << "  "
                                            << "1"
                                            << "" << Length << lengthMsg;
    QTest::newRow("sequence, no start") << 1 << "4"
                                        << ""
                                        << "" << Start << startMsg;
    QTest::newRow("sequence, prefix ignored") << 1 << "4"
                                              << "1"
                                              << "" << None << "";
    QTest::newRow("prefix rule, length first") << 2 << ""
                                               << ""
                                               << "" << Length << lengthMsg;
    QTest::newRow("prefix rule, no prefix") << 2 << "4"
                                            << "1"
                                            << " " << Prefix << prefixMsg;
    QTest::newRow("prefix rule, complete") << 2 << "4"
                                           << "1"
                                           << "A" << None << "";
    QTest::newRow("absurd length") << 1 << "31"
                                   << "1"
                                   << "" << Length << lengthMsg;
    QTest::newRow("start out of range") << 1 << "4"
                                        << "99999999999999999999"
                                        << "" << Start << startMsg;
}

void tst_EmployeeNumber::dialogChecks()
{
    QFETCH(int, ruleId);
    QFETCH(QString, length);
    QFETCH(QString, start);
    QFETCH(QString, prefix);
    QFETCH(int, field);
    QFETCH(QString, message);
    const NumberRuleInput input{ruleId, length, start, prefix};
    QString text;
    QCOMPARE(int(checkNumberRuleInput(input, &text)), field);
    QCOMPARE(text, message);
    const TAutoIDRule before = rule();
    QString error;
    // Saving must succeed exactly when the check passes. A refused save returns the dialog's
    // message as its error and leaves the stored rule id as it was.
    QCOMPARE(saveNumberRule(*m_db, input, &error), field == int(NumberRuleField::None));
    if (field != int(NumberRuleField::None)) {
        QCOMPARE(error, message);
        QCOMPARE(rule().id, before.id);
    }
}

void tst_EmployeeNumber::manualRuleEmptiesTheColumns()
{
    QVERIFY(saveNumberRule(*m_db, {2, u"3"_s, u"5"_s, u"A"_s}));
    QVERIFY(saveNumberRule(*m_db, {0, QString(), QString(), QString()}));
    // Switching to manual numbering sets all three columns to NULL.
    for (const char* column : {"bh_len", "bh_xh", "bh_qz"}) {
        const auto v = m_db->scalar(u"select %1 from rs_AutoID"_s.arg(QLatin1String(column)));
        QVERIFY(v && v->isNull());
    }
    QVERIFY(!rule().automatic());
    // An empty sequence counts as 0, like a read of the empty column.
    QString number;
    // Taking still works under manual numbering: the null sequence reads as 0, gives "0", and then
    // stores 1.
    QVERIFY(takeEmployeeNumber(*m_db, &number));
    QCOMPARE(number, u"0"_s);
    QCOMPARE(rule().bhXh, 1);
}

void tst_EmployeeNumber::tableWithoutRow()
{
    // With no row in rs_AutoID, reading succeeds and reports id 0, overwriting the preset 2.
    // Taking and saving both fail, the save error names the table, and no transaction is left
    // open.
    QVERIFY(m_db->exec(u"delete * from rs_AutoID"_s));
    TAutoIDRule r;
    r.id = 2;
    QVERIFY(readNumberRule(*m_db, &r));
    QCOMPARE(r.id, 0); // reads as manual numbering
    QString error;
    QString number;
    QVERIFY(!takeEmployeeNumber(*m_db, &number, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!saveNumberRule(*m_db, {1, u"4"_s, u"1"_s, QString()}, &error));
    QVERIFY(error.contains(u"rs_AutoID"_s));
    QVERIFY(!m_db->inTransaction());
}

void tst_EmployeeNumber::concurrentProgramsNeverShareANumber()
{
    // Rule 2, length 4, prefix P, start 1: the three children must share P0001..P0600 between
    // them.
    QVERIFY(saveNumberRule(*m_db, {2, u"4"_s, u"1"_s, u"P"_s}));
    const QString dbFile = m_db->path();
    const QString goFile = m_home->file(u"go"_s);
    constexpr int programs = 3;
    constexpr int each = 200;

    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < programs; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationFilePath(),
                 {QLatin1String(childOption), dbFile, QString::number(each), goFile});
        QVERIFY(p->waitForStarted());
        children.push_back(std::move(p));
    }
    QFile go(goFile);
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();

    QSet<QString> all;
    for (auto& p : children) {
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 p->readAllStandardError().constData());
        const QStringList mine =
            QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(mine.size(), each);
        for (int i = 1; i < mine.size(); ++i)
            QVERIFY(mine.at(i - 1) < mine.at(i)); // one program's numbers only grow
        for (const QString& n : mine)
            all.insert(n);
    }
    QCOMPARE(all.size(), programs * each);
    // All 600 consecutive numbers were handed out with no gap, and bhXh now points at 601.
    for (int n = 1; n <= programs * each; ++n)
        QVERIFY2(all.contains(formEmployeeNumber(4, n, u"P"_s)), qPrintable(QString::number(n)));
    QCOMPARE(rule().bhXh, programs * each + 1);
}

// The test program doubles as the child of the concurrency test.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Child mode skips QTest and passes only the arguments after the option.
    if (argc > 1 && qstrcmp(argv[1], childOption) == 0)
        return takeNumbersChild(app.arguments().mid(2));
    tst_EmployeeNumber test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_EmployeeNumber.moc"
