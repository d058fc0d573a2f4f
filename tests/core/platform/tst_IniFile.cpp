/*
 * Tests the case-insensitive INI reader and writer, and the application settings built on it. Each
 * case writes bytes into a fresh QTemporaryDir, then checks both what IniFile returns and the
 * exact bytes left on disk. Reads must never create a file and fall back to the caller's default.
 * Writes must change only the target line, keeping the spelling, blanks, comments and line endings
 * of every other line, and leave the old file whole when they fail. Data-driven slots pair a _data
 * method that fills named columns with a body that fetches them with QFETCH.
 */
#include "TestSupport.h"

#include "core/platform/AppSettings.h"
#include "core/platform/IniFile.h"
#include "core/platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace hrm;

namespace {

// Replaces the file at path with exactly these bytes. A failed QVERIFY2 or QCOMPARE here returns
// only from this helper, so the failure is recorded and the calling test keeps running.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(f.errorString()));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty file compare
// the same in the byte checks.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// QtTest runs each private slot as a test case; a slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class tst_IniFile : public QObject
{
    Q_OBJECT
private slots:
    void namesMatchWithoutCase_data();
    void namesMatchWithoutCase();
    void missingFileOrKeyReadsDefault();
    void numbersAndBooleans_data();
    void numbersAndBooleans();
    void writeKeepsOtherLines_data();
    void writeKeepsOtherLines();
    void firstWriteCreatesFolderAndFile();
    void writeFindsFileWhoseNameDiffersInCase();
    void readsOldCodePageAndBom();
    void refusesValuesThatWouldBreakTheFile();
    void failedWriteKeepsOldFile();
    void unusablePaths();
    void appSettingsDefaults();
    void appSettingsRoundTrip();
};

void tst_IniFile::namesMatchWithoutCase_data()
{
    QTest::addColumn<QString>("fileOnDisk");
    QTest::addColumn<QString>("fileGiven");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Every row reads the same file written in the test body; only the spelling of the file name,
    // section and key changes, and "none" is the default that signals no match.
    QTest::newRow("same spelling") << "sys.ini"
                                   << "sys.ini"
                                   << "DBset"
                                   << "BackClass"
                                   << "2";
    QTest::newRow("section case") << "sys.ini"
                                  << "sys.ini"
                                  << "DBSet"
                                  << "BackClass"
                                  << "2";
    QTest::newRow("key case") << "sys.ini"
                              << "sys.ini"
                              << "Awoke"
                              << "isDisp"
                              << "0";
    QTest::newRow("both upper") << "sys.ini"
                                << "sys.ini"
                                << "AWOKE"
                                << "ISDISP"
                                << "0";
    // On a case-sensitive file system these two rows pass only if IniFile finds a file whose name
    // differs from the given one in case alone.
    QTest::newRow("file name case") << "Sys.ini"
                                    << "sys.ini"
                                    << "dbset"
                                    << "backclass"
                                    << "2";
    QTest::newRow("file name upper") << "sys.ini"
                                     << "SYS.INI"
                                     << "Tips"
                                     << "TipsPos"
                                     << "7";
    // The file holds "  [ Tips ]  " and "  TipsPos  =  7  ", so blanks around and inside the
    // brackets, around the key and around the value must all be ignored.
    QTest::newRow("blanks around") << "sys.ini"
                                   << "sys.ini"
                                   << "Tips"
                                   << "tipspos"
                                   << "7";
    // [Login] exists but is empty, and BackClass lives only in [DBset], so the search is confined
    // to the named section and the default comes back.
    QTest::newRow("section elsewhere") << "sys.ini"
                                       << "sys.ini"
                                       << "Login"
                                       << "BackClass"
                                       << "none";
}

void tst_IniFile::namesMatchWithoutCase()
{
    QFETCH(QString, fileOnDisk);
    QFETCH(QString, fileGiven);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    writeBytes(dir.filePath(fileOnDisk), "[DBset]\nBackClass=2\n[Awoke]\nIsDisp=0\n"
                                         "  [ Tips ]  \n  TipsPos  =  7  \n[Login]\n");
    QCOMPARE(IniFile::readString(dir.filePath(fileGiven), section, key, QStringLiteral("none")),
             expected);
}

void tst_IniFile::missingFileOrKeyReadsDefault()
{
    QTemporaryDir dir;
    // The folder "nothing" does not exist either, so the check below also shows that no folder is
    // made on read.
    const QString missing = dir.filePath(QStringLiteral("nothing/sys.ini"));
    QCOMPARE(
        IniFile::readString(missing, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")),
        QStringLiteral("d"));
    QCOMPARE(IniFile::readInt(missing, QStringLiteral("A"), QStringLiteral("B"), 5), 5);
    QCOMPARE(IniFile::readBool(missing, QStringLiteral("A"), QStringLiteral("B"), true), true);
    QVERIFY(!QFileInfo::exists(missing)); // reading creates nothing

    const QString file = dir.filePath(QStringLiteral("sys.ini"));
    // [A] appears twice: C=3 sits in the first block and Empty= in the second, so the reader has
    // to look in every block of the section.
    writeBytes(file, "; B=1\nB=2\n[A]\nC=3\n[X]\nB=4\n[A]\nEmpty=\n");
    // A comment, a key before any section and a key in another section are not A/B.
    QCOMPARE(IniFile::readInt(file, QStringLiteral("A"), QStringLiteral("B"), 9), 9);
    // A key present with no value is an empty text, not the default.
    QCOMPARE(IniFile::readString(file, QStringLiteral("A"), QStringLiteral("Empty"),
                                 QStringLiteral("d")),
             QString());
    // An empty value is not a number, so readInt falls back to 9 even though readString returns
    // empty text for the same key.
    QCOMPARE(IniFile::readInt(file, QStringLiteral("A"), QStringLiteral("Empty"), 9), 9);
}

void tst_IniFile::numbersAndBooleans_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("asInt");        // default 77
    QTest::addColumn<bool>("asBoolTrue");  // default true
    QTest::addColumn<bool>("asBoolFalse"); // default false

    // readBool gives false for 0 and true for any other integer readInt accepts; for text readInt
    // rejects it returns its default, so those rows differ only in the two bool columns.
    QTest::newRow("zero") << QByteArray("0") << 0 << false << false;
    QTest::newRow("one") << QByteArray("1") << 1 << true << true;
    QTest::newRow("two") << QByteArray("2") << 2 << true << true;
    QTest::newRow("negative") << QByteArray("-3") << -3 << true << true;
    QTest::newRow("blanks") << QByteArray("  12\t") << 12 << true << true;
    QTest::newRow("empty") << QByteArray("") << 77 << true << false;
    QTest::newRow("word") << QByteArray("yes") << 77 << true << false;
    QTest::newRow("true") << QByteArray("true") << 77 << true << false;
    QTest::newRow("decimal") << QByteArray("1.5") << 77 << true << false;
    QTest::newRow("trailing text") << QByteArray("12abc") << 77 << true << false;
    QTest::newRow("hex") << QByteArray("0x10") << 77 << true << false;
    // The value exceeds the int range, so it must be rejected as a whole rather than wrapped or
    // clamped.
    QTest::newRow("too large") << QByteArray("99999999999") << 77 << true << false;
}

void tst_IniFile::numbersAndBooleans()
{
    QFETCH(QByteArray, value);
    QFETCH(int, asInt);
    QFETCH(bool, asBoolTrue);
    QFETCH(bool, asBoolFalse);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sys.ini"));
    writeBytes(file, "[S]\nK=" + value + "\n");
    const QString s = QStringLiteral("S"), k = QStringLiteral("K");
    QCOMPARE(IniFile::readInt(file, s, k, 77), asInt);
    QCOMPARE(IniFile::readBool(file, s, k, true), asBoolTrue);
    QCOMPARE(IniFile::readBool(file, s, k, false), asBoolFalse);

    // These writes all overwrite the same key; they show that writeInt stores plain decimal text
    // and that writeBool stores 1 or 0.
    QVERIFY(IniFile::writeInt(file, s, k, -42));
    QCOMPARE(IniFile::readString(file, s, k), QStringLiteral("-42"));
    QVERIFY(IniFile::writeBool(file, s, k, true));
    QCOMPARE(IniFile::readString(file, s, k), QStringLiteral("1"));
    QVERIFY(IniFile::writeBool(file, s, k, false));
    QCOMPARE(IniFile::readString(file, s, k), QStringLiteral("0"));
    QCOMPARE(IniFile::readBool(file, s, k, true), false);
}

void tst_IniFile::writeKeepsOtherLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // The base file uses CRLF endings, a section spelt [dbSET], blanks around one '=', two keys
    // that differ only in case, a blank line, comments, and a last line with no line break.
    const QByteArray file = "; settings\r\n"
                            "[dbSET]\r\n"
                            "DBServer = C:/old.db\r\n"
                            "backclass=1\r\n"
                            "BackClass=2\r\n"
                            "\r\n"
                            "; reminders\r\n"
                            "[Awoke]\r\n"
                            "IsDisp=1";

