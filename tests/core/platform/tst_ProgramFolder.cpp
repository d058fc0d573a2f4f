#include "core/platform/ProgramFolder.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace hrm;

class tst_ProgramFolder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void resolve_data();
    void resolve();
    void takeHomeOption_data();
    void takeHomeOption();
    void settingsFileIgnoresCase();
    void dataFoldersAreTheOwnersWhateverTheUmask();

private:
    QTemporaryDir m_dir;
};

void tst_ProgramFolder::initTestCase()
{
    // Keeps the fallback to the user's data folder out of the real one.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void tst_ProgramFolder::cleanup()
{
    qunsetenv("HRM_HOME");
    ProgramFolder::set(QString());
}

void tst_ProgramFolder::resolve_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("env");      // HRM_HOME, relative to the test folder
    QTest::addColumn<QString>("exeDir");   // relative to the test folder
    QTest::addColumn<QString>("expected"); // relative to the test folder; empty = data folder

    const QStringList plain{QStringLiteral("hrm")};
    QTest::newRow("option wins over environment")
        << QStringList{QStringLiteral("hrm"), QStringLiteral("--home"), QStringLiteral("@opt")}
        << "env"
        << "exe"
        << "opt";
    QTest::newRow("option with equals sign")
        << QStringList{QStringLiteral("hrm"), QStringLiteral("--home=@opt2")} << "env"
        << "exe"
        << "opt2";
    QTest::newRow("environment wins over executable folder") << plain << "env"
                                                             << "exe"
                                                             << "env";
    QTest::newRow("writable executable folder") << plain << ""
                                                << "exe"
                                                << "exe";
    QTest::newRow("unusable executable folder") << plain << ""
                                                << "blocked/exe"
                                                << "";
}

void tst_ProgramFolder::resolve()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, env);
    QFETCH(QString, exeDir);
    QFETCH(QString, expected);

    const QString base = m_dir.path() + u'/';
    for (QString& a : arguments)
        a.replace(u'@', base);
    QDir(base).mkpath(QStringLiteral("exe"));
    QFile blocker(base + QStringLiteral("blocked")); // a file, so no folder can be made below
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    if (!env.isEmpty())
        qputenv("HRM_HOME", (base + env).toLocal8Bit());
    else
        qputenv("HRM_HOME", QByteArray());

    const QString want =
        expected.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u'/'
            : base + expected + u'/';
    QCOMPARE(ProgramFolder::resolve(arguments, base + exeDir), want);
    if (!expected.isEmpty())
        QVERIFY(QFileInfo(want).isDir()); // created when missing
}

void tst_ProgramFolder::takeHomeOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QStringList>("rest");

    QTest::newRow("separate value") << QStringList{"hrm", "-x", "--home", "/a b", "y"} << "/a b"
                                    << QStringList{"hrm", "-x", "y"};
    QTest::newRow("equals sign") << QStringList{"hrm", "--home=/b", "y"} << "/b"
                                 << QStringList{"hrm", "y"};
    QTest::newRow("absent") << QStringList{"hrm", "y"} << "" << QStringList{"hrm", "y"};
    QTest::newRow("last one counts")
        << QStringList{"hrm", "--home", "/a", "--home=/b"} << "/b" << QStringList{"hrm"};
    QTest::newRow("missing value kept")
        << QStringList{"hrm", "--home"} << "" << QStringList{"hrm", "--home"};
}

void tst_ProgramFolder::takeHomeOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, home);
    QFETCH(QStringList, rest);
    QCOMPARE(hrm::takeHomeOption(arguments), home);
    QCOMPARE(arguments, rest);
}

void tst_ProgramFolder::settingsFileIgnoresCase()
{
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());
    QCOMPARE(ProgramFolder::settingsFile(), dir.path() + QStringLiteral("/sys.ini"));
    QFile f(dir.filePath(QStringLiteral("SyS.InI")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(ProgramFolder::settingsFile(), dir.path() + QStringLiteral("/SyS.InI"));
}

// Under a umask that lets everyone write, the folders the program makes for its data (and the
// program folder itself when it makes it) are still its owner's alone, and a password file others
// can read is pointed out.
void tst_ProgramFolder::dataFoldersAreTheOwnersWhateverTheUmask()
{
    QString home = m_dir.filePath(QStringLiteral("open/home"));
    const QString passwordFile = m_dir.filePath(QStringLiteral("pw.txt"));
    const mode_t before = ::umask(0);
    QFile f(passwordFile);
    const bool written = f.open(QIODevice::WriteOnly) && f.write("s3cret\n") == 7;
    f.close();
    const auto hrmctl = [&home](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        p.start(QStringLiteral(HRM_HRMCTL), QStringList{QStringLiteral("--home"), home} + args);
        p.waitForFinished(60000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    const auto init =
        hrmctl({QStringLiteral("init"), QStringLiteral("--sa-password-file"), passwordFile});
    const auto backup = hrmctl({QStringLiteral("backup")});
    ::umask(before);
    QVERIFY(written);
    QVERIFY2(init.first == 0, qPrintable(init.second));
    QVERIFY2(backup.first == 0, qPrintable(backup.second));
    for (const QString& folder :
         {home, home + QStringLiteral("/database"), home + QStringLiteral("/DBBack")}) {
        struct stat st = {};
        QVERIFY2(::stat(QFile::encodeName(folder).constData(), &st) == 0, qPrintable(folder));
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
    }
    // Made under umask 0 the file is readable by all: said on one line, and the database is made.
    QVERIFY2(init.second.contains(QStringLiteral("chmod 600")), qPrintable(init.second));
    QCOMPARE(init.second.count(u'\n'), 1);

    // Kept for the owner alone, it is not mentioned.
    QVERIFY(QFile::setPermissions(passwordFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    home = m_dir.filePath(QStringLiteral("closed"));
    const auto quiet =
        hrmctl({QStringLiteral("init"), QStringLiteral("--sa-password-file"), passwordFile});
    QVERIFY2(quiet.first == 0, qPrintable(quiet.second));
    QVERIFY2(quiet.second.isEmpty(), qPrintable(quiet.second));
}

QTEST_GUILESS_MAIN(tst_ProgramFolder)
#include "tst_ProgramFolder.moc"
