/*
 * Checks the numbered rights scheme. Each right from 1 to RightCount maps to an "N" code of
 * exactly two digits and to a distinct name, and codes parse back in either case. A flag set also
 * converts to and from text: the parser finds codes anywhere in free text, and the writer emits
 * them in ascending order, each followed by a comma.
 */
#include "core/shell/Rights.h"

#include <QSet>
#include <QtTest>

using namespace hrm;

class tst_Rights : public QObject
{
    Q_OBJECT
private slots:
    void codesAndNames();
    void fromString_data();
    void fromString();
    void toString();
};

void tst_Rights::codesAndNames()
{
    QCOMPARE(rightCode(1), QStringLiteral("N01"));
    QCOMPARE(rightCode(42), QStringLiteral("N42"));
    // Number 0 and numbers past the last right have no code, so the valid range is 1 to 42.
    QVERIFY(rightCode(0).isEmpty());
    QVERIFY(rightCode(43).isEmpty());
    QCOMPARE(rightName(1), QStringLiteral("档案信息查看"));
    QCOMPARE(rightName(7), QStringLiteral("奖惩信息查看"));
    QCOMPARE(rightName(38), QStringLiteral("部门设置权限"));
    QCOMPARE(rightName(40), QStringLiteral("系统用户管理"));
    QCOMPARE(rightName(42), QStringLiteral("数据库恢复"));
    QVERIFY(rightName(43).isEmpty());

    QSet<QString> names;
    // Round trip for every right: each code parses back to its number, and each name is non-empty;
    // the set ending with one entry per right shows the names are distinct.
    for (int n = 1; n <= RightCount; ++n) {
        QCOMPARE(rightNumber(rightCode(n)), n);
        QVERIFY(!rightName(n).isEmpty());
        names.insert(rightName(n));
    }
    QCOMPARE(names.size(), RightCount);

    QCOMPARE(rightNumber(u"n07"), 7);
    // Only the letter N, in either case, with exactly two digits inside the range parses. One or
    // three digits, another letter, a non-digit or empty text all give 0.
    for (const char16_t* bad : {u"N00", u"N43", u"N7", u"N007", u"X07", u"N0a", u""})
        QCOMPARE(rightNumber(QStringView(bad)), 0);

    RightFlags flags;
    setRight(flags, u"n07");
    setRight(flags, 99); // ignored
    QVERIFY(holdsRight(flags, 7));
    QVERIFY(holdsRight(flags, u"N07"));
    QVERIFY(!holdsRight(flags, u"N08"));
    QVERIFY(!holdsRight(flags, u"Nxx"));
    // Only right 7 is set; the out-of-range 99 and the malformed lookups changed nothing.
    QCOMPARE(flags.count(), size_t(1));
    QCOMPARE(NoRightsText.toString(),
             QStringLiteral("您没有此项操作的权限！\r\n\r\n如需操作请向管理员申请授权！"));
    QCOMPARE(NoRightsCaption.toString(), QStringLiteral("限制操作"));
}

void tst_Rights::fromString_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("held"); // in the written form

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("lower case, no comma") << "n40"
                                          << "N40,";
    QTest::newRow("written form") << "N01,N02,N40,"
                                  << "N01,N02,N40,";
    QTest::newRow("other separators and order") << "n40; N02 n01"
                                                << "N01,N02,N40,";
    QTest::newRow("run together") << "N01N02N03"
                                  << "N01,N02,N03,";
    // "N411" yields N41: the parser takes the first two digits after the letter and ignores what
    // follows.
    QTest::newRow("code inside a longer text") << "N411"
                                               << "N41,";
    // Digits without the letter, or with a space after it, grant no right.
    QTest::newRow("short forms grant nothing") << "N1,N2,40,N 40"
                                               << "";
    QTest::newRow("outside the range") << "N00,N43,N99,"
                                       << "";
    QTest::newRow("last code") << "xN42x"
                               << "N42,";
}

void tst_Rights::fromString()
{
    QFETCH(QString, rights);
    QFETCH(QString, held);
    QCOMPARE(rightsToString(rightsFromString(rights)), held);
}

void tst_Rights::toString()
{
    RightFlags flags;
    QCOMPARE(rightsToString(flags), QString());
    setRight(flags, 40);
    setRight(flags, 2);
    setRight(flags, 1);
    const QString text = rightsToString(flags);
    QCOMPARE(text, QStringLiteral("N01,N02,N40,"));
    // Each written code takes four characters (letter, two digits and comma), so 3 × 4 = 12.
    QCOMPARE(text.size(), 12);

    flags.set();
    const QString all = rightsToString(flags);
    // With every flag set the text is 4 × 42 = 168 characters, and reading it back gives the same
    // flags.
    QCOMPARE(all.size(), 4 * RightCount);
    QVERIFY(all.startsWith(QStringLiteral("N01,N02,")));
    QVERIFY(all.endsWith(QStringLiteral("N41,N42,")));
    QCOMPARE(rightsFromString(all), flags);
}

QTEST_GUILESS_MAIN(tst_Rights)
#include "tst_Rights.moc"