    // Only the text after '=' changes; the stored spelling "DBServer = " and the header [dbSET]
    // stay as they were, even though the lookup used other spellings.
    QTest::newRow("replace keeps spelling and blanks")
        << file << "DBSet"
        << "dbserver"
        << "D:/新的/库.db"
        << QByteArray("; settings\r\n[dbSET]\r\nDBServer = D:/新的/库.db\r\nbackclass=1\r\n"
                      "BackClass=2\r\n\r\n; reminders\r\n[Awoke]\r\nIsDisp=1");
    // backclass=1 is the first case-insensitive match, so it alone is replaced and BackClass=2
    // keeps its value.
    QTest::newRow("replace first of duplicates")
        << file << "DBset"
        << "BackClass"
        << "3"
        << QByteArray("; settings\r\n[dbSET]\r\nDBServer = C:/old.db\r\nbackclass=3\r\n"
                      "BackClass=2\r\n\r\n; reminders\r\n[Awoke]\r\nIsDisp=1");
    QTest::newRow("replace value on last line")
        << file << "awoke"
        << "isDisp"
        << "0"
        << QByteArray("; settings\r\n[dbSET]\r\nDBServer = C:/old.db\r\nbackclass=1\r\n"
                      "BackClass=2\r\n\r\n; reminders\r\n[Awoke]\r\nIsDisp=0");
    // The new key goes right after the section's last key line, before the blank line, so that
    // blank line and the "; reminders" comment stay ahead of [Awoke]; the new line uses the file's
    // CRLF ending.
    QTest::newRow("new key after the section's last value")
        << file << "DBset"
        << "BackPath"
        << "/backup/"
        << QByteArray("; settings\r\n[dbSET]\r\nDBServer = C:/old.db\r\nbackclass=1\r\n"
                      "BackClass=2\r\nBackPath=/backup/\r\n\r\n; reminders\r\n[Awoke]\r\n"
                      "IsDisp=1");
    // A CRLF is first added after IsDisp=1 so the new line does not join it, and the new line
    // itself ends in CRLF.
    QTest::newRow("new key in last section without final line break")
        << file << "Awoke"
        << "Other"
        << "x"
        << QByteArray("; settings\r\n[dbSET]\r\nDBServer = C:/old.db\r\nbackclass=1\r\n"
                      "BackClass=2\r\n\r\n; reminders\r\n[Awoke]\r\nIsDisp=1\r\nOther=x\r\n");
    // An unknown section is appended at the end with its header and key, after the missing line
    // break has been added.
    QTest::newRow("new section at the end")
        << file << "Tips"
        << "TipsPos"
        << "5"
        << QByteArray("; settings\r\n[dbSET]\r\nDBServer = C:/old.db\r\nbackclass=1\r\n"
                      "BackClass=2\r\n\r\n; reminders\r\n[Awoke]\r\nIsDisp=1\r\n[Tips]\r\n"
                      "TipsPos=5\r\n");
    // In this LF file a value made only of blanks is replaced by the new value, and no blanks are
    // kept after '='.
    QTest::newRow("empty value gets one") << QByteArray("[S]\nK=   \n") << "S"
                                          << "K"
                                          << "v" << QByteArray("[S]\nK=v\n");
    // A section with no keys gets the new key directly under its header, ahead of the next
    // section.
    QTest::newRow("new key in empty section") << QByteArray("[S]\n[T]\nK=1\n") << "S"
                                              << "K"
                                              << "2" << QByteArray("[S]\nK=2\n[T]\nK=1\n");
    // The key is found in the second block of the section, spelt [s], and is replaced there rather
    // than added to the first block.
    QTest::newRow("section named twice") << QByteArray("[S]\nA=1\n[T]\n[s]\nK=1\n") << "S"
                                         << "K"
                                         << "2" << QByteArray("[S]\nA=1\n[T]\n[s]\nK=2\n");
    // With no line break to copy, LF is used: one is added after the header and one after the new
    // line.
    QTest::newRow("no line break anywhere") << QByteArray("[S]") << "S"
                                            << "K"
                                            << "1" << QByteArray("[S]\nK=1\n");
}

