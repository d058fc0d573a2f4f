#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// "hrmctl migrate" as a script sees it.
class tst_MigrateCommand : public QObject
{
    Q_OBJECT
private slots:
    void migratesIntoTheProgramFolder();
    void migratesIntoTheGivenDatabase();
    void refusesDamagedFileWithoutCreatingAnything_data();
    void refusesDamagedFileWithoutCreatingAnything();

private:
    hrm::test::TempHome m_home; // where a new test database file goes
    struct Run
    {
        int code;
        QString out;
        QString err;
    };
    static Run hrmctl(const QString& home, const QStringList& args,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(HRM_HRMCTL), QStringList{u"--home"_s, home} + args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    static QString fixture(const QString& name)
    {
        return QStringLiteral(HRM_TEST_FIXTURES "/mdb/") + name;
    }
};

void tst_MigrateCommand::migratesIntoTheProgramFolder()
{
    QTemporaryDir home;
    const QString db = home.filePath(u"database/DidED.db"_s);
    Run r = hrmctl(home.path(), {u"migrate"_s, fixture(u"jet4-with-password.mdb"_s)});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(QFile::exists(db));
    // The sample's table has no place here; it is listed, not copied.
    QVERIFY2(r.out.contains(u"Table1"_s), qPrintable(r.out));
    QVERIFY(r.out.endsWith(u"created "_s + db + u'\n'));

    r = hrmctl(home.path(), {u"sql"_s, u"select count(*) from xt_Bgsz"_s});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.split(u'\n').value(1).toInt() > 0);

    // A second run finds the database there and leaves it alone.
    r = hrmctl(home.path(), {u"migrate"_s, fixture(u"jet4-empty.mdb"_s)});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(u"exists"_s));
}

// --to a new file, or on the test server an empty server database.
void tst_MigrateCommand::migratesIntoTheGivenDatabase()
{
    QTemporaryDir home;
    const QString target = hrm::test::newDatabase(u"other/new.db"_s).text();
    Run r = hrmctl(home.path(),
                   {u"migrate"_s, fixture(u"jet4-with-password.mdb"_s), u"--to"_s, target});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.endsWith(u"created "_s + target + u'\n'), qPrintable(r.out));
    QVERIFY(!QFile::exists(home.filePath(u"database/DidED.db"_s)));

    r = hrmctl(home.path(), {u"--database"_s, target, u"sql"_s, u"select count(*) from xt_Bgsz"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.out.split(u'\n').value(1).toInt() > 0);

    // It is no longer empty: a second migration into it is refused and leaves it alone, saying
    // that the data there is this program's and how to start again.
    r = hrmctl(home.path(), {u"migrate"_s, fixture(u"jet4-empty.mdb"_s), u"--to"_s, target});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err.count(u'\n'), 1);
    if (hrm::test::onServer())
        QVERIFY2(r.err.contains(u"已有本系统的数据"_s) && r.err.contains(u"createdb"_s),
                 qPrintable(r.err));
    r = hrmctl(home.path(), {u"--database"_s, target, u"sql"_s, u"select count(*) from xt_Bgsz"_s});
    QVERIFY(r.out.split(u'\n').value(1).toInt() > 0);
}

void tst_MigrateCommand::refusesDamagedFileWithoutCreatingAnything_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QFile f(fixture(u"jet4-with-password.mdb"_s));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    QTest::newRow("truncated") << good.left(good.size() / 2 + 7);
    QByteArray flipped = good;
    flipped[4] = 'X'; // the signature
    QTest::newRow("signature") << flipped;
    QTest::newRow("spreadsheet") << QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8);
    // Damage the reader library itself complains about on standard error.
    QFile warns(
        QStringLiteral(HRM_SOURCE_DIR "/fuzz/regressions/mdb/library-leak-in-damaged-properties"));
    QVERIFY(warns.open(QIODevice::ReadOnly));
    QTest::newRow("library warnings") << warns.readAll();
}

void tst_MigrateCommand::refusesDamagedFileWithoutCreatingAnything()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir home;
    const QString path = home.filePath(u"old.mdb"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // The reader library loses a few bytes on such a file; under the leak checker the child
    // carries the library's suppression (whole stacks, so that only its own allocations match).
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.contains(u"ASAN_OPTIONS"_s)) {
        env.insert(u"ASAN_OPTIONS"_s, env.value(u"ASAN_OPTIONS"_s) + u":fast_unwind_on_malloc=0"_s);
        env.insert(u"LSAN_OPTIONS"_s,
                   QStringLiteral("print_suppressions=0:suppressions=" HRM_SOURCE_DIR
                                  "/fuzz/lsan-mdb.supp"));
    }
    const Run r = hrmctl(home.path(), {u"migrate"_s, path}, env);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.count(u'\n') == 1, qPrintable(r.err));
    QVERIFY(r.err.contains(u"old.mdb"_s));
    // What the library said is the detail of our line, not lines of its own.
    if (QTest::currentDataTag() == QLatin1String("library warnings"))
        QVERIFY2(r.err.contains(u"读取库的信息"_s), qPrintable(r.err));
    QVERIFY(!QFile::exists(home.filePath(u"database/DidED.db"_s)));
}

QTEST_GUILESS_MAIN(tst_MigrateCommand)
#include "tst_MigrateCommand.moc"
