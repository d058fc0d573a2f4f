/*
 * Checks operator login against the xt_Czry table: the name list, names matched after trimming and
 * in any case while passwords must match exactly, rights and the super-user flag, and old digests
 * replaced by argon2id in the matching row only. It also covers errors for a missing table,
 * refusals taking the same time and a wait that grows after repeated failures. Each function
 * builds its own database in a temporary home, mostly through makeOperators. The logged-in
 * operator, the failure counts and the fixed clock are process-wide, so init() clears all three
 * before every function and data row. A refused login leaves loginInfo() as it was.
 */
#include "TestSupport.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/db/SchemaSetup.h"
#include "core/platform/Clock.h"
#include "core/platform/Passwords.h"
#include "core/shell/Login.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

// One row of xt_Czry: login name, stored password text and rights string.
struct Operator
{
    QString name;
    QString stored;
    QString rights;
};

// Named parameters bind name, stored text and rights; the row key is not given and comes from the
// table.
bool addOperator(Database& db, const Operator& op)
{
    return db.exec(QStringLiteral("insert into xt_Czry (LoginID, LoginPwd, LoginRights) "
                                  "values (:_LoginID, :_LoginPwd, :_LoginRights)"),
                   {{QStringLiteral("_LoginID"), op.name},
                    {QStringLiteral("_LoginPwd"), op.stored},
                    {QStringLiteral("_LoginRights"), op.rights}});
}

// The operator table as the program keeps it, with a few operators in it.
bool makeOperators(Database& db, const QString& file)
{
    QString error;
    // Any failed step returns false, so the caller's QVERIFY fails instead of testing a half-built
    // table.
    if (!db.create(test::newDatabase(file), &error))
        return false;
    // The table alone, without its index: the list comes in the order the rows were written.
    if (!test::execEngine(
            db,
            schema::createStatements(*schema::findTable(QStringLiteral("xt_Czry")), db.dialect())
                .constFirst(),
            &error))
        return false;
    // Hashing is slow by design: the stored texts are made once for all tests.
    static const QList<Operator> ops = {
        {QStringLiteral("wang"), hashPassword(QStringLiteral("pw")), QString()},
        {QStringLiteral("sa"), hashPassword(QStringLiteral("admin")), QStringLiteral("N01,N40,")},
        {QStringLiteral("li"), hashPassword(QStringLiteral(" pw")), QStringLiteral("n40")},
        {QStringLiteral("dup"), hashPassword(QStringLiteral("one")), QStringLiteral("N01,")},
        {QStringLiteral("DUP"), hashPassword(QStringLiteral("two")), QStringLiteral("N02,")},
        // Two operators of one name left in the old form by an older version.
        {QStringLiteral("zhang"), legacyDigest(QStringLiteral("旧密码")), QStringLiteral("N03,")},
        {QStringLiteral("zhang"), legacyDigest(QStringLiteral("密码")), QStringLiteral("N05,")},
    };
    // Rows go in in list order, and oldDigestIsUpgradedInItsRowOnly takes the two zhang rows as
    // keys 6 and 7, so the order of the list matters.
    for (const Operator& op : ops) {
        if (!addOperator(db, op))
            return false;
    }
    return true;
}

// A missing row or a failed query gives an empty string through value_or(QVariant()).
QString storedPassword(Database& db, int rowKey)
{
    return db
        .scalar(QStringLiteral("select LoginPwd from xt_Czry where RowKey=:_Key"),
                {{QStringLiteral("_Key"), rowKey}})
        .value_or(QVariant())
        .toString();
}

} // namespace

class tst_Login : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        resetLoginInfo();
        forgetLoginFailures();
        Clock::setFixed({});
    }
    void listLeavesOutTheSuperUser();
    void login_data();
    void login();
    void refusedLoginKeepsTheCurrentOperator();
    void oldDigestIsUpgradedInItsRowOnly();
    void failedUpgradeStillLogsIn();
    void missingTableIsAnError();
    void refusalsTakeTheSameTime();
    void repeatedFailuresMakeTheNameWait();
    void oldDigestsAreWrappedWhenOpened();
};

// sa is left out; both zhang rows stay and so do dup and DUP, in the order they were written.
void tst_Login::listLeavesOutTheSuperUser()
{
    test::TempHome home;
    Database db(QStringLiteral("list"));
    QVERIFY(makeOperators(db, QStringLiteral("a.db")));
    // Starting from a non-empty error shows that a successful call clears it.
    QString error = QStringLiteral("stale");
    QCOMPARE(
        loginNames(db, &error),
        QStringList({QStringLiteral("wang"), QStringLiteral("li"), QStringLiteral("dup"),
                     QStringLiteral("DUP"), QStringLiteral("zhang"), QStringLiteral("zhang")}));
    QVERIFY(error.isEmpty());
}

