// A program running resignations and reinstatements is killed at random moments; after each
// kill every employee must be whole in exactly one state. The test runs itself as that program
// (HRM_KILL_WORKER names the database), over a demo database of a few thousand employees.

#include "TestSupport.h"

#include "core/archive/Cascades.h"
#include "core/archive/DemoData.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"
#include "core/personnel/Resignation.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <unistd.h>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString resignationRecords = u"rs_Lzxx"_s;
const QString reinstatementRecords = u"rs_Fzxx"_s;

QList<QVariantList> select(const QSqlDatabase& c, const QString& sql)
{
    QSqlQuery q(c);
    q.setForwardOnly(true);
    QList<QVariantList> out;
    if (!q.exec(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return out;
    }
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        out << row;
    }
    return out;
}

void say(const char* text)
{
    // Unbuffered, so that what was said before the kill is read after it.
    [[maybe_unused]] const auto n = ::write(STDOUT_FILENO, text, qstrlen(text));
}

// The program that is killed: resigns and reinstates employees picked at random, one after
// another, as the editors would, with random options.
int runWorker(const QString& path, quint32 seed)
{
    Database db(u"worker"_s);
    QString error;
    if (!db.openSqlite(path, &error))
        return 3;
    QRandomGenerator rng(seed);
    const QStringList leaving{u"辞职"_s, u"辞退"_s, u"合同期满"_s, u"退休"_s};
    const QStringList coming{u"返聘"_s, u"重新录用"_s};
    say("ready\n");
    for (;;) {
        const bool resign = rng.bounded(2) == 0;
        const QString table = resign ? u"rs_Ygxx"_s : u"rs_Lzyg"_s;
        const int n =
            select(db.connection(), u"select count(*) from "_s + table).value(0).value(0).toInt();
        if (n == 0)
            continue;
        const QString yggh =
            select(db.connection(),
                   u"select Yggh from %1 limit 1 offset %2"_s.arg(table).arg(rng.bounded(n)))
                .value(0)
                .value(0)
                .toString();
        say("begin\n");
        PersonnelMove m;
        if (resign) {
            m = saveResignation(db, {},
                                {{u"Yggh"_s, yggh},
                                 {u"Lzlx"_s, leaving.at(rng.bounded(leaving.size()))},
                                 {u"Lzyy"_s, u"随机"_s},
                                 {u"JcHT"_s, rng.bounded(2) == 0},
                                 {u"TjBX"_s, rng.bounded(2) == 0}});
        } else {
            m = saveReinstatement(
                db, {}, {{u"Yggh"_s, yggh}, {u"Fzlx"_s, coming.at(rng.bounded(coming.size()))}},
                {rng.bounded(2) == 0, rng.bounded(2) == 0});
        }
        say(m.ok() ? "done\n" : "refused\n");
    }
}

// The renumbered tables besides the two master tables.
struct Linked
{
    QString name;
    bool hasFlag; // in the has-left set
    bool records; // grows by the moves themselves
};

const QList<Linked>& linkedTables()
{
    static const QList<Linked> tables = [] {
        QList<Linked> out;
        for (const QString& t : cascade::renumberTables().mid(2))
            out << Linked{t, cascade::hasLeftTables().contains(t),
                          t == resignationRecords || t == reinstatementRecords};
        return out;
    }();
    return tables;
}

// What the database holds, by employee.
struct Snapshot
{
    struct Master
    {
        QString number;
        bool left = false;
        QString zgzt;
    };
    QHash<QString, QList<Master>> byTag;         // the tag in Zdy9 identifies the person
    QHash<QString, QString> tagOfNumber;         // the current number's person
    QHash<QString, QHash<QString, int>> rows;    // table -> number -> rows
    QHash<QString, QHash<QString, int>> flagged; // table -> number -> rows with LzFlag
    QHash<QString, int> totals;                  // table -> rows
    QHash<QString, QList<QVariantList>> detail;  // a few tables row by row
    QString integrity;
};