void tst_IniFile::writeKeepsOtherLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sys.ini"));
    writeBytes(file, before);
    QString error;
    // The error text is printed if the write reports failure.
    QVERIFY2(IniFile::writeString(file, section, key, value, &error), qPrintable(error));
    QCOMPARE(readBytes(file), after);
    // No value in these rows has outer blanks, so the trimmed read-back must equal what was
    // written.
    QCOMPARE(IniFile::readString(file, section, key), value);
}

void tst_IniFile::firstWriteCreatesFolderAndFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a/b/sys.ini"));
    // Both missing folders a and b must be created, and a new file uses LF endings.
    QVERIFY(IniFile::writeInt(file, QStringLiteral("DBset"), QStringLiteral("BackClass"), 3));
    QVERIFY(IniFile::writeString(file, QStringLiteral("Login"), QStringLiteral("LastLoginId"),
                                 QStringLiteral("  张三  ")));
    // The value is stored with its outer blanks as given.
    QCOMPARE(readBytes(file), QByteArray("[DBset]\nBackClass=3\n[Login]\nLastLoginId=  张三  \n"));
    // Text is stored as given and read back trimmed.
    QCOMPARE(IniFile::readString(file, QStringLiteral("login"), QStringLiteral("lastloginid")),
             QStringLiteral("张三"));
}