void tst_Login::login_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("loggedInAs");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("superUser");

    QTest::newRow("empty rights string") << "wang"
                                         << "pw" << true << "wang"
                                         << "" << false;
    QTest::newRow("name with blanks is trimmed") << "  wang \t"
                                                 << "pw" << true << "wang"
                                                 << "" << false;
    // The name is kept as typed, WANG, not as stored.
    QTest::newRow("name in other case") << "WANG"
                                        << "pw" << true << "WANG"
                                        << "" << false;
    QTest::newRow("sa") << "sa"
                        << "admin" << true << "sa"
                        << "N01,N40," << true;
    // SA finds the sa row and its rights, but only the name sa itself is the super user for
    // initialisation.
    QTest::newRow("SA finds sa but may not initialise") << "SA"
                                                        << "admin" << true << "SA"
                                                        << "N01,N40," << false;
    // li's rights are stored as lower-case "n40" yet come back as "N40,", so rights are normalised
    // on reading.
    QTest::newRow("password with leading blank") << "li"
                                                 << " pw" << true << "li"
                                                 << "N40," << false;
    QTest::newRow("same without the blank") << "li"
                                            << "pw" << false << ""
                                            << "" << false;
    QTest::newRow("password case counts") << "wang"
                                          << "PW" << false << ""
                                          << "" << false;
    QTest::newRow("blanks in password kept") << "wang"
                                             << "pw " << false << ""
                                             << "" << false;
    QTest::newRow("wrong password") << "sa"
                                    << "x" << false << ""
                                    << "" << false;
    QTest::newRow("unknown name") << "nobody"
                                  << "pw" << false << ""
                                  << "" << false;
    QTest::newRow("empty name") << ""
                                << "" << false << ""
                                << "" << false;
    // dup and DUP both match the name dup; the password decides which row logs in, and the rights
    // come from that row.
    QTest::newRow("first row of a name") << "dup"
                                         << "one" << true << "dup"
                                         << "N01," << false;
    QTest::newRow("second row of a name") << "dup"
                                          << "two" << true << "dup"
                                          << "N02," << false;
}

void tst_Login::login()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QFETCH(QString, loggedInAs);
    QFETCH(QString, rights);
    QFETCH(bool, superUser);

    test::TempHome home;
    Database db(QStringLiteral("login"));
    QVERIFY(makeOperators(db, QStringLiteral("a.db")));
    // Every row gets a fresh database, so one row's login cannot affect another's.
    const LoginResult result = hrm::login(db, name, password);
    QVERIFY2(result.outcome != LoginOutcome::Error, qPrintable(result.error));
    QCOMPARE(result.ok(), ok);
    QCOMPARE(result.outcome, ok ? LoginOutcome::Ok : LoginOutcome::Refused);
    QCOMPARE(loginInfo().loggedIn, ok);
    QCOMPARE(loginInfo().loginName, loggedInAs);
    QCOMPARE(rightsToString(loginInfo().rights), rights);
    QCOMPARE(isSuperUserForInitialisation(loginInfo()), superUser);
    if (ok) {
        // loginInfo().password holds the stored text, which must verify against the typed
        // password.
        QVERIFY(verifyPassword(password, loginInfo().password));
        QCOMPARE(loginInfo().hasRight(u"N40"), rights.contains(QStringLiteral("N40")));
    }
}

void tst_Login::refusedLoginKeepsTheCurrentOperator()
{
    test::TempHome home;
    Database db(QStringLiteral("keep"));
    QVERIFY(makeOperators(db, QStringLiteral("a.db")));
    QVERIFY(hrm::login(db, QStringLiteral("li"), QStringLiteral(" pw")).ok());
    QCOMPARE(hrm::login(db, QStringLiteral("sa"), QStringLiteral("x")).outcome,
             LoginOutcome::Refused);
    QCOMPARE(loginInfo().loginName, QStringLiteral("li"));
    // The integer form of hasRight finds the same right as the string "N40".
    QVERIFY(loginInfo().hasRight(40));
}

