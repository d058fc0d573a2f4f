/*
 * Tests the operator functions (listing, adding, modifying, deleting and setting passwords)
 * against one database that is created once for the whole class. The row key of the "sa" super
 * user is read at start-up. Before each test function, every other row of xt_Czry is deleted and
 * the login state is reset. Rows are seeded directly with legacyDigest, and the tests check what
 * the functions write through readOperator, storedPassword and rowCount. The name rules are
 * checked with trimmed and case-changed names: taken names, empty names, the super user and the
 * logged-in operator. Other tests cover a stale read of a row and two rows that share a name.
 */
#include "TestSupport.h"

#include "core/admin/Operators.h"
#include "core/db/TdmHRM.h"
#include "core/platform/Passwords.h"
#include "core/shell/Login.h"

#include <QtTest>

#include <memory>

using namespace hrm;

namespace {

Database& db()
{
    return dmHRM().conn;
}

// Inserts a row directly, with the old digest (cheap to make), and gives its row key.
QVariant insertRow(const QString& name, const QString& password, const QString& rights = {})
{
    Dataset ds(db());
    ds.setSql(QStringLiteral("insert into xt_Czry (LoginID, LoginPwd, LoginRights) "
                             "values (:n, :p, :r)"));
    ds.bind(QStringLiteral("n"), name);
    ds.bind(QStringLiteral("p"), legacyDigest(password));
    ds.bind(QStringLiteral("r"), rights);
    if (!ds.exec())
        return {};
    return ds.lastInsertId();
}

int rowCount()
{
    // Returns -1 when the count gives no value, so the count cannot be mistaken for a real number
    // of rows.
    return db().scalar(QStringLiteral("select count(*) from xt_Czry")).value_or(-1).toInt();
}

QString storedPassword(const QVariant& key)
{
    // Gives an empty string when no row has the key.
    return db()
        .scalar(QStringLiteral("select LoginPwd from xt_Czry where RowKey=:k"),
                {{QStringLiteral("k"), key}})
        .value_or(QVariant())
        .toString();
}

// Sets each listed right number in a RightFlags value. For example, {1, 2, 40} is stored as the
// rights text "N01,N02,N40,".
RightFlags flags(std::initializer_list<int> numbers)
{
    RightFlags f;
    for (int n : numbers)
        setRight(f, n);
    return f;
}

} // namespace

class tst_Operators : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void listLeavesOutTheSuperUser();
    void addStoresStrongPasswordAndLogsIn();
    void addRefusesTakenNames_data();
    void addRefusesTakenNames();
    void modifyRenamesAndKeepsPassword();
    void modifyRefusesARowChangedSinceRead();
    void modifyRefusesTakenNames_data();
    void modifyRefusesTakenNames();
    void superUserRowIsNeverChanged();
    void deleteRemovesOnlyTheSelectedRow();
    void loggedInOperatorIsNotDeleted_data();
    void loggedInOperatorIsNotDeleted();
    void setPasswordOfAnotherOperator();
    void ownPasswordChangeHitsTheLoggedInTwin();

private:
    std::unique_ptr<test::TempHome> m_home;
    QVariant m_saKey;
};

void tst_Operators::initTestCase()
{
    m_home = std::make_unique<test::TempHome>();
    QString error;
    QVERIFY2(dmHRM().create(test::newDatabase(QStringLiteral("database/DidED.db")),
                            QStringLiteral("pw"), &error),
             qPrintable(error));
    // The super user row is kept for the whole class. Its key lets init delete every other row and
    // lets the tests aim at it directly.
    m_saKey = db().scalar(QStringLiteral("select RowKey from xt_Czry where LoginID='sa'"))
                  .value_or(QVariant());
    QVERIFY(m_saKey.isValid());
}

void tst_Operators::cleanupTestCase()
{
    dmHRM().close();
    m_home.reset();
}

