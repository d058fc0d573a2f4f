/*
 * Checks how the program picks its home folder and where its settings and read-only files come
 * from. resolve() builds a scratch tree under one temporary folder, sets HRM_HOME and expects
 * ProgramFolder::resolve to prefer the --home option, then the environment, then a writable
 * executable folder. It falls back to userDataFolder() when the executable folder cannot be made
 * or sits beside an installed share/hrm tree. Other functions cover removing the option from
 * argument lists, finding the settings file in any case, owner-only folders made by the hrmctl
 * tool, and reading installed files in place. cleanup() clears the process-wide environment
 * variable and folder after every function.
 */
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
    void userDataFolderIsSharedByBothPrograms();
    void installedReadOnlyFiles();

private:
    // One temporary folder for the whole run; each resolve() row builds its tree in it again, and
    // the permissions test puts its homes and password file there too.
    QTemporaryDir m_dir;
};

void tst_ProgramFolder::initTestCase()
{
    // Keeps the fallback to the user's data folder out of the real one.
    QStandardPaths::setTestModeEnabled(true);
    // A failure here stops the run before any function writes outside a temporary folder.
    QVERIFY(m_dir.isValid());
}

void tst_ProgramFolder::cleanup()
{
    // cleanup() runs after every function and every data row, so a HRM_HOME set by one resolve()
    // row or a folder passed to set() does not reach the next one.
    qunsetenv("HRM_HOME");
    ProgramFolder::set(QString());
}

void tst_ProgramFolder::resolve_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("env");      // HRM_HOME, relative to the test folder
    QTest::addColumn<QString>("exeDir");   // relative to the test folder
    QTest::addColumn<QString>("expected"); // relative to the test folder; empty = data folder

    // With no option in the list, only HRM_HOME and the executable folder decide.
    const QStringList plain{QStringLiteral("hrm")};
    // An '@' in an argument is replaced with the test folder path by resolve(), so "@opt" becomes
    // "<test folder>/opt", which does not exist yet and must be created.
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
    // resolve() makes "blocked" a plain file, so "blocked/exe" can never be created and the empty
    // expectation asks for userDataFolder().
    QTest::newRow("unusable executable folder") << plain << ""
                                                << "blocked/exe"
                                                << "";
    // usr/share/hrm/ holds the read-only files: an installed program, writable or not.
    QTest::newRow("installed executable") << plain << ""
                                          << "usr/bin"
                                          << "";
    QTest::newRow("installed, --home still wins")
        << QStringList{QStringLiteral("hrm"), QStringLiteral("--home=@opt3")} << ""
        << "usr/bin"
        << "opt3";
    // other/share/hrm exists but has no database/regioncode.dat, so the folder is not taken for an
    // installed program and is used as a writable program folder.
    QTest::newRow("share folder without the program's files") << plain << ""
                                                              << "other/bin"
                                                              << "other/bin";
}

void tst_ProgramFolder::resolve()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, env);
    QFETCH(QString, exeDir);
    QFETCH(QString, expected);

    // base ends in '/', so the '@' replacement and the expected value both join without a doubled
    // separator; resolve() must return its folder with a trailing '/'.
    const QString base = m_dir.path() + u'/';
    for (QString& a : arguments)
        a.replace(u'@', base);
    // mkpath succeeds on folders that already exist, so every row can build the same tree again in
    // the shared folder.
    QDir(base).mkpath(QStringLiteral("exe"));
    QDir(base).mkpath(QStringLiteral("usr/bin"));
    QDir(base).mkpath(QStringLiteral("usr/share/hrm/database"));
    QDir(base).mkpath(QStringLiteral("other/bin"));
    QDir(base).mkpath(QStringLiteral("other/share/hrm"));
    // An empty regioncode.dat under usr/share/hrm is what marks usr/bin as an installed program;
    // its content is never read.
    QFile region(base + QStringLiteral("usr/share/hrm/database/regioncode.dat"));
    QVERIFY(region.open(QIODevice::WriteOnly));
    region.close();
    QFile blocker(base + QStringLiteral("blocked")); // a file, so no folder can be made below
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Rows without an environment value set HRM_HOME to empty text rather than removing it, and
    // still expect the executable folder, so an empty value must count as absent.
    if (!env.isEmpty())
        qputenv("HRM_HOME", (base + env).toLocal8Bit());
    else
        qputenv("HRM_HOME", QByteArray());

    // userDataFolder() runs under the test mode set in initTestCase, so it points into the test
    // location, not the user's own data.
    const QString want =
        expected.isEmpty() ? ProgramFolder::userDataFolder() : base + expected + u'/';
    // The option, environment and executable-folder rows name folders that resolve() must create
    // when they are missing, which the isDir check below confirms.
    QCOMPARE(ProgramFolder::resolve(arguments, base + exeDir), want);
    if (!expected.isEmpty())
        QVERIFY(QFileInfo(want).isDir()); // created when missing
}

