/*
 * Runs the hrmctl administration tool as a separate process against a temporary home and, on a
 * test server, a fresh server database, then checks exit codes, exact standard output and
 * single-line errors. initTestCase runs init once, and the later slots share the database it made.
 * QtTest runs the slots in declaration order, so rows one test adds are seen by later ones; the
 * attendance test counts the employee added by the sql test. Each test goes through hrmctl(),
 * which builds the command line and collects the result as a Run.
 */
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The administrator's tool as a script sees it: plain lines out, one line and a non-zero code on
// error.
class tst_Hrmctl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void initRefusesExistingDatabase();
    void sqlPrintsRowsAndCounts();
    void recomputeCountsChangedRows();
    void errorsAreOneLineAndNonZero_data();
    void errorsAreOneLineAndNonZero();
    void translate();
    void attendance();

private:
    // Exit code and the two output streams of one tool run, decoded as UTF-8.
    struct Run
    {
        int code;
        QString out;
        QString err;
    };
    Run hrmctl(const QStringList& args, const QByteArray& input = {});
    QTemporaryDir m_home;
    QStringList m_database; // "--database URL" on the test server
};

tst_Hrmctl::Run tst_Hrmctl::hrmctl(const QStringList& args, const QByteArray& input)
{
    QProcess p;
    // Arguments go in the order --home, the database option when on a server, then the command.
    // The input is written to standard input and the channel closed, so a command that reads it
    // sees the end. The run waits at most a minute.
    p.start(QStringLiteral(HRM_HRMCTL),
            QStringList{QStringLiteral("--home"), m_home.path()} + m_database + args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

void tst_Hrmctl::initTestCase()
{
    // Off a server m_database stays empty and the tool uses the database file under the home,
    // which is why that file must exist only then.
    if (hrm::test::onServer())
        m_database = {QStringLiteral("--database"),
                      hrm::test::newDatabase(QStringLiteral("DidED.db")).text()};
    const QString pwFile = m_home.filePath(QStringLiteral("pw.txt"));
    QFile f(pwFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("s3cret\n");
    f.close();
    const Run r = hrmctl({QStringLiteral("init"), QStringLiteral("--sa-password-file"), pwFile});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(QFile::exists(m_home.filePath(QStringLiteral("database/DidED.db"))),
             !hrm::test::onServer());
    QVERIFY(QFile::exists(m_home.filePath(QStringLiteral("database/regioncode.dat"))));
}

void tst_Hrmctl::initRefusesExistingDatabase()
{
    // A second init, with a password on standard input, must fail with exit code 1 and exactly one
    // error line.
    const Run r = hrmctl({QStringLiteral("init")}, "other\n");
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(hrm::test::onServer() ? QStringLiteral("已有本系统的数据")
                                                  : QStringLiteral("exists")),
             qPrintable(r.err));
    QCOMPARE(r.err.count(u'\n'), 1);
}

void tst_Hrmctl::sqlPrintsRowsAndCounts()
{
    // The :_Yggh placeholder is bound from --param, and the double-quoted text is taken as a
    // string literal.
    Run r = hrmctl(
        {QStringLiteral("sql"),
         QStringLiteral("insert into rs_Ygxx (Yggh, Ygxm, Csrq) values (:_Yggh, \"张三\", null)"),
         QStringLiteral("--param"), QStringLiteral("_Yggh=00001")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("1 rows affected\n"));

    // The upper-case table name finds the same table; rows print tab-separated after a header line
    // of column names, and the null Csrq prints as an empty field.
    r = hrmctl({QStringLiteral("sql"), QStringLiteral("select Yggh, Ygxm, Csrq from RS_YGXX")});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("Yggh\tYgxm\tCsrq\n00001\t张三\t\n"));
}

void tst_Hrmctl::recomputeCountsChangedRows()
{
    // #1980-05-06# is a date literal; the birth date gives recompute something to change on its
    // first run.
    Run r =
        hrmctl({QStringLiteral("sql"),
                QStringLiteral("insert into rs_Ygxx (Yggh, Csrq) values ('r1', #1980-05-06#)")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    r = hrmctl({QStringLiteral("recompute")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.startsWith(QStringLiteral("recomputed ages and seniority: ")) &&
                 !r.out.contains(QStringLiteral(": 0 rows")),
             qPrintable(r.out));
    // Nothing left to change, whatever the stamp in sys.ini.
    r = hrmctl({QStringLiteral("recompute")});
    QCOMPARE(r.out, QStringLiteral("recomputed ages and seniority: 0 rows changed\n"));
    // Later cases count the employees: this one goes again.
    QCOMPARE(
        hrmctl({QStringLiteral("sql"), QStringLiteral("delete from rs_Ygxx where Yggh='r1'")}).code,
        0);
}

void tst_Hrmctl::errorsAreOneLineAndNonZero_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("cause"); // what the line says after the colon, when checked
    // Exit code 2 marks a bad command line, and 1 a statement or connection that failed; an empty
    // cause is contained in any line, so those rows check only the shape of the error.
    QTest::newRow("refused statement")
        << QStringList{QStringLiteral("sql"), QStringLiteral("select * from nosuch")} << 1
        << QString();
    QTest::newRow("unbound parameter")
        << QStringList{QStringLiteral("sql"),
                       QStringLiteral("select * from rs_Ygxx where Yggh=:_Yggh")}
        << 1 << QString();
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2 << QString();
    QTest::newRow("bad dialect") << QStringList{QStringLiteral("translate"),
                                                QStringLiteral("--dialect"),
                                                QStringLiteral("oracle"),
                                                QStringLiteral("select 1")}
                                 << 2 << QString();
    // Nothing listens on port 1: the client library's lines are folded behind a Chinese cause.
    QTest::newRow("server not running")
        << QStringList{QStringLiteral("--database"),
                       QStringLiteral("postgresql://hr@127.0.0.1:1/hrm"), QStringLiteral("sql"),
                       QStringLiteral("select 1")}
        << 1 << QStringLiteral(": 无法连接数据库服务器");
}

void tst_Hrmctl::errorsAreOneLineAndNonZero()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, cause);
    const Run r = hrmctl(args);
    QCOMPARE(r.code, code);
    // Errors go to standard error only, as exactly one line that begins with the tool's name.
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.startsWith(QLatin1String("hrmctl: ")));
    QVERIFY2(r.err.count(u'\n') == 1, qPrintable(r.err));
    QVERIFY2(r.err.contains(cause), qPrintable(r.err));
}

void tst_Hrmctl::translate()
{
    const QString jet = QStringLiteral("delete * from rs_Bxxx where yggh=:_yggh and LzFlag=True");
    Run r = hrmctl({QStringLiteral("translate"), jet});
    // By default the * after delete is dropped, the named parameter becomes ?, and True becomes 1;
    // the postgresql dialect writes true instead.
    QCOMPARE(r.out, QStringLiteral("delete from rs_Bxxx where yggh=? and LzFlag=1\n"));
    r = hrmctl({QStringLiteral("translate"), QStringLiteral("--dialect=postgresql"), jet});
    QCOMPARE(r.out, QStringLiteral("delete from rs_Bxxx where yggh=? and LzFlag=true\n"));
}

void tst_Hrmctl::attendance()
{
    const auto sql = [this](const QString& statement) {
        const Run r = hrmctl({QStringLiteral("sql"), statement});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    };
    sql(QStringLiteral("insert into rs_Ygxx (Yggh, Ygxm) values (\"A1\", \"甲\")"));
    sql(QStringLiteral(
        "insert into kq_Kqxm (Xmxh, Kqxm, Xmlx) values (1, \"出勤\", \"平时录入项目\")"));
    sql(QStringLiteral("insert into kq_Kqxm (Xmxh, Kqxm, Xmlx, Gs) values (2, \"半\", "
                       "\"自动计算项目\", \"Kq1/2\")"));
    sql(QStringLiteral(
        "insert into kq_Kqjl (Yggh, Kqxm, Xmsz, Ssyf) values (\"A1\", \"出勤\", 7, \"2024-03\")"));

    Run r = hrmctl(
        {QStringLiteral("attendance"), QStringLiteral("formula"), QStringLiteral("{出勤}*0.5+1")});
    QCOMPARE(r.code, 0);
    // The braced item name becomes the column of its item number: 出勤 has Xmxh 1, so it turns into
    // Kq1.
    QCOMPARE(r.out, QStringLiteral("Kq1*0.5+1\n"));
    r = hrmctl({QStringLiteral("attendance"), QStringLiteral("formula"),
                QStringLiteral("{出勤}; drop table kq_Kqhz")});
    QCOMPARE(r.code, 1);
    // The braced name is four characters long, so the semicolon is the fifth character, and the
    // formula is refused with code 1 and one line.
    QVERIFY(r.err.contains(QStringLiteral("公式错误：第 5 个字符处的“;”是不允许的字符")));
    QCOMPARE(r.err.count(u'\n'), 1);

    const auto step = [this](const QString& name) {
        return hrmctl({QStringLiteral("attendance"), name, QStringLiteral("2024-03")});
    };
    // The employee added by the statement test above is serving too.
    QCOMPARE(step(QStringLiteral("create-month")).out, QStringLiteral("2 rows created\n"));
    r = step(QStringLiteral("create-month"));
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("要新增的月份已经存在！")));
    QCOMPARE(step(QStringLiteral("sum")).code, 0);
    QCOMPARE(step(QStringLiteral("calculate")).out, QStringLiteral("考勤数据计算完成！\n"));
    r = hrmctl(
        {QStringLiteral("sql"), QStringLiteral("select Kq1, Kq2 from kq_Kqhz where Yggh=\"A1\"")});
    // Kq1 holds the 7 entered for A1; Kq2 comes from item 2's formula Kq1/2, giving 3.5.
    QCOMPARE(r.out, QStringLiteral("Kq1\tKq2\n7\t3.5\n"));
    QCOMPARE(step(QStringLiteral("lock")).code, 0);
    // While the month is locked, zero, sum and calculate each fail with a message naming the lock;
    // unlock makes zero work again.
    for (const QString& refused :
         {QStringLiteral("zero"), QStringLiteral("sum"), QStringLiteral("calculate")}) {
        r = step(refused);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("【锁定】")), qPrintable(r.err));
    }
    QCOMPARE(step(QStringLiteral("unlock")).code, 0);
    QCOMPARE(step(QStringLiteral("zero")).code, 0);
    // Deleting removes both rows made by create-month; a second delete of the same month fails
    // with code 1.
    QCOMPARE(step(QStringLiteral("delete-month")).out, QStringLiteral("2 rows deleted\n"));
    QCOMPARE(step(QStringLiteral("delete-month")).code, 1);
    // An unknown attendance step is a usage error with exit code 2.
    QCOMPARE(
        hrmctl({QStringLiteral("attendance"), QStringLiteral("frob"), QStringLiteral("x")}).code,
        2);
}

QTEST_GUILESS_MAIN(tst_Hrmctl)
#include "tst_Hrmctl.moc"