void tst_Login::oldDigestIsUpgradedInItsRowOnly()
{
    test::TempHome home;
    Database db(QStringLiteral("upgrade"));
    QVERIFY(makeOperators(db, QStringLiteral("a.db")));
    const int first = 6, second = 7; // the two zhang rows
    const QString firstBefore = storedPassword(db, first);

    // Only the second zhang row has this password, so only row 7 is rewritten. loginInfo() keeps
    // the new stored text and that row's rights.
    QVERIFY(hrm::login(db, QStringLiteral("zhang"), QStringLiteral("密码")).ok());
    const QString upgraded = storedPassword(db, second);
    QVERIFY2(upgraded.startsWith(QStringLiteral("$argon2id$")), qPrintable(upgraded));
    QCOMPARE(loginInfo().password, upgraded);
    QCOMPARE(rightsToString(loginInfo().rights), QStringLiteral("N05,"));
    QCOMPARE(storedPassword(db, first), firstBefore);

    resetLoginInfo();
    QVERIFY(hrm::login(db, QStringLiteral("zhang"), QStringLiteral("密码")).ok());
    QCOMPARE(storedPassword(db, second), upgraded); // a strong form is not made again
    // A trailing blank is refused even against the upgraded form.
    QCOMPARE(hrm::login(db, QStringLiteral("zhang"), QStringLiteral("密码 ")).outcome,
             LoginOutcome::Refused);
    // The other password finds row 6, which is upgraded in its turn and brings rights N03.
    QVERIFY(hrm::login(db, QStringLiteral("zhang"), QStringLiteral("旧密码")).ok());
    QCOMPARE(rightsToString(loginInfo().rights), QStringLiteral("N03,"));
    QVERIFY(storedPassword(db, first).startsWith(QStringLiteral("$argon2id$")));
}

void tst_Login::failedUpgradeStillLogsIn()
{
    // A table of an older layout, without a row key: the old form cannot be replaced.
    test::TempHome home;
    Database db(QStringLiteral("nokey"));
    QVERIFY(db.create(test::newDatabase(QStringLiteral("a.db")), nullptr));
    QVERIFY(db.exec(QStringLiteral("create table xt_Czry (LoginID TEXT, LoginPwd TEXT, "
                                   "LoginRights TEXT)")));
    const QString old = legacyDigest(QStringLiteral("pw"));
    QVERIFY(addOperator(db, {QStringLiteral("wang"), old, QStringLiteral("N01,")}));

    // The warning about the old form must be printed; without it the test fails.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("old form")));
    QVERIFY(hrm::login(db, QStringLiteral("wang"), QStringLiteral("pw")).ok());
    // The operator still logs in, and both loginInfo() and the row keep the old digest.
    QCOMPARE(loginInfo().password, old);
    QVERIFY(loginInfo().hasRight(u"N01"));
    QCOMPARE(db.scalar(QStringLiteral("select LoginPwd from xt_Czry"))->toString(), old);
}

void tst_Login::missingTableIsAnError()
{
    test::TempHome home;
    Database db(QStringLiteral("empty"));
    QVERIFY(db.create(test::newDatabase(QStringLiteral("a.db")), nullptr));
    const LoginResult result = hrm::login(db, QStringLiteral("sa"), QStringLiteral("admin"));
    // A missing table is an Error, not a refusal, and its message names the table; loginNames
    // reports it too.
    QCOMPARE(result.outcome, LoginOutcome::Error);
    QVERIFY2(result.error.contains(QStringLiteral("xt_Czry"), Qt::CaseInsensitive),
             qPrintable(result.error));
    QVERIFY(!loginInfo().loggedIn);

    QString error;
    QVERIFY(loginNames(db, &error).isEmpty());
    QVERIFY(error.contains(QStringLiteral("xt_Czry"), Qt::CaseInsensitive));
}

// How long a refusal takes must not tell whether the name exists, nor in which form its
// password is stored.
void tst_Login::refusalsTakeTheSameTime()
{
    test::TempHome home;
    Database db(QStringLiteral("timing"));
    QVERIFY(makeOperators(db, QStringLiteral("t.db")));
    QVERIFY(addOperator(db, {QStringLiteral("zhao"), wrapLegacyDigest(legacyDigest(u"pw"_s)), {}}));
    // Two tries per name, keeping the shorter, to damp scheduling noise. A non-refused outcome
    // returns -1, which the ns > 0 check catches. Failures are forgotten after each name so the
    // count never reaches the three that bring a wait.
    const auto fastest = [&db](const QString& name) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 2; ++i) {
            QElapsedTimer timer;
            timer.start();
            const LoginOutcome outcome = hrm::login(db, name, QStringLiteral("wrong")).outcome;
            best = std::min(best, timer.nsecsElapsed());
            if (outcome != LoginOutcome::Refused)
                return qint64(-1);
        }
        forgetLoginFailures();
        return best;
    };
    fastest(QStringLiteral("nobody")); // the first check makes the stand-in hash
    // An unknown name, an argon2id row, a name with two old digest rows and a wrapped digest.
    const QList<std::pair<QString, qint64>> times = {
        {QStringLiteral("unknown name"), fastest(QStringLiteral("nobody"))},
        {QStringLiteral("strong hash"), fastest(QStringLiteral("wang"))},
        {QStringLiteral("old digests"), fastest(QStringLiteral("zhang"))},
        {QStringLiteral("wrapped digest"), fastest(QStringLiteral("zhao"))}};
    qint64 least = std::numeric_limits<qint64>::max();
    qint64 most = 0;
    QStringList shown;
    for (const auto& [what, ns] : times) {
        QVERIFY2(ns > 0, qPrintable(what));
        least = std::min(least, ns);
        most = std::max(most, ns);
        shown << u"%1 %2 ms"_s.arg(what).arg(double(ns) / 1e6, 0, 'f', 2);
    }
    // The slowest must be under three times the fastest; with a fastest of 40 ms, 119 ms passes
    // and 120 ms fails.
    QVERIFY2(most < least * 3, qPrintable(shown.join(u", ")));
}