void tst_IniFile::writeFindsFileWhoseNameDiffersInCase()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("Sys.ini")), "[Tips]\nTipsPos=3\n");
    QVERIFY(IniFile::writeString(dir.filePath(QStringLiteral("sys.ini")), QStringLiteral("tips"),
                                 QStringLiteral("tipspos"), QStringLiteral("4")));
    // The write must edit Sys.ini in place and not add a second file spelt sys.ini beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Sys.ini")});
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("Sys.ini"))), QByteArray("[Tips]\nTipsPos=4\n"));
}

void tst_IniFile::readsOldCodePageAndBom()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sys.ini"));
    // "D:/人力资源/" in the Chinese 8-bit code page.
    writeBytes(file, QByteArray("[DBset]\r\nBackPath=D:/\xC8\xCB\xC1\xA6\xD7\xCA\xD4\xB4/\r\n"));
    QCOMPARE(IniFile::readString(file, QStringLiteral("DBset"), QStringLiteral("BackPath")),
             QStringLiteral("D:/人力资源/"));

    // A write turns the file into UTF-8 and keeps the other values' text.
    QVERIFY(IniFile::writeInt(file, QStringLiteral("DBset"), QStringLiteral("BackClass"), 1));
    // The whole file, including the untouched BackPath line, is now UTF-8, while its CRLF endings
    // are kept.
    QCOMPARE(readBytes(file),
             QStringLiteral("[DBset]\r\nBackPath=D:/人力资源/\r\nBackClass=1\r\n").toUtf8());

    // A UTF-8 byte order mark before the first header must not stop [Login] being read as a
    // section.
    writeBytes(file, "\xEF\xBB\xBF[Login]\nLastLoginId=管理员\n");
    QCOMPARE(IniFile::readString(file, QStringLiteral("Login"), QStringLiteral("LastLoginId")),
             QStringLiteral("管理员"));
    QVERIFY(IniFile::writeString(file, QStringLiteral("Login"), QStringLiteral("LastLoginId"),
                                 QStringLiteral("sa")));
    QCOMPARE(readBytes(file), QByteArray("[Login]\nLastLoginId=sa\n")); // no BOM written
}

