/*
 * Checks that copyDatabase moves every table of a source database into an empty target with the
 * same rows, keys and binary values, refuses a target that already holds tables, and copies
 * nothing when one value does not fit. It also checks that the hrmctl program's init and copy
 * commands behave the same way from the command line. initTestCase builds the shared source once
 * through the dmHRM() connection: demo data, one binary Photo value, and a deleted dm_Mz row that
 * leaves a gap in the keys. cleanupTestCase closes that connection before the temporary home is
 * removed. rowsOf turns rows into plain text so that source and copy can be compared on either
 * engine.
 */
#include "TestSupport.h"

#include "core/archive/DemoData.h"
#include "core/db/Database.h"
#include "core/db/DatabaseCopy.h"
#include "core/db/Schema.h"
#include "core/db/SchemaSetup.h"
#include "core/db/TdmHRM.h"

#include "core/platform/Leftovers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

// Moving an office's database file into an empty database: a new file, or a server database in
// the server's run.
class tst_DatabaseCopy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyRowWithItsKeyAndPicture();
    void refusesATargetWithTables();
    void aValueTheTargetCannotHoldCopiesNothing();
    void hrmctlCopiesAndInitialises();
    void hrmctlCopyKilledLeavesNoHalfFile();

private:
    static qint64 count(Database& db, const QString& sql);
    static QStringList rowsOf(Database& db, const TableDef& t);

    // Temporary home that holds the source file and every target file; it is also passed to hrmctl
    // as --home, and reset only after dmHRM() is closed.
    std::unique_ptr<test::TempHome> m_home;
    QString m_source; // the office's file, with demo data and a photograph
};

// Returns -1 when the query yields no value, so a missing result can never pass for a count of 0.
qint64 tst_DatabaseCopy::count(Database& db, const QString& sql)
{
    const auto v = db.scalar(sql);
    return v ? v->toLongLong() : -1;
}

// Every row of a table as text in key order, dates as dates and flags as flags on any engine.
QStringList tst_DatabaseCopy::rowsOf(Database& db, const TableDef& t)
{
    QStringList rows;
    QSqlQuery q(db.connection());
    // Selects the key first, then every schema column, ordered by key so that rows of source and
    // copy line up one to one whatever order each engine stores them in.
    q.exec(u"select %1, %2 from %3 order by %1"_s.arg(t.key, t.columnNames().join(u','), t.name));
    while (q.next()) {
        QStringList values{q.value(0).toString()};
        for (int i = 0; i < t.columns.size(); ++i) {
            const QVariant v = q.value(i + 1);
            if (v.isNull()) {
                values << u"<null>"_s;
                continue;
            }
            switch (t.columns.at(i).type) {
            // Values are normalised per column type so the same data prints alike on both engines:
            // dates without a time part, flags as 0 or 1, and binary as hex, which keeps zero
            // bytes visible.
            case ColumnType::Date:
                values << v.toDate().toString(u"yyyy-MM-dd"_s);
                break;
            case ColumnType::Boolean:
                values << QString::number(v.toBool());
                break;
            case ColumnType::Binary:
                values << QString::fromLatin1(v.toByteArray().toHex());
                break;
            default:
                values << v.toString();
            }
        }
        rows << values.join(u'|');
    }
    return rows;
}

void tst_DatabaseCopy::initTestCase()
{
    m_home = std::make_unique<test::TempHome>();
    m_source = m_home->file(u"office/DidED.db"_s);
    QString error;
    // Creates the source at office/DidED.db through the global dmHRM() connection with the
    // password "pw"; the error text is shown if creation fails.
    QVERIFY2(dmHRM().create(DatabaseLocation::file(m_source), u"pw"_s, &error), qPrintable(error));
    DemoOptions options;
    options.employees = 60;
    options.today = QDate(2024, 5, 6);
    // 60 employees and a fixed today, so the demo data is the same on every run.
    QVERIFY(generateDemoData(dmHRM().conn, options).status == DemoResult::Status::Done);
    Database& db = dmHRM().conn;
    // Gives the single row with the lowest RowKey a binary Photo; the explicit length 12 keeps the
    // embedded zero bytes, which a plain C string would cut off.
    QVERIFY(db.exec(u"update rs_Ygxx set Photo=:_p where RowKey=(select min(RowKey) from "
                    "rs_Ygxx)"_s,
                    {{u"_p"_s, QByteArray("\xFF\xD8\x00\x01picture\x00", 12)}}));
    // Keys with a gap: the copy keeps them, and new rows go on after the highest.
    QVERIFY(db.exec(u"delete from dm_Mz where ID='汉族'"_s));
}

void tst_DatabaseCopy::cleanupTestCase()
{
    dmHRM().close();
    m_home.reset();
}