Snapshot read(const QSqlDatabase& c)
{
    Snapshot s;
    for (const QString& t : {u"rs_Ygxx"_s, u"rs_Lzyg"_s}) {
        for (const QVariantList& r : select(c, u"select Zdy9, Yggh, Zgzt from "_s + t)) {
            s.byTag[r[0].toString()]
                << Snapshot::Master{r[1].toString(), t == u"rs_Lzyg"_s, r[2].toString()};
            s.tagOfNumber.insert(r[1].toString(), r[0].toString());
        }
    }
    for (const Linked& l : linkedTables()) {
        const QString& t = l.name;
        const QString sql = u"select Yggh, count(*), %1 from %2 group by Yggh"_s.arg(
            l.hasFlag ? u"sum(LzFlag)"_s : u"0"_s, t);
        for (const QVariantList& r : select(c, sql)) {
            s.rows[t].insert(r[0].toString(), r[1].toInt());
            s.flagged[t].insert(r[0].toString(), r[2].toInt());
            s.totals[t] += r[1].toInt();
        }
    }
    s.detail[u"rs_Bxxx"_s] = select(c, u"select Yggh, Zgzt, Tjyf from rs_Bxxx"_s);
    s.detail[u"rs_Htxx"_s] = select(c, u"select Yggh, Htzt from rs_Htxx"_s);
    s.detail[resignationRecords] =
        select(c, u"select Yggh, LzID, Lzlx, JcHT, TjBX from rs_Lzxx order by LzID"_s);
    s.detail[reinstatementRecords] = select(c, u"select Yggh, RowKey from rs_Fzxx"_s);
    s.integrity = select(c, u"PRAGMA integrity_check"_s).value(0).value(0).toString();
    return s;
}

// Where everyone stood before the first trial.
struct Baseline
{
    QHash<QString, QString> number;           // tag -> number before leaving
    QHash<QString, QHash<QString, int>> rows; // table -> tag -> rows
    QHash<QString, int> orphans;              // table -> rows under no employee
    QHash<QString, int> totals;
    int left = 0;
    qlonglong lastResignation = 0;   // the newest resignation record's LzID
    qlonglong lastReinstatement = 0; // and reinstatement record's RowKey
};

QString before(const Snapshot::Master& m)
{
    return m.left ? numberBeforeLeaving(m.number) : m.number;
}

Baseline baselineOf(const Snapshot& s)
{
    Baseline b;
    for (auto it = s.byTag.cbegin(); it != s.byTag.cend(); ++it) {
        b.number.insert(it.key(), before(it.value().first()));
        b.left += it.value().first().left ? 1 : 0;
    }
    for (const Linked& l : linkedTables()) {
        const QString& t = l.name;
        b.totals[t] = s.totals.value(t);
        for (auto it = s.rows[t].cbegin(); it != s.rows[t].cend(); ++it) {
            const QString tag = s.tagOfNumber.value(it.key());
            if (tag.isEmpty())
                b.orphans[t] += it.value();
            else
                b.rows[t][tag] = it.value();
        }
    }
    for (const QVariantList& r : s.detail[resignationRecords])
        b.lastResignation = qMax(b.lastResignation, r[1].toLongLong());
    for (const QVariantList& r : s.detail[reinstatementRecords])
        b.lastReinstatement = qMax(b.lastReinstatement, r[1].toLongLong());
    return b;
}

// The employees found not whole, with the first reason for each; and what is wrong with the
// database as a whole.
struct Findings
{
    QMap<QString, QString> halfMoved; // tag -> why
    QStringList database;
};

