/*
 * Runs the hrmctl binary as a child process against one home shared by all tests, so the tests
 * depend on each other's state. initTestCase writes a password file, runs init, and inserts two
 * serving employees with contract and insurance rows through the sql command. resignThenReinstate
 * moves 00012 out and back and checks the tables with sql queries, whose output is a tab-separated
 * header line followed by rows. refusalsChangeNothing runs commands that must be refused and
 * compares row counts before and after each.
 */
#include "TestSupport.h"
#include "core/platform/Clock.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// "hrmctl resign" and "hrmctl reinstate" as a script sees them: the number on one line, or one
// line on stderr, a non-zero code and nothing changed.
class tst_ResignCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void resignThenReinstate();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();

private:
    // Exit code, plus the whole stdout and stderr decoded as UTF-8, of one hrmctl run.
    struct Run
    {
        int code;
        QString out;
        QString err;
    };
    Run hrmctl(const QStringList& args);
    QString query(const QString& sql);
    QTemporaryDir m_home;
    // Empty unless test::onServer() is true; then every run passes the same --database argument
    // before its command.
    QStringList m_database; // "--database URL" on the test server
};

tst_ResignCommands::Run tst_ResignCommands::hrmctl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(HRM_HRMCTL),
            QStringList{u"--home"_s, m_home.path()} + m_database + args);
    // With stdin closed, a command that reads input sees end of file at once instead of waiting
    // for the 60 s timeout.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString tst_ResignCommands::query(const QString& sql)
{
    // On failure stderr is logged and the output is returned anyway, so the caller's comparison
    // against the expected table fails.
    const Run r = hrmctl({u"sql"_s, sql});
    if (r.code != 0)
        qWarning("%s", qPrintable(r.err));
    return r.out;
}

