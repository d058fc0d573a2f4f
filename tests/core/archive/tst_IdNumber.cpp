/*
 * Tests ID-number decoding, the region-code file and its loading, the editor's fill from a number,
 * and the idnumber command of hrmctl. decodeIdNumber only parses and validates the text and leaves
 * region names to RegionCodes. RegionCodes::parse builds the table from text, and
 * RegionCodes::load reads the program folder's file and hands back the same object while the file
 * is unchanged. checkIdNumber combines the two. Without a RegionCodes argument it needs the file,
 * and a missing or empty file stops the check before the number is looked at. Tests that touch the
 * file first make a test::TempHome.
 */
#include "TestSupport.h"

#include "core/archive/IdNumber.h"
#include "core/archive/RegionCodes.h"
#include "core/platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtConcurrent>
#include <QtTest>

#include <numeric>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Creates the parent folders and replaces any existing file. It returns false only when opening
// fails, and the write's own result is not checked.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(bytes);
    return true;
}

bool installShippedRegionFile()
{
    const QString target = ProgramFolder::regionCodeFile();
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite an existing target, so the old file is removed first.
    QFile::remove(target);
    return QFile::copy(QStringLiteral(HRM_SOURCE_DIR "/data/regioncode.dat"), target);
}

// Moves the file's modification time on, so that a rewrite within the same instant still
// counts as a change.
void touchLater(const QString& path, int seconds)
{
    // setFileTime needs an open file. If opening fails, the time is simply left as it was.
    QFile f(path);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(QDateTime::currentDateTime().addSecs(seconds),
                      QFileDevice::FileModificationTime);
}

} // namespace

class tst_IdNumber : public QObject
{
    Q_OBJECT
private slots:
    void decoding_data();
    void decoding();
    void regionNamesFromTheShippedFile_data();
    void regionNamesFromTheShippedFile();
    void readingRules();
    void fileOutOfOrderMissesEntries();
    void changedFileIsReadAgain();
    void missingOrEmptyFileStopsTheCheck();
    void editorFill();
    void sharedBetweenThreads();
    void hrmctlIdNumber();
};

// kind is 1 for an 18-character number and 0 for a 15-character one. A 15-character number's
// two-digit year becomes 19xx, so 49 gives 1949 and 96 gives 1996. Only the last of 18 characters
// may be X or x, blanks are not trimmed, and full-width digits are refused. Every failing row
// expects kind, sex and birth date reset.
void tst_IdNumber::decoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<int>("sex");

    const QDate none;
    QTest::newRow("18, check X") << "11010519491231002X" << true << 1 << QDate(1949, 12, 31) << 2;
    QTest::newRow("18, lower-case x")
        << "11010519491231002x" << true << 1 << QDate(1949, 12, 31) << 2;
    QTest::newRow("18, digit check, male")
        << "440305199003070014" << true << 1 << QDate(1990, 3, 7) << 1;
    QTest::newRow("18, wrong check") << "110105194912310021" << false << 0 << none << 0;
    QTest::newRow("18, X where a digit belongs") << "44030519900307001X" << false << 0 << none << 0;
    QTest::newRow("18, 30 February") << "440305199902300012" << false << 0 << none << 0;
    QTest::newRow("18, X inside") << "1101051949123100X2" << false << 0 << none << 0;
    QTest::newRow("18, full-width digit") << u"11010519491231００2X"_s << false << 0 << none << 0;
    QTest::newRow("15 digits") << "110105491231002" << true << 0 << QDate(1949, 12, 31) << 2;
    // 1996 is a leap year, so 29 February is a real day. The same day in 1999 is refused two rows
    // below.
    QTest::newRow("15, 29 February 1996")
        << "110105960229001" << true << 0 << QDate(1996, 2, 29) << 1;
    QTest::newRow("15, 29 February 1999") << "110105990229001" << false << 0 << none << 0;
    QTest::newRow("15, month 13") << "110105491331002" << false << 0 << none << 0;
    QTest::newRow("15 with a letter") << "11010549123100X" << false << 0 << none << 0;
    QTest::newRow("blank before") << " 11010519491231002X" << false << 0 << none << 0;
    QTest::newRow("blank after") << "110105491231002 " << false << 0 << none << 0;
    QTest::newRow("17 characters") << "11010519491231002" << false << 0 << none << 0;
    QTest::newRow("empty") << "" << false << 0 << none << 0;
}