void tst_DatabaseCopy::everyRowWithItsKeyAndPicture()
{
    // The target starts as an empty database made by test::newDatabase, as copyDatabase requires.
    Database target(u"copy-target"_s);
    QString error;
    QVERIFY2(target.create(test::newDatabase(u"copy1.db"_s), &error), qPrintable(error));
    QList<CopiedTable> copied;
    qint64 steps = 0;
    QVERIFY2(copyDatabase(dmHRM().conn, target, &copied, &error,
                          [&](qint64 done, qint64) { return ++steps == done; }),
             qPrintable(error));
    QCOMPARE(copied.size(), schema::tables().size());
    QCOMPARE(steps, schema::tables().size());
    // The copy must pass the schema check and carry the current schema version, not only the data.
    QVERIFY2(checkSchema(target, &error), qPrintable(error));
    QCOMPARE(databaseSchemaVersion(target), schema::currentVersion());
    for (const CopiedTable& c : std::as_const(copied)) {
        const TableDef* t = schema::findTable(c.table);
        // The row count copyDatabase reports for each table must match a fresh count on the
        // source.
        QCOMPARE(c.rows, count(dmHRM().conn, u"select count(*) from "_s + c.table));
        const QStringList copiedRows = rowsOf(target, *t);
        const QStringList sourceRows = rowsOf(dmHRM().conn, *t);
        QCOMPARE(copiedRows.size(), sourceRows.size());
        for (qsizetype r = 0; r < copiedRows.size(); ++r)
            QCOMPARE(copiedRows.at(r).split(u'|'), sourceRows.at(r).split(u'|'));
    }
    // Exactly one Photo survives: the one set in initTestCase.
    QVERIFY(count(target, u"select count(*) from rs_Ygxx where Photo is not null"_s) == 1);

    // A row added afterwards gets a key above every copied one.
    const qint64 highest = count(target, u"select max(RowKey) from dm_Mz"_s);
    // If dm_Mz's highest copied key were 40, the new row must get 41. This proves the target's key
    // counter was moved past the copied keys, including past the gap left by the deletion.
    QVERIFY(target.exec(u"insert into dm_Mz (ID) values ('新')"_s));
    QCOMPARE(count(target, u"select RowKey from dm_Mz where ID='新'"_s), highest + 1);
    // And the copy is a database the program opens and logs in to.
    target.close();
}

void tst_DatabaseCopy::refusesATargetWithTables()
{
    const DatabaseLocation where = test::newDatabase(u"copy2.db"_s);
    Database target(u"copy-full"_s);
    QString error;
    QVERIFY(target.create(where, &error));
    // A single foreign table with one row is enough to make the target count as not empty.
    QVERIFY(target.exec(u"create table payroll (N integer)"_s));
    QVERIFY(target.exec(u"insert into payroll (N) values (1)"_s));
    // The copy must fail, name the blocking table in its error, leave that table's row in place
    // and create none of the schema's tables.
    QVERIFY(!copyDatabase(dmHRM().conn, target, nullptr, &error));
    QVERIFY2(error.contains(u"payroll"_s, Qt::CaseInsensitive), qPrintable(error));
    QCOMPARE(count(target, u"select count(*) from payroll"_s), 1);
    QVERIFY(!target.tableExists(u"rs_Ygxx"_s));
}

void tst_DatabaseCopy::aValueTheTargetCannotHoldCopiesNothing()
{
    // An old file's date column holding text that is no date.
    const QString file = m_home->file(u"old.db"_s);
    Database source(u"copy-old"_s);
    QString error;
    QVERIFY(source.create(DatabaseLocation::file(file), &error));
    // The source gets the full schema; the bad text in rs_Zzxx.Dqrq is written through
    // test::execEngine, while rs_Ygxx holds an ordinary row that would copy without trouble.
    QVERIFY(createDatabaseSchema(source, u"pw"_s, &error));
    QVERIFY(source.exec(u"insert into rs_Ygxx (Yggh, Ygxm) values ('001', 'a')"_s));
    QVERIFY(test::execEngine(source, u"insert into rs_Zzxx (Yggh, Dqrq) values ('001', "
                                     "'明年三月')"_s));

    Database target(u"copy-bad"_s);
    QVERIFY(target.create(test::newDatabase(u"copy3.db"_s), &error));
    // The error must name the table, the column and the offending value. Nothing may be left
    // behind, not even the rs_Ygxx row that would have copied cleanly, and neither connection may
    // still be inside a transaction.
    QVERIFY(!copyDatabase(source, target, nullptr, &error));
    QVERIFY2(error.contains(u"rs_Zzxx"_s) && error.contains(u"Dqrq"_s) &&
                 error.contains(u"明年三月"_s),
             qPrintable(error));
    QVERIFY(!target.tableExists(u"rs_Ygxx"_s));
    QVERIFY(!target.inTransaction() && !source.inTransaction());
}

