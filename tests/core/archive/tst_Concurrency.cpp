/*
 * Checks that several processes working on one database at the same time neither duplicate nor
 * lose employees. For the first two tests the binary starts `programs` copies of itself in child
 * mode. Each child opens the database, waits for a shared go file so that all of them start
 * together, saves employees and prints the numbers it saved. The parent then compares those lists
 * with counts read from rs_Ygxx. The import test runs the hrmctl tool in place of the child
 * copies, and init gives every test a fresh home and database that cleanup closes.
 */
#include "TestSupport.h"

#include "core/archive/EmployeeNumber.h"
#include "core/archive/EmployeeRecord.h"
#include "core/db/Database.h"
#include "core/db/TdmHRM.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <cstdlib>

#include <memory>
#include <vector>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

// When this is the first command-line argument, main runs saveEmployeesChild with the remaining
// arguments: database location, count and go-file path.
const char* const childOption = "--save-employees";
// The number of processes started at once; the expected totals are multiples of it.
constexpr int programs = 8;

// The child's side: waits for the start signal (a file), then saves `count` new employees the
// way the employee editor does (a number from the rule, then the save) and prints the numbers.
int saveEmployeesChild(const QStringList& args)
{
    // Exit codes the parent reads: 2 for wrong arguments, 1 when the database or a save fails, and
    // 3 when the go file never appears. The parent treats any non-zero code as a failure.
    if (args.size() != 3)
        return 2;
    const DatabaseLocation where(args.at(0));
    const int count = args.at(1).toInt();
    const QString goFile = args.at(2);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Database db(u"child"_s);
    QString error;
    if (!db.open(where, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    QElapsedTimer waited;
    waited.start();
    // Polling every 2 ms keeps the children's start times close, so they really contend for the
    // same numbers. The loop gives up after 60 s.
    while (!QFile::exists(goFile)) {
        if (waited.elapsed() > 60000)
            return 3;
        QThread::msleep(2);
    }
    // A negative count: the numbers "M001".. typed by hand, the same in every program; a
    // number taken by another program is refused, which is no failure here.
    const bool typed = count < 0;
    // The loop runs from 1 to |count|. In typed mode i itself forms the number, so i = 7 gives
    // "M007". In automatic mode takeEmployeeNumber overwrites that value.
    for (int i = 1; i <= std::abs(count); ++i) {
        QString number = u"M%1"_s.arg(i, 3, 10, QChar(u'0'));
        // takeEmployeeNumber sets `number` from the stored rule before the save, as the editor
        // does. If it fails, the child stops with code 1.
        if (!typed && !takeEmployeeNumber(db, &number, &error)) {
            err << error << Qt::endl;
            return 1;
        }
        const EmployeeSaveOutcome saved = saveEmployee(
            db, {}, {{u"Yggh"_s, number}, {u"Ygxm"_s, u"员工%1"_s.arg(number)}}, QVariantMap());
        // A typed number that another child already saved is skipped without printing, so only the
        // child that saved it reports it.
        if (typed && saved.status == EmployeeSaveOutcome::Status::NumberTaken)
            continue;
        if (!saved.ok()) {
            err << number << ": " << saved.error << Qt::endl;
            return 1;
        }
        // Only saved numbers are printed, one per line; the parent splits the output on newlines.
        out << number << '\n';
    }
    out.flush();
    return 0;
}

} // namespace

// Several programs at once against one database: the eight machines of an office on one server
// (or eight programs on one file).
class tst_Concurrency : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void savingWithAutomaticNumbersGivesNoDuplicate();
    void oneTypedNumberIsSavedOnce();
    void eightImportsAtOnceLoseNoRow();

private:
    int count(const QString& sql);
    QList<QStringList> saveInPrograms(int count);

    // The temporary home for one test, created in init and destroyed in cleanup.
    std::unique_ptr<test::TempHome> m_home;
};

void tst_Concurrency::init()
{
    m_home = std::make_unique<test::TempHome>();
    QString error;
    // The shared dmHRM() database is created fresh for every test, so counts start from an empty
    // rs_Ygxx.
    QVERIFY2(dmHRM().create(test::newDatabase(u"database/DidED.db"_s), u"pw"_s, &error),
             qPrintable(error));
}

void tst_Concurrency::cleanup()
{
    // The database is closed before its temporary home is destroyed.
    dmHRM().close();
    m_home.reset();
}

int tst_Concurrency::count(const QString& sql)
{
    const auto v = dmHRM().conn.scalar(sql);
    // -1 when the query yields no value, which matches none of the expected counts.
    return v ? v->toInt() : -1;
}