void tst_IdNumber::decoding()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, kind);
    QFETCH(QDate, birth);
    QFETCH(int, sex);
    TIDNumInfo info;
    info.kind = 7; // whatever a previous call left
    info.sex = 7;
    // Because kind and sex were set to 7 beforehand, the comparisons below prove that a failed
    // decode resets them to 0 rather than leaving them as they were.
    QCOMPARE(decodeIdNumber(text, &info), ok);
    QCOMPARE(info.kind, kind);
    QCOMPARE(info.birthDate, birth);
    QCOMPARE(info.sex, sex);
    // On success the region code is exactly the first six characters. On failure it is empty.
    QCOMPARE(info.regionCode, ok ? text.left(6) : QString());
    // checkState is 2 only for a valid 18-character number. Every other case leaves it 0.
    QCOMPARE(info.checkState, ok && kind == 1 ? 2 : 0);
    QVERIFY(info.regionName.isEmpty()); // the region name is the caller's to look up
}

// A name joins the province entry (xx0000), the city entry (xxxx00) and the county entry. City
// entries 市辖区 and 县 are left out, and an unknown level stops the name at the levels known so far.
// With 110000 the city and county parts are both 00, so the province name appears three times. An
// unknown province, or one of 10 or less, gives an empty name, as do codes that are not six
// digits.
void tst_IdNumber::regionNamesFromTheShippedFile_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("province, city, county") << "440305" << u"广东省深圳市南山区"_s;
    QTest::newRow("city entry 市辖区 left out") << "110105" << u"北京市朝阳区"_s;
    QTest::newRow("city entry 县 left out") << "500229" << u"重庆市城口县"_s;
    QTest::newRow("county unknown") << "440399" << u"广东省深圳市"_s;
    QTest::newRow("city unknown") << "449901" << u"广东省"_s;
    QTest::newRow("city part 00 repeats the province") << "110000" << u"北京市北京市北京市"_s;
    QTest::newRow("province unknown") << "990101" << QString();
    QTest::newRow("province 10 or less") << "100101" << QString();
    QTest::newRow("not six digits") << "44030" << QString();
    QTest::newRow("letters") << "44030a" << QString();
}

void tst_IdNumber::regionNamesFromTheShippedFile()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    test::TempHome home;
    // Each data row installs the shipped file into its own fresh home, so no row depends on what
    // an earlier row loaded.
    QVERIFY(installShippedRegionFile());
    const auto regions = RegionCodes::load();
    QCOMPARE(regions->status(), RegionCodes::Status::Loaded);
    QCOMPARE(regions->regionName(code), name);
}

void tst_IdNumber::readingRules()
{
    // The byte order mark, blank lines and lines starting with # are skipped, and both \r\n and \n
    // end a line. Lines with three parts, a five-digit code, a leading blank, an empty name or a
    // letter in the code are dropped. A blank at the end of a name is kept.
    const RegionCodes codes = RegionCodes::parse(u"\uFEFF# comment,with,commas\r\n"
                                                 "\r\n"
                                                 "110000,北京市\r\n"
                                                 "110100,市辖区,\n" // three parts
                                                 "11010,东城区\n"   // five digits
                                                 " 110102,西城区\n" // blank kept: 7 chars
                                                 "110105,\n"        // no name
                                                 "11010a,x\n"
                                                 "110106,丰台区 \n" // blank kept in name
                                                 "#110107,石景山区\n"
                                                 "120000,天津市"_s);
    QCOMPARE(codes.status(), RegionCodes::Status::Loaded);
    QStringList read;
    for (const TRegionCodeTransRec& e : codes.entries())
        read << e.code + u'=' + e.name;
    QCOMPARE(read, (QStringList{u"110000=北京市"_s, u"110106=丰台区 "_s, u"120000=天津市"_s}));
    QCOMPARE(codes.lookup(u"120000"_s), u"天津市"_s);
    // 110100 appears only on the line with three parts, which was dropped, so it is not found.
    QCOMPARE(codes.lookup(u"110100"_s), QString());
}

