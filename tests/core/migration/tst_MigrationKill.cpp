// "hrmctl migrate" into a file is killed at random moments; after each kill the program folder
// holds either no database file or a whole one, never a half-made one that would stop the next
// start, and what the killed run left beside it is cleared as a killed backup's is.

#include "TestSupport.h"

#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/db/SchemaSetup.h"
#include "core/platform/Leftovers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

class tst_MigrationKill : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void killedAtRandomMomentsLeavesNoFileOrAWholeOne();

private:
    struct Run
    {
        int code = -1;
        QString err;
    };
    Run migrate(const QString& home);
    // Empty when `path` is a whole migrated database, otherwise what is wrong with it.
    QString wholeness(const QString& path);

    // In memory where the system offers it: a kill tests the program, not the disk.
    QTemporaryDir m_dir{QDir(u"/dev/shm"_s).exists() ? u"/dev/shm/hrm-migkill-XXXXXX"_s
                                                     : QDir::tempPath() + u"/hrm-migkill-XXXXXX"_s};
    QString m_source = QStringLiteral(HRM_TEST_FIXTURES "/mdb/jet4-with-password.mdb");
    qint64 m_runMs = 0;    // how long a whole run takes here
    qint64 m_gridRows = 0; // grid settings of a whole database
};

tst_MigrationKill::Run tst_MigrationKill::migrate(const QString& home)
{
    QProcess p;
    p.start(QStringLiteral(HRM_HRMCTL), {u"--home"_s, home, u"migrate"_s, m_source});
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

QString tst_MigrationKill::wholeness(const QString& path)
{
    if (QFileInfo(path).size() == 0)
        return u"an empty file"_s;
    Database db(u"checker"_s);
    QString error;
    if (!db.openSqlite(path, &error))
        return error;
    if (!checkSchema(db, &error))
        return u"schema: "_s + error;
    if (databaseSchemaVersion(db) != schema::currentVersion())
        return u"version %1"_s.arg(databaseSchemaVersion(db));
    QSqlQuery q(db.connection());
    if (!q.exec(u"PRAGMA integrity_check"_s) || !q.next() || q.value(0).toString() != u"ok"_s)
        return u"integrity_check: "_s + q.value(0).toString();
    if (!q.exec(u"select count(*) from xt_Bgsz"_s) || !q.next() ||
        q.value(0).toLongLong() != m_gridRows)
        return u"%1 grid settings rows, %2 in a whole one"_s.arg(q.value(0).toLongLong())
            .arg(m_gridRows);
    return {};
}

void tst_MigrationKill::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString home = m_dir.filePath(u"whole"_s);
    QElapsedTimer timer;
    timer.start();
    const Run r = migrate(home);
    m_runMs = timer.elapsed();
    QVERIFY2(r.code == 0, qPrintable(r.err));
    Database db(u"reference"_s);
    QString error;
    QVERIFY2(db.openSqlite(home + u"/database/DidED.db"_s, &error), qPrintable(error));
    QSqlQuery q(db.connection());
    QVERIFY(q.exec(u"select count(*) from xt_Bgsz"_s) && q.next());
    m_gridRows = q.value(0).toLongLong();
    QVERIFY(m_gridRows > 0);
}

void tst_MigrationKill::killedAtRandomMomentsLeavesNoFileOrAWholeOne()
{
    int trials = qEnvironmentVariableIntValue("HRM_KILL_TRIALS");
    if (trials <= 0)
        trials = 40;
    QRandomGenerator rng(20261214);
    int none = 0, whole = 0, halfBuilt = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const QString home = m_dir.filePath(u"trial%1"_s.arg(trial));
        const QString folder = home + u"/database"_s;
        const QString target = folder + u"/DidED.db"_s;
        QProcess p;
        p.start(QStringLiteral(HRM_HRMCTL), {u"--home"_s, home, u"migrate"_s, m_source});
        QVERIFY(p.waitForStarted());
        QThread::msleep(rng.bounded(quint32(m_runMs + 1)));
        p.kill();
        QVERIFY(p.waitForFinished());

        const QStringList left =
            QDir(folder).entryList({u"*.part*"_s}, QDir::Files | QDir::Hidden | QDir::System);
        halfBuilt += left.isEmpty() ? 0 : 1;
        if (QFileInfo::exists(target)) {
            ++whole;
            const QString wrong = wholeness(target);
            QVERIFY2(wrong.isEmpty(), qPrintable(u"trial %1: %2"_s.arg(trial).arg(wrong)));
        } else {
            ++none;
        }
        // The next start clears what the killed run left (here at once, not after a while).
        removeLeftovers(folder, std::chrono::seconds(0));
        QVERIFY2(QDir(folder).entryList({u"*.part*"_s}, QDir::Files).isEmpty(),
                 qPrintable(u"trial %1: %2"_s.arg(trial).arg(left.join(u", "_s))));
        // And a run again makes the database where the killed one made none.
        if (!QFileInfo::exists(target) && trial % 8 == 0) {
            const Run again = migrate(home);
            QVERIFY2(again.code == 0, qPrintable(u"trial %1: %2"_s.arg(trial).arg(again.err)));
            QVERIFY(wholeness(target).isEmpty());
        }
    }
    qInfo("%d kills over a %lld ms run: %d left no database file (%d of them a half-built one "
          "beside it), %d a whole one",
          trials, m_runMs, none, halfBuilt, whole);
    // The kills must fall while the database is being built, or the test proves little.
    QVERIFY(halfBuilt > 0);
}

QTEST_GUILESS_MAIN(tst_MigrationKill)
#include "tst_MigrationKill.moc"