// Starts the programs, lets them go at once and gives every number each one saved.
QList<QStringList> tst_Concurrency::saveInPrograms(int count)
{
    // The go-file name carries the count, for example "go25" or "go-25".
    const QString goFile = m_home->file(u"go%1"_s.arg(count));
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < programs; ++i) {
        auto p = std::make_unique<QProcess>();
        // Every child gets dmHRM().path(), so all of them open the database the parent later
        // counts.
        p->start(QCoreApplication::applicationFilePath(),
                 {QLatin1String(childOption), dmHRM().path(), QString::number(count), goFile});
        if (!p->waitForStarted())
            return {};
        children.push_back(std::move(p));
    }
    // Creating the empty go file releases every waiting child at once.
    QFile go(goFile);
    if (!go.open(QIODevice::WriteOnly))
        return {};
    go.close();
    QList<QStringList> saved;
    for (auto& p : children) {
        // Each child gets up to 180 s. A crash or a non-zero exit code logs that child's stderr
        // and returns an empty list.
        if (!p->waitForFinished(180000) || p->exitStatus() != QProcess::NormalExit ||
            p->exitCode() != 0) {
            qWarning("%s", p->readAllStandardError().constData());
            return {};
        }
        // One list per child, in the order the children were started.
        saved << QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    return saved;
}

void tst_Concurrency::savingWithAutomaticNumbersGivesNoDuplicate()
{
    // Rule 1 with length 5 and start 1 makes the children take 00001, 00002, ….
    QVERIFY(saveNumberRule(dmHRM().conn, {1, u"5"_s, u"1"_s, QString()}));
    constexpr int each = 25;
    const QList<QStringList> saved = saveInPrograms(each);
    QCOMPARE(saved.size(), programs);
    QSet<QString> all;
    for (const QStringList& mine : saved) {
        QCOMPARE(mine.size(), each);
        for (const QString& n : mine)
            all.insert(n);
    }
    // 8 × 25 = 200 distinct numbers across all children means no number was handed out twice.
    QCOMPARE(all.size(), programs * each);
    QCOMPARE(count(u"select count(*) from rs_Ygxx"_s), programs * each);
    QCOMPARE(count(u"select count(distinct Yggh) from rs_Ygxx"_s), programs * each);
    // The highest number equals the row count only if the numbers 1..200 were taken with no gap.
    QCOMPARE(count(u"select max(Yggh) from rs_Ygxx"_s), programs * each);
}

void tst_Concurrency::oneTypedNumberIsSavedOnce()
{
    // Every program types the same numbers: each number is saved by one program only.
    constexpr int numbers = 25;
    // A negative count switches the children to typed mode, and every child tries M001..M025.
    const QList<QStringList> saved = saveInPrograms(-numbers);
    QCOMPARE(saved.size(), programs);
    QStringList all;
    for (const QStringList& mine : saved)
        all << mine;
    // Together the children printed exactly 25 numbers, so each typed number was saved by one
    // child only.
    QCOMPARE(all.size(), numbers);
    QCOMPARE(count(u"select count(*) from rs_Ygxx"_s), numbers);
    QCOMPARE(count(u"select count(distinct Yggh) from rs_Ygxx"_s), numbers);
}

void tst_Concurrency::eightImportsAtOnceLoseNoRow()
{
    constexpr int rows = 150;
    QStringList files;
    for (int f = 0; f < programs; ++f) {
        // Each file has a header line and 150 rows whose numbers are unique across files, for
        // example file 2 row 7 gives "F2-007".
        QByteArray csv = "员工工号,姓名\n";
        for (int r = 1; r <= rows; ++r)
            csv += QStringLiteral("F%1-%2,员工%1-%2\n").arg(f).arg(r, 3, 10, QChar(u'0')).toUtf8();
        QFile file(m_home->file(u"import%1.csv"_s.arg(f)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(csv);
        files << file.fileName();
    }
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString& file : std::as_const(files)) {
        auto p = std::make_unique<QProcess>();
        // HRM_HRMCTL names the tool. Every instance gets the test's home and the same database
        // path, and imports its own file.
        p->start(QStringLiteral(HRM_HRMCTL),
                 {u"--home"_s, m_home->path(), u"--database"_s, dmHRM().path(), u"import"_s, file});
        QVERIFY(p->waitForStarted());
        children.push_back(std::move(p));
    }
    for (auto& p : children) {
        QVERIFY(p->waitForFinished(180000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 p->readAllStandardError().constData());
        // Each import must report all 150 of its rows.
        QCOMPARE(QString::fromUtf8(p->readAllStandardOutput()).trimmed(),
                 u"imported %1 rows"_s.arg(rows));
    }
    QCOMPARE(count(u"select count(*) from rs_Ygxx"_s), programs * rows);
    QCOMPARE(count(u"select count(distinct Yggh) from rs_Ygxx"_s), programs * rows);
    for (int f = 0; f < programs; ++f)
        QCOMPARE(count(u"select count(*) from rs_Ygxx where Yggh like 'f%1-%'"_s.arg(f)), rows);
}

// The test program doubles as the child that saves employees.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Child mode skips QTest entirely and passes only the arguments after the option.
    if (argc > 1 && qstrcmp(argv[1], childOption) == 0)
        return saveEmployeesChild(app.arguments().mid(2));
    tst_Concurrency test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Concurrency.moc"