void tst_IdNumber::fileOutOfOrderMissesEntries()
{
    const RegionCodes codes = RegionCodes::parse(u"110000,北京市\n"
                                                 "440300,深圳市\n"
                                                 "440000,广东省\n"
                                                 "500000,重庆市\n"
                                                 "130000,河北省\n"_s);
    QCOMPARE(codes.status(), RegionCodes::Status::OutOfOrder);
    QCOMPARE(codes.outOfOrderLine(), 3);
    QVERIFY(codes.isLoaded());
    QVERIFY(codes.errorString().contains(u"3"_s));
    QCOMPARE(codes.lookup(u"130000"_s), QString()); // present, but the search cannot find it
    QCOMPARE(codes.lookup(u"500000"_s), u"重庆市"_s);
}

void tst_IdNumber::changedFileIsReadAgain()
{
    test::TempHome home;
    const QString path = ProgramFolder::regionCodeFile();
    QVERIFY(writeFile(path, "440000,广东省\n"));
    const auto first = RegionCodes::load();
    QCOMPARE(first->lookup(u"440000"_s), u"广东省"_s);
    // The file is unchanged, so load returns the very same object, which the pointer comparison
    // proves.
    QCOMPARE(RegionCodes::load().get(), first.get()); // unchanged: not read again

    QVERIFY(writeFile(path, "440000,广东\n440300,深圳市\n"));
    // Moving the time on makes the rewrite differ from the first read even if both fall within the
    // same clock tick.
    touchLater(path, 5);
    const auto second = RegionCodes::load();
    QVERIFY(second.get() != first.get());
    // 440000 is now 广东. 440300 has 00 as its county part, so the city name repeats: 广东 + 深圳市 +
    // 深圳市.
    QCOMPARE(second->regionName(u"440300"_s), u"广东深圳市深圳市"_s);
    // Holders of the older object keep the old contents, because a reload produces a new object
    // instead of changing the old one.
    QCOMPARE(first->lookup(u"440000"_s), u"广东省"_s); // a copy in use stays as it was

    // Same size, new time.
    QVERIFY(writeFile(path, "440000,广西\n440300,深圳市\n"));
    // The contents have the same byte count as before, so only the newer time can show the change.
    touchLater(path, 10);
    QCOMPARE(RegionCodes::load()->lookup(u"440000"_s), u"广西"_s);

    QVERIFY(QFile::remove(path));
    QCOMPARE(RegionCodes::load()->status(), RegionCodes::Status::Missing);
}

void tst_IdNumber::missingOrEmptyFileStopsTheCheck()
{
    test::TempHome home;
    const QString path = ProgramFolder::regionCodeFile();
    // The message checkIdNumber gives whenever the region file is missing or unusable.
    const QString message = u"身份证号码校验相关系统文件丢失，校验失败！"_s;

    auto regions = RegionCodes::load();
    QCOMPARE(regions->status(), RegionCodes::Status::Missing);
    QVERIFY(!regions->isLoaded());
    QVERIFY(regions->errorString().contains(path));
    // Without a RegionCodes argument checkIdNumber loads the file itself, so the missing file
    // decides the result even for a valid number.
    IdNumberFill fill = checkIdNumber(u"11010519491231002X"_s);
    QVERIFY(!fill.ok);
    QCOMPARE(fill.message, message);

    // The only data line uses a semicolon, so no entry survives and the status is Empty rather
    // than Missing.
    QVERIFY(writeFile(path, "# only a comment\n110000;北京市\n"));
    regions = RegionCodes::load();
    QCOMPARE(regions->status(), RegionCodes::Status::Empty);
    QVERIFY(!regions->errorString().isEmpty());
    // The file is missing before the number is looked at, malformed or not.
    QCOMPARE(checkIdNumber(u"bad"_s).message, message);
}