void tst_ProgramFolder::takeHomeOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QStringList>("rest");

    // Both "--home value" and "--home=value" are taken out of the list; every other argument stays
    // in its order.
    QTest::newRow("separate value") << QStringList{"hrm", "-x", "--home", "/a b", "y"} << "/a b"
                                    << QStringList{"hrm", "-x", "y"};
    QTest::newRow("equals sign") << QStringList{"hrm", "--home=/b", "y"} << "/b"
                                 << QStringList{"hrm", "y"};
    QTest::newRow("absent") << QStringList{"hrm", "y"} << "" << QStringList{"hrm", "y"};
    // Every --home is removed, and the value of the last one is returned.
    QTest::newRow("last one counts")
        << QStringList{"hrm", "--home", "/a", "--home=/b"} << "/b" << QStringList{"hrm"};
    // A --home with no value after it is left in the list and the result is empty.
    QTest::newRow("missing value kept")
        << QStringList{"hrm", "--home"} << "" << QStringList{"hrm", "--home"};
}

void tst_ProgramFolder::takeHomeOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, home);
    QFETCH(QStringList, rest);
    // takeHomeOption changes the list it is given; rest is what must remain.
    QCOMPARE(hrm::takeHomeOption(arguments), home);
    QCOMPARE(arguments, rest);
}