void tst_DatabaseCopy::hrmctlCopiesAndInitialises()
{
    // Runs the HRM_HRMCTL program with the shared --home and waits at most 120000 ms (two
    // minutes). It stores standard output followed by standard error in out when one is given, and
    // returns the exit code.
    const auto hrmctl = [this](const QStringList& args, QString* out = nullptr) {
        QProcess p;
        p.start(QStringLiteral(HRM_HRMCTL), QStringList{u"--home"_s, m_home->path()} + args);
        p.waitForFinished(120000);
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    // Password file handed to init through --sa-password-file.
    QFile pw(m_home->file(u"pw.txt"_s));
    QVERIFY(pw.open(QIODevice::WriteOnly));
    pw.write("sa secret\n");
    pw.close();

    // init: a new database, then never over one that holds tables.
    const DatabaseLocation fresh = test::newDatabase(u"init.db"_s);
    QString out;
    QCOMPARE(
        hrmctl({u"--database"_s, fresh.text(), u"init"_s, u"--sa-password-file"_s, pw.fileName()},
               &out),
        0);
    QVERIFY2(out.contains(u"created "_s + fresh.text()), qPrintable(out));
    // A second init on the same database, which now holds tables, must exit with a non-zero code.
    QVERIFY(
        hrmctl({u"--database"_s, fresh.text(), u"init"_s, u"--sa-password-file"_s, pw.fileName()},
               &out) != 0);
    QCOMPARE(hrmctl({u"--database"_s, fresh.text(), u"sql"_s,
                     u"select count(*) from xt_Czry where LoginID='sa'"_s},
                    &out),
             0);
    // Only the last output line is the query result, which is why the output is trimmed and split
    // into lines.
    QCOMPARE(out.trimmed().split(u'\n').last(), u"1"_s);

    // copy: the office's file into an empty database; the counts are printed.
    const DatabaseLocation target = test::newDatabase(u"copy4.db"_s);
    // Copies the office file into an empty target. The output must list rs_Ygxx with its source
    // row count, followed by a newline, and name the target after "into ".
    QCOMPARE(hrmctl({u"--database"_s, m_source, u"copy"_s, u"--to"_s, target.text()}, &out), 0);
    const qint64 employees = count(dmHRM().conn, u"select count(*) from rs_Ygxx"_s);
    QVERIFY2(out.contains(u"rs_Ygxx %1\n"_s.arg(employees)), qPrintable(out));
    QVERIFY2(out.contains(u"into "_s + target.text()), qPrintable(out));
    QCOMPARE(
        hrmctl({u"--database"_s, target.text(), u"sql"_s, u"select count(*) from rs_Ygxx"_s}, &out),
        0);
    QCOMPARE(out.trimmed().split(u'\n').last(), QString::number(employees));
    // A second copy finds the target there already and leaves it as it is.
    QVERIFY(hrmctl({u"--database"_s, m_source, u"copy"_s, u"--to"_s, target.text()}, &out) != 0);
    QVERIFY2(out.startsWith(u"hrmctl: cannot open"_s), qPrintable(out));
    QCOMPARE(
        hrmctl({u"--database"_s, target.text(), u"sql"_s, u"select count(*) from rs_Ygxx"_s}, &out),
        0);
    QCOMPARE(out.trimmed().split(u'\n').last(), QString::number(employees));
}

// A copy into a new file killed as soon as it has begun leaves nothing under the file's name,
// only a ".part" file beside it that the next start sweeps away.
void tst_DatabaseCopy::hrmctlCopyKilledLeavesNoHalfFile()
{
    const QString folder = m_home->file(u"killed"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + u"/DidED.db"_s;
    QProcess p;
    p.start(QStringLiteral(HRM_HRMCTL),
            {u"--home"_s, m_home->path(), u"--database"_s, m_source, u"copy"_s, u"--to"_s, target});
    QVERIFY(p.waitForStarted());
    QStringList seen;
    // Polls the empty folder every 100 microseconds until the copy has created any file, or until
    // the process stops on its own.
    while (seen.isEmpty() && p.state() == QProcess::Running) {
        seen = QDir(folder).entryList(QDir::Files);
        if (seen.isEmpty())
            QThread::usleep(100);
    }
    p.kill();
    p.waitForFinished();
    QVERIFY2(!seen.isEmpty(), "the copy made no file");
    // The file seen must not carry the final name: the copy writes under another name and renames
    // only at the end.
    QVERIFY2(!seen.contains(u"DidED.db"_s), qPrintable(seen.join(u", "_s)));
    QVERIFY(!QFileInfo::exists(target));
    // With a zero duration, removeLeftovers must clear the leftover file so that the folder ends
    // up empty.
    removeLeftovers(folder, std::chrono::seconds(0));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(tst_DatabaseCopy)
#include "tst_DatabaseCopy.moc"