void tst_IdNumber::editorFill()
{
    const RegionCodes regions = RegionCodes::parse(u"110000,北京市\n110100,市辖区\n"
                                                   "110105,朝阳区\n"_s);
    // The region is in the table, so the native place is its joined name. The sex that decode
    // reports as 2 for this number is filled in as 女.
    IdNumberFill fill = checkIdNumber(u"11010519491231002x"_s, regions);
    QVERIFY(fill.ok);
    QCOMPARE(fill.nativePlace, u"北京市朝阳区"_s);
    QCOMPARE(fill.birthDate, QDate(1949, 12, 31));
    QCOMPARE(fill.sex, u"女"_s);

    fill = checkIdNumber(u"440305199003070014"_s, regions); // region not in the file
    QVERIFY(fill.ok);
    // A region missing from the table still gives a valid fill, with 未知 as the native place.
    QCOMPARE(fill.nativePlace, u"未知"_s);
    QCOMPARE(fill.birthDate, QDate(1990, 3, 7));
    QCOMPARE(fill.sex, u"男"_s);

    // The check character does not match, so the fill fails and all three fields stay empty.
    fill = checkIdNumber(u"110105194912310021"_s, regions);
    QVERIFY(!fill.ok);
    QCOMPARE(fill.message, u"输入的身份证号码不正确。"_s);
    QVERIFY(fill.nativePlace.isEmpty() && fill.sex.isEmpty() && !fill.birthDate.isValid());
}

void tst_IdNumber::sharedBetweenThreads()
{
    test::TempHome home;
    QVERIFY(installShippedRegionFile());
    const QString path = ProgramFolder::regionCodeFile();
    // Eight rounds numbered 0 to 7 run in parallel. blockingMapped returns their results in the
    // order of rounds.
    QList<int> rounds(8);
    std::iota(rounds.begin(), rounds.end(), 0);
    const QList<QString> names = QtConcurrent::blockingMapped(rounds, [path](int round) {
        QString last;
        // Each thread loads 200 times and stops at the first wrong name, which is then returned so
        // the final comparison shows it.
        for (int i = 0; i < 200; ++i) {
            // Half the threads make every other load see a changed file.
            if (round % 2 == 0 && i % 50 == 0)
                touchLater(path, round * 1000 + i);
            last = RegionCodes::load(path)->regionName(u"440305"_s);
            if (last != u"广东省深圳市南山区"_s)
                break;
        }
        return last;
    });
    for (const QString& n : names)
        QCOMPARE(n, u"广东省深圳市南山区"_s);
}

void tst_IdNumber::hrmctlIdNumber()
{
    test::TempHome home;
    QVERIFY(installShippedRegionFile());
    QProcess p;
    // Four numbers: a valid 18-character number, one with a wrong check character, a 15-character
    // number with an unknown region, and a number with a leading blank.
    p.start(QStringLiteral(HRM_HRMCTL),
            {u"--home"_s, home.path(), u"idnumber"_s, u"11010519491231002x"_s,
             u"110105194912310021"_s, u"990101491231001"_s, u" 110105491231002"_s});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    // Each number gives one line. ok is followed by kind, birth date, sex, region code and region
    // name, separated by tabs, and the unknown region leaves the last field empty. A refused
    // number prints fail alone.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             u"ok\t1\t1949-12-31\t2\t110105\t北京市朝阳区\n"
             "fail\n"
             "ok\t0\t1949-12-31\t1\t990101\t\n"
             "fail\n"_s);

    // idnumber without any number exits with code 2 instead of printing nothing.
    p.start(QStringLiteral(HRM_HRMCTL), {u"--home"_s, home.path(), u"idnumber"_s});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
}

QTEST_GUILESS_MAIN(tst_IdNumber)
#include "tst_IdNumber.moc"