void tst_Operators::init()
{
    resetLoginInfo();
    // Each test function starts with the super user as the only row, which is why row counts such
    // as 2 mean the super user plus one seeded row.
    QVERIFY(db().exec(QStringLiteral("delete * from xt_Czry where RowKey<>:k"),
                      {{QStringLiteral("k"), m_saKey}}));
}

void tst_Operators::listLeavesOutTheSuperUser()
{
    const QVariant wang = insertRow(QStringLiteral("wang"), QStringLiteral("x"), "N01,");
    // Both "sa" and this upper-case twin are left out of the list, so the filter on the super user
    // ignores case.
    insertRow(QStringLiteral("SA"), QStringLiteral("x")); // an old twin of the super user
    const QVariant li = insertRow(QStringLiteral("li"), QStringLiteral("x"));
    // The error string starts out non-empty so that the test can see listOperators clear it on
    // success.
    QString error = QStringLiteral("stale");
    const QList<OperatorRow> rows = listOperators(db(), &error);
    QVERIFY(error.isEmpty());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].loginId, QStringLiteral("wang"));
    QCOMPARE(rows[0].rowKey, wang);
    QCOMPARE(rows[0].rights, QStringLiteral("N01,"));
    // The rows come back in insertion order, with the twin skipped between them.
    QCOMPARE(rows[1].rowKey, li);
}

void tst_Operators::addStoresStrongPasswordAndLogsIn()
{
    const OperatorResult r =
        addOperator(db(), QStringLiteral("  王五 "), QStringLiteral(" pw"), flags({1, 2, 40}));
    QVERIFY2(r.ok(), qPrintable(r.error));
    QVERIFY(r.rowKey.isValid());
    OperatorRow row;
    QVERIFY(readOperator(db(), r.rowKey, &row, nullptr));
    QCOMPARE(row.loginId, QStringLiteral("王五"));
    QCOMPARE(row.rights, QStringLiteral("N01,N02,N40,"));
    const QString stored = storedPassword(r.rowKey);
    QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
    // The stored value is in the current argon2id form, so needsUpgrade reports nothing to do.
    QVERIFY(!needsUpgrade(stored));

    QVERIFY(login(db(), QStringLiteral("王五"), QStringLiteral(" pw")).ok());
    QCOMPARE(loginInfo().rights, flags({1, 2, 40}));
    // A successful login copies the rights and the stored digest into loginInfo.
    QCOMPARE(loginInfo().password, stored);
}

void tst_Operators::addRefusesTakenNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<OperatorStatus>("status");
    QTest::newRow("super user") << "sa" << OperatorStatus::NameTaken;
    QTest::newRow("super user in capitals") << "SA" << OperatorStatus::NameTaken;
    QTest::newRow("super user mixed, with blanks") << " sA\t" << OperatorStatus::NameTaken;
    QTest::newRow("existing") << "wang" << OperatorStatus::NameTaken;
    QTest::newRow("existing in other case") << "Wang " << OperatorStatus::NameTaken;
    QTest::newRow("empty") << "" << OperatorStatus::EmptyName;
    QTest::newRow("only blanks") << "   " << OperatorStatus::EmptyName;
}

void tst_Operators::addRefusesTakenNames()
{
    QFETCH(QString, name);
    QFETCH(OperatorStatus, status);
    // The row is seeded in capitals, so the lower-case and mixed-case rows only match when names
    // are compared trimmed and without regard to case.
    insertRow(QStringLiteral("WANG"), QStringLiteral("x"));
    const int before = rowCount();
    const OperatorResult r = addOperator(db(), name, QStringLiteral("pw"), flags({40}));
    QCOMPARE(r.status, status);
    // A refused add writes nothing, so the row count is unchanged.
    QCOMPARE(rowCount(), before);
}