Findings check(const Snapshot& s, const Baseline& b, const QString& stopMonth)
{
    Findings f;
    const auto wrong = [&](const QString& tag, const QString& why) {
        if (!f.halfMoved.contains(tag))
            f.halfMoved.insert(tag, why);
    };
    if (s.integrity != u"ok"_s)
        f.database << u"integrity_check: "_s + s.integrity;

    // The newest records of each number, the worker's only.
    QHash<QString, QVariantList> newestResignation;
    for (const QVariantList& r : s.detail[resignationRecords]) {
        if (r[1].toLongLong() > b.lastResignation)
            newestResignation.insert(r[0].toString(), r); // ordered by LzID: the last wins
    }
    QSet<QString> reinstatedNow;
    for (const QVariantList& r : s.detail[reinstatementRecords]) {
        if (r[1].toLongLong() > b.lastReinstatement)
            reinstatedNow.insert(r[0].toString());
    }
    QHash<QString, QList<QVariantList>> insuranceOf;
    for (const QVariantList& r : s.detail[u"rs_Bxxx"_s])
        insuranceOf[r[0].toString()] << r;
    QHash<QString, QStringList> contractStates;
    for (const QVariantList& r : s.detail[u"rs_Htxx"_s])
        contractStates[r[0].toString()] << r[1].toString();

    int left = 0;
    for (auto it = b.number.cbegin(); it != b.number.cend(); ++it) {
        const QString& tag = it.key();
        const QList<Snapshot::Master> masters = s.byTag.value(tag);
        if (masters.size() != 1) {
            wrong(tag, u"%1 master rows"_s.arg(masters.size()));
            continue;
        }
        const Snapshot::Master& m = masters.first();
        left += m.left ? 1 : 0;
        if (before(m) != it.value())
            wrong(tag,
                  u"number %1 in the %2 table"_s.arg(m.number, m.left ? u"left"_s : u"serving"_s));
        for (const Linked& l : linkedTables()) {
            const QString& t = l.name;
            const int rows = s.rows[t].value(m.number);
            const int expected = b.rows[t].value(tag);
            if (l.records ? rows < expected : rows != expected)
                wrong(tag, u"%1: %2 rows under %3, %4 before"_s.arg(t).arg(rows).arg(m.number).arg(
                               expected));
            if (l.hasFlag && s.flagged[t].value(m.number) != (m.left ? rows : 0))
                wrong(tag, u"%1: has-left flags do not match"_s.arg(t));
        }
        // What the move did besides: the status, the contracts and the stop month.
        const QList<QVariantList> insurance = insuranceOf.value(m.number);
        for (const QVariantList& r : insurance) {
            if (r[1].toString() != m.zgzt)
                wrong(tag, u"insurance status %1, employee %2"_s.arg(r[1].toString(), m.zgzt));
        }
        if (m.left && newestResignation.contains(m.number)) {
            const QVariantList& r = newestResignation.value(m.number);
            if (m.zgzt != r[2].toString())
                wrong(tag, u"status %1 after leaving as %2"_s.arg(m.zgzt, r[2].toString()));
            if (r[3].toBool() && contractStates.value(m.number).count(u"解除"_s) !=
                                     contractStates.value(m.number).size())
                wrong(tag, u"contracts not terminated"_s);
            for (const QVariantList& ins : insurance) {
                if (r[4].toBool() && ins[2].toString() != stopMonth)
                    wrong(tag, u"insurance not stopped"_s);
            }
        }
        if (!m.left && reinstatedNow.contains(m.number) && m.zgzt != u"正常出勤"_s)
            wrong(tag, u"status %1 after coming back"_s.arg(m.zgzt));
    }

    for (const Linked& l : linkedTables()) {
        const QString& t = l.name;
        int orphans = 0;
        for (auto it = s.rows[t].cbegin(); it != s.rows[t].cend(); ++it) {
            if (!s.tagOfNumber.contains(it.key()))
                orphans += it.value();
        }
        if (orphans != b.orphans.value(t))
            f.database << u"%1: %2 rows under no employee"_s.arg(t).arg(orphans);
    }
    // Every resignation record came with one move away, every reinstatement record with one
    // move back.
    const int resignations =
        s.totals.value(resignationRecords) - b.totals.value(resignationRecords);
    const int reinstatements =
        s.totals.value(reinstatementRecords) - b.totals.value(reinstatementRecords);
    if (left - b.left != resignations - reinstatements)
        f.database << u"%1 more away, but %2 resignations and %3 reinstatements"_s
                          .arg(left - b.left)
                          .arg(resignations)
                          .arg(reinstatements);
    return f;
}

} // namespace

class tst_ResignationKill : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void killedAtRandomMomentsLeavesNobodyHalfMoved();

private:
    Snapshot snapshot();

    // In memory where the system offers it: a kill tests the program, not the disk, and the
    // checkpoints after each trial would otherwise wait for the disk.
    QTemporaryDir m_dir{QDir(u"/dev/shm"_s).exists() ? u"/dev/shm/hrm-kill-XXXXXX"_s
                                                     : QDir::tempPath() + u"/hrm-kill-XXXXXX"_s};
    QString m_path;
    Baseline m_baseline;
};

Snapshot tst_ResignationKill::snapshot()
{
    // Opened afresh, as the next program after a crash opens the file.
    Database db(u"checker"_s);
    QString error;
    if (!db.openSqlite(m_path, &error))
        qFatal("%s", qPrintable(error));
    return read(db.connection());
}