void tst_ResignCommands::initTestCase()
{
    if (hrm::test::onServer())
        m_database = {u"--database"_s, hrm::test::newDatabase(u"DidED.db"_s).text()};
    const QString pwFile = m_home.filePath(u"pw.txt"_s);
    QFile f(pwFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("s3cret\n");
    f.close();
    // init reads the password from this file through --sa-password-file.
    QCOMPARE(hrmctl({u"init"_s, u"--sa-password-file"_s, pwFile}).code, 0);
    // 00012 gets a department, a post, a contract and an insurance row; 00013 gets only a name.
    // Each insert must exit with code 0.
    for (const QString& sql :
         {u"insert into rs_Ygxx (Zgzt, Yggh, Ygxm, BmID, Bmmc, Zw) values "
          "('正常出勤', '00012', '张三', 3, '财务部', '会计')"_s,
          u"insert into rs_Ygxx (Zgzt, Yggh, Ygxm) values ('正常出勤', '00013', '李四')"_s,
          u"insert into rs_Htxx (Yggh, Htzt) values ('00012', '生效')"_s,
          u"insert into rs_Bxxx (Yggh, Zgzt) values ('00012', '正常出勤')"_s})
        QCOMPARE(hrmctl({u"sql"_s, sql}).code, 0);
}

void tst_ResignCommands::resignThenReinstate()
{
    Run r = hrmctl({u"resign"_s, u"00012"_s, u"--type"_s, u"辞职"_s, u"--date=2024-02-28"_s,
                    u"--reason"_s, u"另谋高就"_s, u"--keep-contracts"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The departure number is L, today's date from hrm::Clock as yyyyMMdd, an underscore and the
    // old number. It uses today rather than --date, so 2024-02-28 appears only in Lzrq.
    const QString departed = u"L"_s + hrm::Clock::today().toString(u"yyyyMMdd"_s) + u"_00012"_s;
    QCOMPARE(r.out, departed + u'\n');
    QCOMPARE(query(u"select Yggh, Ygxm, Bmmc, Ygzw, Lzlx, Lzrq, Lzyy, JcHT, TjBX from rs_Lzxx"_s),
             u"Yggh\tYgxm\tBmmc\tYgzw\tLzlx\tLzrq\tLzyy\tJcHT\tTjBX\n"_s + departed +
                 u"\t张三\t财务部\t会计\t辞职\t2024-02-28\t另谋高就\t0\t1\n"_s);
    QCOMPARE(query(u"select Yggh, Zgzt from rs_Lzyg"_s),
             u"Yggh\tZgzt\n"_s + departed + u"\t辞职\n"_s);
    // With --keep-contracts the contract keeps its state 生效 and JcHT is 0 above. Insurance still
    // stops, with Tjyf set to the current month.
    QCOMPARE(query(u"select Htzt from rs_Htxx"_s), u"Htzt\n生效\n"_s);
    QCOMPARE(query(u"select Zgzt, Tjyf from rs_Bxxx"_s),
             u"Zgzt\tTjyf\n辞职\t"_s + hrm::Clock::today().toString(u"yyyy-MM"_s) + u'\n');

    // reinstate takes the departure number and prints the number the employee serves under again.
    // rs_Fzxx copies Lzlx and Lzrq from the resignation, and rs_Lzyg ends up empty.
    r = hrmctl({u"reinstate"_s, departed, u"--type"_s, u"返聘"_s, u"--date"_s, u"2024-06-01"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, u"00012\n"_s);
    QCOMPARE(
        query(u"select Yggh, Ygxm, Fzlx, Fzrq, Lzlx, Lzrq from rs_Fzxx"_s),
        u"Yggh\tYgxm\tFzlx\tFzrq\tLzlx\tLzrq\n00012\t张三\t返聘\t2024-06-01\t辞职\t2024-02-28\n"_s);
    QCOMPARE(query(u"select Yggh, Zgzt from rs_Ygxx where Yggh='00012'"_s),
             u"Yggh\tZgzt\n00012\t正常出勤\n"_s);
    QCOMPARE(query(u"select count(*) as n from rs_Lzyg"_s), u"n\n0\n"_s);
}

// Code 1 marks a refusal by the rules: an unknown or serving number, or a blank type. Code 2 marks
// arguments that are themselves wrong: a missing --type or an impossible date.
void tst_ResignCommands::refusalsChangeNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::newRow("not serving") << QStringList{u"resign"_s, u"00099"_s, u"--type"_s, u"辞职"_s}
                                 << 1;
    QTest::newRow("blank type") << QStringList{u"resign"_s, u"00013"_s, u"--type"_s, u" "_s} << 1;
    QTest::newRow("no type") << QStringList{u"resign"_s, u"00013"_s} << 2;
    QTest::newRow("bad date") << QStringList{u"resign"_s, u"00013"_s,  u"--type"_s,
                                             u"辞职"_s,   u"--date"_s, u"2024-13-01"_s}
                              << 2;
    QTest::newRow("reinstate a serving number")
        << QStringList{u"reinstate"_s, u"00013"_s, u"--type"_s, u"返聘"_s} << 1;
    QTest::newRow("reinstate nobody")
        << QStringList{u"reinstate"_s, u"L20200101_00077"_s, u"--type"_s, u"返聘"_s} << 1;
}

void tst_ResignCommands::refusalsChangeNothing()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    // Gives one row of four counts joined by '/', so a change in any of the four tables yields a
    // different string.
    const QString everything =
        u"select (select count(*) from rs_Ygxx)||'/'||(select count(*) from rs_Lzyg)||'/'||"
        "(select count(*) from rs_Lzxx)||'/'||(select count(*) from rs_Fzxx) as n"_s;
    const QString before = query(everything);
    const Run r = hrmctl(args);
    QCOMPARE(r.code, code);
    QVERIFY(r.out.isEmpty());
    // A refusal prints exactly one line on stderr, prefixed "hrmctl: ", and nothing on stdout.
    QVERIFY(r.err.startsWith(u"hrmctl: "_s));
    QCOMPARE(r.err.count(u'\n'), 1);
    QCOMPARE(query(everything), before);
}

QTEST_GUILESS_MAIN(tst_ResignCommands)
#include "tst_ResignCommands.moc"