void tst_Operators::modifyRenamesAndKeepsPassword()
{
    const QVariant key = insertRow(QStringLiteral("wang"), QStringLiteral("pw"), "N01,N40,");
    const QString stored = storedPassword(key);

    // A change of case only is no rename to another name, and the rights are replaced.
    OperatorResult r = modifyOperator(db(), key, QStringLiteral("Wang"), flags({3}));
    QVERIFY2(r.ok(), qPrintable(r.error));
    OperatorRow row;
    QVERIFY(readOperator(db(), key, &row, nullptr));
    QCOMPARE(row.loginId, QStringLiteral("Wang"));
    QCOMPARE(row.rights, QStringLiteral("N03,"));

    // Empty RightFlags are stored as an empty rights string rather than a leading comma.
    r = modifyOperator(db(), key, QStringLiteral(" wang2 "), RightFlags());
    QVERIFY2(r.ok(), qPrintable(r.error));
    QVERIFY(readOperator(db(), key, &row, nullptr));
    QCOMPARE(row.loginId, QStringLiteral("wang2"));
    QCOMPARE(row.rights, QString());
    QCOMPARE(storedPassword(key), stored);
    // Modifying never adds a row: the count stays at the super user plus this one.
    QCOMPARE(rowCount(), 2);

    // The key 999999 matches no row in the freshly emptied table, so the result is NotFound rather
    // than a rename.
    QCOMPARE(modifyOperator(db(), QVariant(999999), QStringLiteral("x"), {}).status,
             OperatorStatus::NotFound);
}

// Two administrators edit one operator: the second save would silently take back the rights the
// first granted, so it is refused while the row holds what the first wrote.
void tst_Operators::modifyRefusesARowChangedSinceRead()
{
    const QVariant key = insertRow(QStringLiteral("wang"), QStringLiteral("x"), "N01,");
    OperatorRow mine;
    QVERIFY(readOperator(db(), key, &mine, nullptr));
    OperatorRow theirs = mine;
    // The save made with theirs succeeds. The save made with mine then carries rights text that
    // the row no longer holds.
    QVERIFY(modifyOperator(db(), key, QStringLiteral("wang"), flags({1, 2}), &theirs).ok());

    QCOMPARE(modifyOperator(db(), key, QStringLiteral("wang"), flags({1, 40}), &mine).status,
             OperatorStatus::Changed);
    OperatorRow row;
    QVERIFY(readOperator(db(), key, &row, nullptr));
    QCOMPARE(row.rights, QStringLiteral("N01,N02,"));
    // Read again, the change goes through.
    QVERIFY(modifyOperator(db(), key, QStringLiteral("wang"), flags({1, 40}), &row).ok());
}

void tst_Operators::modifyRefusesTakenNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<OperatorStatus>("status");
    QTest::newRow("super user") << "sa" << OperatorStatus::NameTaken;
    QTest::newRow("super user in capitals") << " SA" << OperatorStatus::NameTaken;
    QTest::newRow("other operator") << "li" << OperatorStatus::NameTaken;
    QTest::newRow("other operator in capitals") << "LI" << OperatorStatus::NameTaken;
    QTest::newRow("blanks") << " " << OperatorStatus::EmptyName;
}

void tst_Operators::modifyRefusesTakenNames()
{
    QFETCH(QString, name);
    QFETCH(OperatorStatus, status);
    const QVariant key = insertRow(QStringLiteral("wang"), QStringLiteral("x"), "N01,");
    insertRow(QStringLiteral("li"), QStringLiteral("x"));
    // A refused rename leaves both the name and the rights as seeded.
    QCOMPARE(modifyOperator(db(), key, name, flags({40})).status, status);
    OperatorRow row;
    QVERIFY(readOperator(db(), key, &row, nullptr));
    QCOMPARE(row.loginId, QStringLiteral("wang"));
    QCOMPARE(row.rights, QStringLiteral("N01,"));
}