void tst_Login::repeatedFailuresMakeTheNameWait()
{
    test::TempHome home;
    Database db(QStringLiteral("wait"));
    QVERIFY(makeOperators(db, QStringLiteral("w.db")));
    // A fixed clock lets the waits be checked against set times instead of real ones.
    const QDateTime start(QDate(2024, 5, 6), QTime(9, 0));
    Clock::setFixed(start);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(hrm::login(db, QStringLiteral("wang"), QStringLiteral("guess")).outcome,
                 LoginOutcome::Refused);
    // Not even the right password is looked at before the second is over.
    LoginResult r = hrm::login(db, QStringLiteral("WANG"), QStringLiteral("pw"));
    // The count is kept per name whatever its case, so WANG must wait even with the right
    // password.
    QCOMPARE(r.outcome, LoginOutcome::Wait);
    // After three failures the wait is one second.
    QVERIFY2(r.error.contains(u"1 秒"_s), qPrintable(r.error));
    QVERIFY(!loginInfo().loggedIn);
    // Another name is not held back by wang's failures.
    QCOMPARE(hrm::login(db, QStringLiteral("li"), QStringLiteral(" pw")).outcome, LoginOutcome::Ok);

    // Each further failure doubles the wait.
    Clock::setFixed(start.addSecs(1));
    // At one second the wait is over; this fourth failure doubles the wait to two seconds, until
    // start + 3.
    QCOMPARE(hrm::login(db, QStringLiteral("wang"), QStringLiteral("guess")).outcome,
             LoginOutcome::Refused);
    Clock::setFixed(start.addSecs(2));
    // At start + 2 the two-second wait is not over, so even the right password is not checked.
    QCOMPARE(hrm::login(db, QStringLiteral("wang"), QStringLiteral("pw")).outcome,
             LoginOutcome::Wait);
    Clock::setFixed(start.addSecs(3));
    // At start + 3 the wait is over and the right password logs in.
    QCOMPARE(hrm::login(db, QStringLiteral("wang"), QStringLiteral("pw")).outcome,
             LoginOutcome::Ok);
    // A success starts the count afresh.
    QCOMPARE(hrm::login(db, QStringLiteral("wang"), QStringLiteral("guess")).outcome,
             LoginOutcome::Refused);
    // After the success one failure brings no wait.
    QCOMPARE(hrm::login(db, QStringLiteral("wang"), QStringLiteral("pw")).outcome,
             LoginOutcome::Ok);
}

// No unsalted digest stays on disk once a database is opened: each is wrapped in the strong form,
// and the operator's next login stores the strong form of the password itself.
void tst_Login::oldDigestsAreWrappedWhenOpened()
{
    test::TempHome home;
    Database db(QStringLiteral("wrap"));
    QString error;
    // A bare SQLite file with the schema made directly, so sa and wu start with unsalted digests
    // as an older database had them.
    QVERIFY(db.createSqlite(home.file(QStringLiteral("old.db")), &error));
    QVERIFY2(createDatabaseSchema(db, legacyDigest(u"admin"_s), &error), qPrintable(error));
    QVERIFY(db.exec(QStringLiteral("insert into xt_Czry (LoginID, LoginPwd) values ('wu', :p)"),
                    {{QStringLiteral("p"), legacyDigest(u"密码"_s)}}));
    // upgradeSchema must rewrite every stored digest into the "$md5$argon2id$" form checked below.
    QVERIFY2(upgradeSchema(db, &error), qPrintable(error));
    Dataset ds(db);
    ds.setSql(QStringLiteral("select LoginPwd from xt_Czry"));
    QVERIFY(ds.open());
    while (ds.next()) {
        const QString stored = ds.value(0).toString();
        QVERIFY2(stored.startsWith(u"$md5$argon2id$"_s), qPrintable(stored));
    }
    ds.close();
    // wu's login turns the wrapped form into a plain "$argon2id$" hash of the password, and sa
    // still logs in against its wrapped digest.
    QVERIFY(hrm::login(db, QStringLiteral("wu"), QStringLiteral("密码")).ok());
    QVERIFY(loginInfo().password.startsWith(u"$argon2id$"_s));
    QVERIFY(hrm::login(db, QStringLiteral("sa"), QStringLiteral("admin")).ok());
}

QTEST_GUILESS_MAIN(tst_Login)
#include "tst_Login.moc"