void tst_IniFile::refusesValuesThatWouldBreakTheFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sys.ini"));
    writeBytes(file, "[S]\nK=1\n");
    // Each row holds a section, key or value that would change how the file parses: a line break
    // or carriage return in the value, an empty name, '=' in the key, ']' in the section, or a key
    // starting with ';'.
    const struct
    {
        const char* section;
        const char* key;
        const char* value;
    } rows[] = {{"S", "K", "a\nb"}, {"S", "K", "a\r"}, {"", "K", "v"},  {"S", "", "v"},
                {"S", "K=L", "v"},  {"S]", "K", "v"},  {"S", ";K", "v"}};
    // Every row must be refused and must come with error text.
    for (const auto& r : rows) {
        QString error;
        QVERIFY2(!IniFile::writeString(file, QString::fromUtf8(r.section), QString::fromUtf8(r.key),
                                       QString::fromUtf8(r.value), &error),
                 r.value);
        QVERIFY(!error.isEmpty());
    }
    // None of the refused writes may touch the file.
    QCOMPARE(readBytes(file), QByteArray("[S]\nK=1\n"));
}

void tst_IniFile::failedWriteKeepsOldFile()
{
    const QByteArray old = "[DBset]\nBackClass=2\n";
    const QString s = QStringLiteral("DBset");
#ifdef Q_OS_UNIX
    {
        // The disk fills up half way through the write: the old file must stay whole.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sys.ini"));
        writeBytes(file, old);
        // RLIMIT_FSIZE caps the size of any file this process writes; the soft limit is lowered to
        // 64 bytes, and the new content (header, BackClass line and 200 x's) is far larger than
        // that.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 64;
        // A write past the limit raises SIGXFSZ, which would kill the test process; ignoring it
        // makes the write fail with an error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool ok =
            IniFile::writeString(file, s, QStringLiteral("BackPath"), QString(200, u'x'), &error);
        // The limit and handler are restored before any check, because a failing QVERIFY returns
        // at once and would leave the whole test run capped at 64 bytes.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(readBytes(file), old);
        // Hidden files are listed too, so any file the failed write left behind makes this check
        // fail.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("sys.ini")});
    }
#endif
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sys.ini"));
        writeBytes(file, old);
        // The folder is made readable and searchable but not writable, while the file itself keeps
        // its write permission.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        // Write permission is given back on every exit path, early returns from failed checks
        // included, so QTemporaryDir can delete the folder.
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(dir.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        // Checks whether permissions actually bind this user before relying on them.
        QFile probe(dir.filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            // Permissions do not bind this user (root): the size limit above covers the case.
            qInfo("read-only folder not checked: this user can write into it");
        } else {
            QString error;
            // The file is still writable, yet the write must fail and leave its bytes unchanged.
            QVERIFY(!IniFile::writeInt(file, s, QStringLiteral("BackClass"), 3, &error));
            QVERIFY(!error.isEmpty());
            QCOMPARE(readBytes(file), old);
            QCOMPARE(IniFile::readInt(file, s, QStringLiteral("BackClass"), 0), 2);

            // A file that cannot be read reads as defaults and is not overwritten.
            QFile::setPermissions(file, QFileDevice::Permissions());
            QCOMPARE(IniFile::readInt(file, s, QStringLiteral("BackClass"), 9), 9);
            // With the folder writable again, only the unreadable file stands in the way of the
            // next write.
            QFile::setPermissions(dir.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QVERIFY(!IniFile::writeInt(file, s, QStringLiteral("BackClass"), 3, &error));
            // Read permission is restored so readBytes, and later the cleanup, can reach the file.
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            QCOMPARE(readBytes(file), old);
        }
    }
}

void tst_IniFile::unusablePaths()
{
    QTemporaryDir dir;
    QString error;

    // A file where the folder should be.
    writeBytes(dir.filePath(QStringLiteral("blocked")), "x");
    // "blocked" is a regular file, so no folder can be created under it.
    const QString underFile = dir.filePath(QStringLiteral("blocked/sys.ini"));
    QVERIFY(!IniFile::writeInt(underFile, QStringLiteral("S"), QStringLiteral("K"), 1, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(IniFile::readInt(underFile, QStringLiteral("S"), QStringLiteral("K"), 6), 6);

    // A folder where the file should be: it cannot be read, so it reads as defaults, and a
    // write fails instead of replacing it.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sys.ini")));
    // On a case-sensitive file system, "SYS.INI" resolves to the folder only through the
    // case-insensitive name lookup.
    const QString folderFile = dir.filePath(QStringLiteral("SYS.INI"));
    QCOMPARE(IniFile::readString(folderFile, QStringLiteral("S"), QStringLiteral("K"),
                                 QStringLiteral("d")),
             QStringLiteral("d"));
    error.clear();
    QVERIFY(!IniFile::writeInt(folderFile, QStringLiteral("S"), QStringLiteral("K"), 1, &error));
    QVERIFY(!error.isEmpty());
    // The failed write must leave the folder in place.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("sys.ini"))).isDir());
}

void tst_IniFile::appSettingsDefaults()
{
    // test::TempHome supplies the folder whose sys.ini AppSettings uses; home.path() ends in a
    // separator, as the concatenations below show.
    test::TempHome home;
    // With no sys.ini, every getter returns its built-in default.
    QCOMPARE(AppSettings::calcAgeFlag(), QStringLiteral("1"));
    QCOMPARE(AppSettings::dbServer(), QString());
    QCOMPARE(AppSettings::backClass(), 0);
    QCOMPARE(AppSettings::backPath(), home.path() + QStringLiteral("DBBack/"));
    QCOMPARE(AppSettings::lastLoginId(), QStringLiteral("sa"));
    QCOMPARE(AppSettings::isDisp(), true);
    QCOMPARE(AppSettings::tipsPos(), QStringLiteral("1"));
    // Reading every setting must not create the file.
    QVERIFY(!QFileInfo::exists(home.file(QStringLiteral("sys.ini"))));

    // BackPath present but empty, or values that are not numbers, read as the defaults.
    writeBytes(home.file(QStringLiteral("Sys.ini")),
               "[DBSET]\nBackPath=\nBackClass=abc\n[awoke]\nisdisp=no\n");
    QCOMPARE(AppSettings::backPath(), home.path() + QStringLiteral("DBBack/"));
    QCOMPARE(AppSettings::backClass(), 0);
    QCOMPARE(AppSettings::isDisp(), true);

    // The backup folder always ends in a separator; a relative one lies in the program folder.
    writeBytes(home.file(QStringLiteral("Sys.ini")), "[DBset]\nBackPath=/srv/backup\n");
    // A separator is appended to a stored path that lacks one.
    QCOMPARE(AppSettings::backPath(), QStringLiteral("/srv/backup/"));
    writeBytes(home.file(QStringLiteral("Sys.ini")), "[DBset]\nBackPath=copies/\n");
    // A relative path is resolved against home.path().
    QCOMPARE(AppSettings::backPath(), home.path() + QStringLiteral("copies/"));
}

void tst_IniFile::appSettingsRoundTrip()
{
    test::TempHome home;
    QString error;
    // The date is stored in ISO form, year-month-day, as the check below shows.
    QVERIFY2(AppSettings::setCalcAgeFlag(QDate(2006, 11, 26), &error), qPrintable(error));
    QVERIFY(AppSettings::setDbServer(QStringLiteral("/data/hr/DidED.db")));
    QVERIFY(AppSettings::setBackClass(2));
    QVERIFY(AppSettings::setBackPath(QStringLiteral("/srv/备份/")));
    QVERIFY(AppSettings::setLastLoginId(QStringLiteral("王五")));
    QVERIFY(AppSettings::setIsDisp(false));
    QVERIFY(AppSettings::setTipsPos(QStringLiteral("12")));

    QCOMPARE(AppSettings::calcAgeFlag(), QStringLiteral("2006-11-26"));
    QCOMPARE(AppSettings::dbServer(), QStringLiteral("/data/hr/DidED.db"));
    QCOMPARE(AppSettings::backClass(), 2);
    QCOMPARE(AppSettings::backPath(), QStringLiteral("/srv/备份/"));
    QCOMPARE(AppSettings::lastLoginId(), QStringLiteral("王五"));
    QCOMPARE(AppSettings::isDisp(), false);
    QCOMPARE(AppSettings::tipsPos(), QStringLiteral("12"));

    // A fresh file gets the spellings the program has always written: the database path opens
    // [DBSet], the backup values then join it, and the reminder flag is written isDisp.
    QCOMPARE(readBytes(home.file(QStringLiteral("sys.ini"))),
             QStringLiteral("[CalcAge]\nFlag=2006-11-26\n[DBSet]\nDBServer=/data/hr/DidED.db\n"
                            "BackClass=2\nBackPath=/srv/备份/\n[Login]\nLastLoginId=王五\n"
                            "[Awoke]\nisDisp=0\n[Tips]\nTipsPos=12\n")
                 .toUtf8());
}

// Builds main() on a QCoreApplication; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_IniFile.moc"