void tst_ResignationKill::initTestCase()
{
    test::TempHome home;
    m_path = m_dir.filePath(u"kill.db"_s);
    Database db(u"setup"_s);
    QString error;
    QVERIFY2(db.createSqlite(m_path, &error), qPrintable(error));
    QVERIFY2(createDatabaseSchema(db, u"pw"_s, &error), qPrintable(error));
    DemoOptions options;
    options.employees = qEnvironmentVariableIntValue("HRM_KILL_EMPLOYEES");
    if (options.employees <= 0)
        options.employees = 2000;
    options.seed = 11;
    const DemoResult demo = generateDemoData(db, options);
    QVERIFY2(demo.ok(), qPrintable(demo.error));
    QVERIFY(demo.left > 0);
    // A tag in a custom field tells the person whatever number and table the row has.
    QSqlQuery q(db.connection());
    QVERIFY(q.exec(u"update rs_Ygxx set Zdy9 = 'S' || RowKey"_s));
    QVERIFY(q.exec(u"update rs_Lzyg set Zdy9 = 'L' || RowKey"_s));
    // The tables the demo leaves empty get a row of everyone, so that every renumbered table
    // shows whether its rows followed.
    for (const Linked& l : linkedTables()) {
        QVERIFY(q.exec(u"select count(*) from "_s + l.name) && q.next());
        if (q.value(0).toInt() > 0)
            continue;
        for (const QString& master : {u"rs_Ygxx"_s, u"rs_Lzyg"_s}) {
            const QString flag = master == u"rs_Lzyg"_s ? u"1"_s : u"0"_s;
            QVERIFY2(
                q.exec(
                    u"insert into %1 (Yggh, Ygxm, Zgzt%2) select Yggh, Ygxm, Zgzt%3 from %4"_s.arg(
                        l.name, l.hasFlag ? u", LzFlag"_s : QString(),
                        l.hasFlag ? u", "_s + flag : QString(), master)),
                qPrintable(q.lastError().text()));
        }
    }
    db.close();

    const Snapshot first = snapshot();
    m_baseline = baselineOf(first);
    QCOMPARE(m_baseline.number.size(), options.employees);
    const Findings f = check(first, m_baseline, {});
    QVERIFY2(f.halfMoved.isEmpty() && f.database.isEmpty(),
             qPrintable(f.database.join(u"; "_s) + u" "_s + f.halfMoved.values().join(u"; "_s)));
}

void tst_ResignationKill::killedAtRandomMomentsLeavesNobodyHalfMoved()
{
    int trials = qEnvironmentVariableIntValue("HRM_KILL_TRIALS");
    if (trials <= 0)
        trials = 200;
    QRandomGenerator rng(20240315);
    int insideAnOperation = 0;
    int operations = 0;
    for (int trial = 0; trial < trials; ++trial) {
        QProcess worker;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HRM_KILL_WORKER"_s, m_path);
        env.insert(u"HRM_KILL_SEED"_s, QString::number(rng.generate()));
        worker.setProcessEnvironment(env);
        worker.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(worker.waitForStarted());
        QByteArray said;
        while (!said.contains("ready\n")) {
            QVERIFY2(worker.waitForReadyRead(30000), "the worker did not start");
            said += worker.readAllStandardOutput();
        }
        QThread::usleep(rng.bounded(60000));
        worker.kill();
        QVERIFY(worker.waitForFinished());
        said += worker.readAllStandardOutput();
        const QList<QByteArray> lines = said.trimmed().split('\n');
        operations += int(lines.count("done") + lines.count("refused"));
        if (lines.last() == "begin")
            ++insideAnOperation;

        const QString stopMonth = QDate::currentDate().toString(u"yyyy-MM"_s);
        const Findings f = check(snapshot(), m_baseline, stopMonth);
        QVERIFY2(f.database.isEmpty(),
                 qPrintable(u"trial %1: "_s.arg(trial) + f.database.join(u"; "_s)));
        if (!f.halfMoved.isEmpty())
            QFAIL(qPrintable(u"trial %1: %2 half-moved, %3: %4"_s.arg(trial)
                                 .arg(f.halfMoved.size())
                                 .arg(f.halfMoved.firstKey(), f.halfMoved.first())));
    }
    qInfo("%d trials over %d employees, %d killed inside an operation, %d operations ended "
          "before a kill, 0 employees half-moved",
          trials, int(m_baseline.number.size()), insideAnOperation, operations);
    // Most kills must hit a move under way, or the test proves little.
    QVERIFY(insideAnOperation > trials / 2);
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString worker = qEnvironmentVariable("HRM_KILL_WORKER");
    if (!worker.isEmpty())
        return runWorker(worker, qEnvironmentVariable("HRM_KILL_SEED").toUInt());
    tst_ResignationKill test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ResignationKill.moc"
