/*
 * Tests the three forms of stored password: a legacy uppercase hex digest of the password's GBK
 * bytes, the salted argon2id form made by hashPassword, and a legacy digest wrapped inside a
 * strong form. verifyPassword has to accept each form, while needsUpgrade flags the legacy and
 * wrapped ones so they can be replaced. Any malformed or truncated stored text must fail
 * verification for every password.
 */
#include "core/platform/Passwords.h"

#include <QtTest>

using namespace hrm;

// QtTest runs each private slot as a test case, and legacyDigest_data supplies the rows for
// legacyDigest.
class tst_Passwords : public QObject
{
    Q_OBJECT
private slots:
    void legacyDigest_data();
    void legacyDigest();
    void legacyFormVerifies();
    void strongFormRoundTrip();
    void wrappedDigestVerifies();
    void otherStoredTextsNeverMatch();
};

void tst_Passwords::legacyDigest_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("digest");
    // Expected values made outside the program: printf '...' | iconv -f utf-8 -t gbk | md5sum
    QTest::newRow("empty") << QString() << "D495655882F9D46F63A4F23FEACB0C09";
    QTest::newRow("abc") << "abc"
                         << "900150983CD24FB0D6963F7D28E17F72";
    QTest::newRow("chinese in GBK") << QStringLiteral("密码") << "D2F24F1A4894E2C493E11FFA4052E0CA";
    // The password is not trimmed, so a leading blank gives a different digest.
    QTest::newRow("leading blank kept")
        << QStringLiteral(" 密码") << "1BA9D54C2998A8D3106EA1B8735A591A";
    QTest::newRow("mixed") << QStringLiteral("张三abc123") << "64677FB4C71CE6AE6ABE4C9C01DB29EF";
}

void tst_Passwords::legacyDigest()
{
    QFETCH(QString, password);
    QFETCH(QString, digest);
    QCOMPARE(hrm::legacyDigest(password), digest);
}

void tst_Passwords::legacyFormVerifies()
{
    const QString stored = QStringLiteral("D2F24F1A4894E2C493E11FFA4052E0CA");
    QVERIFY(isLegacyDigest(stored));
    QVERIFY(needsUpgrade(stored));
    QVERIFY(verifyPassword(QStringLiteral("密码"), stored));
    // The stored digest is matched without regard to case and with trailing blanks ignored, while
    // blanks in the typed password still count.
    QVERIFY(verifyPassword(QStringLiteral("密码"), stored.toLower()));
    QVERIFY(verifyPassword(QStringLiteral("密码"), stored + QStringLiteral("  ")));
    QVERIFY(!verifyPassword(QStringLiteral(" 密码"), stored));
    QVERIFY(!verifyPassword(QStringLiteral("密码 "), stored));
    QVERIFY(verifyPassword(QString(), QStringLiteral("D495655882F9D46F63A4F23FEACB0C09")));
}

void tst_Passwords::strongFormRoundTrip()
{
    const QString password = QStringLiteral("Ab 密码");
    const QString stored = hashPassword(password);
    // The prefix identifies the strong form, which is why isLegacyDigest is false for it.
    QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
    QVERIFY(!isLegacyDigest(stored));
    QVERIFY(!needsUpgrade(stored));
    QVERIFY(verifyPassword(password, stored));
    // A change in case, an extra outer blank, a missing inner blank or an empty password must each
    // be rejected.
    for (const QString& wrong : {QStringLiteral("ab 密码"), QStringLiteral(" Ab 密码"),
                                 QStringLiteral("Ab 密码 "), QStringLiteral("Ab密码"), QString()})
        QVERIFY2(!verifyPassword(wrong, stored), qPrintable(wrong));
    // A fresh salt each time: the same password never gives the same text twice.
    QVERIFY(hashPassword(password) != stored);

    const QString empty = hashPassword(QString());
    // An empty password still gets a full salted hash that matches only the empty password.
    QVERIFY(verifyPassword(QString(), empty));
    QVERIFY(!verifyPassword(QStringLiteral(" "), empty));
}

// An old digest kept only inside the strong form still lets its password in, and asks to be
// replaced at the next login.
void tst_Passwords::wrappedDigestVerifies()
{
    // The digest is given in lowercase with a trailing blank, so wrapping has to accept the same
    // loose form that verification does.
    const QString wrapped = wrapLegacyDigest(QStringLiteral("d2293e30f0c964c5f6242486aa8a483c "));
    QVERIFY2(wrapped.startsWith(QStringLiteral("$md5$argon2id$")), qPrintable(wrapped));
    // The uppercase digest text must not appear in the wrapped result.
    QVERIFY(!wrapped.contains(QStringLiteral("D2F24F1A4894E2C493E11FFA4052E0CA")));
    QVERIFY(!isLegacyDigest(wrapped));
    QVERIFY(needsUpgrade(wrapped));
    QVERIFY(verifyPassword(QStringLiteral("密码"), wrapped));
    QVERIFY(!verifyPassword(QStringLiteral(" 密码"), wrapped));
    // The digest itself is no password.
    QVERIFY(!verifyPassword(QStringLiteral("D2F24F1A4894E2C493E11FFA4052E0CA"), wrapped));
    // Text that is not a legacy digest cannot be wrapped and gives an empty string.
    QVERIFY(wrapLegacyDigest(hashPassword(QStringLiteral("x"))).isEmpty());
}

void tst_Passwords::otherStoredTextsNeverMatch()
{
    const QString valid = hashPassword(QStringLiteral("x"));
    // These cover a digest of 31 characters, one with a non-hex character, one of 33 characters, a
    // broken strong prefix, and a valid hash cut short or padded at the end.
    const QStringList others = {QString(),
                                QStringLiteral("x"),
                                QStringLiteral("D41D8CD98F00B204E9800998ECF8427"),   // 31
                                QStringLiteral("D41D8CD98F00B204E9800998ECF8427G"),  // not hex
                                QStringLiteral("D495655882F9D46F63A4F23FEACB0C090"), // 33
                                QStringLiteral("$argon2id$broken"),
                                valid.left(valid.size() - 2),
                                valid + QString(200, u'A')};
    for (const QString& stored : others) {
        QVERIFY2(!verifyPassword(QString(), stored), qPrintable(stored));
        QVERIFY2(!verifyPassword(QStringLiteral("x"), stored), qPrintable(stored));
        QVERIFY2(!isLegacyDigest(stored), qPrintable(stored));
    }
}

QTEST_GUILESS_MAIN(tst_Passwords)
#include "tst_Passwords.moc"