void tst_ProgramFolder::settingsFileIgnoresCase()
{
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());
    // With no settings file on disk, the name is sys.ini directly under the folder. Once a file
    // differing only in case exists, that file's real name is returned.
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
    // umask(0) returns the old mask, which is put back before the first QVERIFY. A failing check
    // returns early and would otherwise leave the process creating files anyone can write.
    const mode_t before = ::umask(0);
    QFile f(passwordFile);
    // Under umask 0 QFile creates the file readable and writable by everyone, which is what the
    // first init run must warn about.
    const bool written = f.open(QIODevice::WriteOnly) && f.write("s3cret\n") == 7;
    f.close();
    // The lambda holds home by reference, so giving home a new value later sends the next runs to
    // another folder.
    const auto hrmctl = [&home](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        p.start(QStringLiteral(HRM_HRMCTL), QStringList{QStringLiteral("--home"), home} + args);
        // Exit code and standard error are returned together, so a failed run shows its message in
        // the check that follows.
        p.waitForFinished(60000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    const auto init =
        hrmctl({QStringLiteral("init"), QStringLiteral("--sa-password-file"), passwordFile});
    // The backup run is what creates DBBack, one of the folders whose mode is checked below.
    const auto backup = hrmctl({QStringLiteral("backup")});
    ::umask(before);
    QVERIFY(written);
    QVERIFY2(init.first == 0, qPrintable(init.second));
    QVERIFY2(backup.first == 0, qPrintable(backup.second));
    for (const QString& folder :
         {home, home + QStringLiteral("/database"), home + QStringLiteral("/DBBack")}) {
        struct stat st = {};
        QVERIFY2(::stat(QFile::encodeName(folder).constData(), &st) == 0, qPrintable(folder));
        // Only the permission bits are kept; 0700 is read, write and search for the owner and
        // nothing for group or others.
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
    }
    // Made under umask 0 the file is readable by all: said on one line, and the database is made.
    QVERIFY2(init.second.contains(QStringLiteral("chmod 600")), qPrintable(init.second));
    // Exactly one newline: the warning is a single line and nothing else was printed.
    QCOMPARE(init.second.count(u'\n'), 1);

    // Kept for the owner alone, it is not mentioned.
    QVERIFY(QFile::setPermissions(passwordFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // A new home, so the second init makes a fresh database instead of finding the first one.
    home = m_dir.filePath(QStringLiteral("closed"));
    const auto quiet =
        hrmctl({QStringLiteral("init"), QStringLiteral("--sa-password-file"), passwordFile});
    QVERIFY2(quiet.first == 0, qPrintable(quiet.second));
    QVERIFY2(quiet.second.isEmpty(), qPrintable(quiet.second));
}

void tst_ProgramFolder::userDataFolderIsSharedByBothPrograms()
{
    // hrm and hrmctl must find one database: the folder does not follow the program's name.
    const QString before = ProgramFolder::userDataFolder();
    // Changing the application name must not change the folder userDataFolder() returns.
    QCoreApplication::setApplicationName(QStringLiteral("hrmctl"));
    QCOMPARE(ProgramFolder::userDataFolder(), before);
    QVERIFY(before.endsWith(QStringLiteral("/hrm/")));
}

// An installed program reads its read-only files where they are installed, copies none of them
// into the user's folder, and prefers a copy the office put into the program folder.
void tst_ProgramFolder::installedReadOnlyFiles()
{
    // prefix mirrors an installed layout: bin beside share/hrm holding the program's read-only
    // files.
    QTemporaryDir prefix;
    QTemporaryDir home;
    const QString shared = prefix.path() + QStringLiteral("/share/hrm/");
    QVERIFY(QDir().mkpath(prefix.path() + QStringLiteral("/bin")));
    QVERIFY(QDir().mkpath(shared + QStringLiteral("database")));
    // The files are empty and each QFile closes when its loop pass ends; only their existence
    // matters.
    for (const char* name : {"database/regioncode.dat", "splash.jpg", "guide/index.html"}) {
        QDir().mkpath(QFileInfo(shared + QLatin1String(name)).absolutePath());
        QFile f(shared + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString bin = prefix.path() + QStringLiteral("/bin");
    // For a bin folder whose prefix holds the files, both calls return the share/hrm folder with a
    // trailing '/'. For a folder without them, installedFilesFolder is empty and readOnlyFolderFor
    // falls back to the folder itself.
    QCOMPARE(ProgramFolder::installedFilesFolder(bin), shared);
    QCOMPARE(ProgramFolder::readOnlyFolderFor(bin), shared);
    QCOMPARE(ProgramFolder::installedFilesFolder(home.path()), QString());
    QCOMPARE(ProgramFolder::readOnlyFolderFor(home.path()), home.path() + u'/');

    ProgramFolder::set(home.path());
    // From here the read-only files are looked up in the installed share folder while the program
    // folder is the empty temporary home.
    ProgramFolder::setReadOnlyFolder(ProgramFolder::readOnlyFolderFor(bin));
    // An empty result is expected, and splash.jpg must not appear in the home folder.
    QVERIFY(installProgramFiles(bin).isEmpty());
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("splash.jpg"))));
    QCOMPARE(ProgramFolder::regionCodeFile(), shared + QStringLiteral("database/regioncode.dat"));
    QCOMPARE(ProgramFolder::splashFile(), shared + QStringLiteral("splash.jpg"));
    QCOMPARE(ProgramFolder::guideFile(), shared + QStringLiteral("guide/index.html"));

    // A regioncode.dat in the program folder's own database folder takes precedence over the
    // installed one.
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("database")));
    QFile own(home.filePath(QStringLiteral("database/regioncode.dat")));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.close();
    QCOMPARE(ProgramFolder::regionCodeFile(), own.fileName());
    // The read-only folder is process-wide, so it is cleared for later functions.
    ProgramFolder::setReadOnlyFolder(QString());
}

QTEST_GUILESS_MAIN(tst_ProgramFolder)
#include "tst_ProgramFolder.moc"