void tst_Operators::superUserRowIsNeverChanged()
{
    const QString stored = storedPassword(m_saKey);
    // Every change aimed at the super user row returns SuperUser. The later reads show that none
    // of them wrote anything.
    QCOMPARE(modifyOperator(db(), m_saKey, QStringLiteral("boss"), {}).status,
             OperatorStatus::SuperUser);
    QCOMPARE(setOperatorPassword(db(), m_saKey, QStringLiteral("x")).status,
             OperatorStatus::SuperUser);
    QCOMPARE(deleteOperator(db(), m_saKey, QStringLiteral("wang")).status,
             OperatorStatus::SuperUser);
    OperatorRow row;
    QVERIFY(readOperator(db(), m_saKey, &row, nullptr));
    QCOMPARE(row.loginId, QStringLiteral("sa"));
    QCOMPARE(storedPassword(m_saKey), stored);
}

void tst_Operators::deleteRemovesOnlyTheSelectedRow()
{
    // Old data: two operators of one name.
    const QVariant first = insertRow(QStringLiteral("dup"), QStringLiteral("one"), "N01,");
    // The two rows differ only in key, rights and password.
    const QVariant second = insertRow(QStringLiteral("dup"), QStringLiteral("two"), "N02,");
    // Deletion goes by row key, not by name, so the first row with the same name stays.
    const OperatorResult r = deleteOperator(db(), second, QStringLiteral("wang"));
    QVERIFY2(r.ok(), qPrintable(r.error));
    const QList<OperatorRow> rows = listOperators(db(), nullptr);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].rowKey, first);
    // Deleting the same key again finds nothing.
    QCOMPARE(deleteOperator(db(), second, QStringLiteral("wang")).status, OperatorStatus::NotFound);
}

void tst_Operators::loggedInOperatorIsNotDeleted_data()
{
    QTest::addColumn<QString>("current");
    QTest::newRow("same") << "wang";
    QTest::newRow("capitals") << "WANG";
    QTest::newRow("mixed") << "wAnG";
    QTest::newRow("with blanks") << " wang ";
}

void tst_Operators::loggedInOperatorIsNotDeleted()
{
    QFETCH(QString, current);
    const QVariant key = insertRow(QStringLiteral("Wang"), QStringLiteral("x"));
    // The current login name is compared with the row's name after trimming and without regard to
    // case. Every variant in the data rows is therefore treated as the logged-in operator, and the
    // row stays.
    QCOMPARE(deleteOperator(db(), key, current).status, OperatorStatus::LoggedIn);
    QCOMPARE(rowCount(), 2);
}

void tst_Operators::setPasswordOfAnotherOperator()
{
    const QVariant key = insertRow(QStringLiteral("li"), QStringLiteral("old"));
    const OperatorResult r = setOperatorPassword(db(), key, QStringLiteral("新密码"));
    QVERIFY2(r.ok(), qPrintable(r.error));
    const QString stored = storedPassword(key);
    QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
    // The old password must no longer verify, so the digest was replaced rather than added to.
    QVERIFY(verifyPassword(QStringLiteral("新密码"), stored));
    QVERIFY(!verifyPassword(QStringLiteral("old"), stored));
}

void tst_Operators::ownPasswordChangeHitsTheLoggedInTwin()
{
    const QVariant first = insertRow(QStringLiteral("dup"), QStringLiteral("one"));
    const QVariant second = insertRow(QStringLiteral("DUP"), QStringLiteral("two"));
    const QString firstStored = storedPassword(first);
    const QString secondStored = storedPassword(second);

    QString error;
    QString stored;
    // The row is picked by name together with the digest read at login. Only the twin whose stored
    // digest matches, "DUP", is rewritten, even though the name is given in lower case. The new
    // digest is returned through stored.
    QVERIFY2(changeOwnPassword(db(), QStringLiteral("dup"), secondStored, QStringLiteral("three"),
                               &error, &stored),
             qPrintable(error));
    QCOMPARE(storedPassword(second), stored);
    QVERIFY(verifyPassword(QStringLiteral("three"), stored));
    QCOMPARE(storedPassword(first), firstStored);

    // What login read is gone: nothing is written.
    QVERIFY(!changeOwnPassword(db(), QStringLiteral("dup"), secondStored, QStringLiteral("four"),
                               &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(storedPassword(second), stored);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_Operators)
#include "tst_Operators.moc"
