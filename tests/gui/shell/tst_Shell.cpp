/*
 * Tests the program shell: the login dialog, the splash window, the startup sequence with its
 * statuses and its fallback to the local database, the new-database dialog, switching to another
 * database, and detection of a second running copy. The tests share the global dmHRM, the login
 * info, the recorded MessageBox history and the Clock; init and cleanup reset these around every
 * test. Most tests create a test::TempHome and make their database and settings files under it,
 * then check results through AppSettings and dmHRM. Widgets are found by object name, so these
 * names are part of what the tests check.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Clock.h"
#include "core/platform/IniFile.h"
#include "core/platform/Passwords.h"
#include "core/platform/ProgramFolder.h"
#include "core/shell/Login.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/StartupState.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"
#include "gui/shell/DatabaseSwitch.h"
#include "gui/shell/DesktopTools.h"
#include "gui/shell/SingleInstance.h"
#include "gui/shell/Startup.h"
#include "gui/shell/TfrmDBConnect.h"
#include "gui/shell/TfrmLogin.h"
#include "gui/shell/TfrmNewDatabase.h"
#include "gui/shell/TfrmSplash.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QUuid>
#include <QtTest>

using namespace hrm;

class tst_Shell : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loginListsOperatorsWithoutSuperUser();
    void loginRefusedStaysOpenWithWhatWasTyped();
    void loginAcceptsTrimmedNameAndRemembersIt();
    void loginReportsDatabaseErrors();
    void loginHelpOpensTheGuide();

    void splashPicture();
    void startupShowsStatusesInOrder();
    void startupFallsBackToLocalDatabase();
    void startupFailureSkipsRemainingSteps();
    void newDatabaseAsksForPasswordTwice();
    void connectOtherDatabase();

    void secondCopyFindsFirst();
    void staleLockAndSocketDoNotBlock();
};

namespace {

// An operator table of the real schema with the super user and two operators.
void makeOperators(Database& db, const QString& file)
{
    QString error;
    QVERIFY2(db.createSqlite(file, &error), qPrintable(error));
    // The table comes from the schema definitions, and its create statements are generated in the
    // database's own dialect.
    const TableDef* table = schema::findTable(u"xt_Czry");
    QVERIFY(table);
    for (const QString& sql : schema::createStatements(*table, db.dialect()))
        QVERIFY2(db.exec(sql, {}, &error), qPrintable(error));
    // "sa" is the super user, whose password is "root" as in makeLocalDatabase; the other two are
    // plain operators.
    const QList<std::pair<QString, QString>> operators = {
        {QStringLiteral("sa"), QStringLiteral("root")},
        {QStringLiteral("张三"), QStringLiteral("mima")},
        {QStringLiteral("li"), QStringLiteral("secret")},
    };
    for (const auto& [name, password] : operators) {
        // Passwords are stored through legacyDigest, and every row gets the rights string 'N01,'.
        QVERIFY2(
            db.exec(QStringLiteral("insert into xt_Czry (LoginID, LoginPwd, LoginRights) "
                                   "values (:n, :p, 'N01,')"),
                    {{QStringLiteral("n"), name}, {QStringLiteral("p"), legacyDigest(password)}},
                    &error),
            qPrintable(error));
    }
}

template <typename T> T* child(QWidget& w, const char* name)
{
    // A missing child is named in the log and null is returned, so a renamed widget can be told
    // apart from a failed check.
    T* c = w.findChild<T*>(QLatin1String(name));
    if (!c)
        qWarning("no child %s", name);
    return c;
}

// The program's own database in the test's program folder, created and closed again.
bool makeLocalDatabase()
{
    QString error;
    // The database folder may not exist yet in a fresh home, so it is made before the file is
    // created.
    QDir().mkpath(ProgramFolder::databaseFolder());
    if (!dmHRM().create(TdmHRM::localPath(), QStringLiteral("root"), &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    // Closed again so that the code under test has to open it itself.
    dmHRM().close();
    return true;
}

QStringList statusesOf(const QSignalSpy& spy)
{
    // The first argument of each recorded statusChanged emission, in the order they were emitted.
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toString();
    return out;
}

QString uniqueScope()
{
    // A new UUID per call keeps every scope apart, so copies from other tests or runs are never
    // found.
    return QDir::tempPath() + QStringLiteral("/scope-") +
           QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

void tst_Shell::initTestCase()
{
    // With no delay between statuses, startup runs through them at once.
    TfrmSplash::setStatusDelay(0);
    QVERIFY(MessageBox::isHeadless());
}

void tst_Shell::init()
{
    MessageBox::clearHistory();
    // Login state and recorded failures are cleared, so refusals in one test do not carry into the
    // next.
    resetLoginInfo();
    forgetLoginFailures();
}

void tst_Shell::cleanup()
{
    dmHRM().close();
    // Any fixed time set by a test is removed.
    Clock::setFixed({});
}

void tst_Shell::loginListsOperatorsWithoutSuperUser()
{
    test::TempHome home;
    Database db(QStringLiteral("login1"));
    makeOperators(db, home.file(QStringLiteral("a.db")));

    {
        // No sys.ini yet: the super user's name is offered, but not listed.
        TfrmLogin dialog(db);
        auto* cbb = child<QComboBox>(dialog, "cbbUserID");
        QVERIFY(cbb && cbb->isEditable());
        QStringList items;
        for (int i = 0; i < cbb->count(); ++i)
            items << cbb->itemText(i);
        // Sorted because the test does not rely on the order in which the dialog lists operators.
        items.sort();
        QCOMPARE(items, QStringList({QStringLiteral("li"), QStringLiteral("张三")}));
        // With no saved last login, "sa" is the current text although it is not among the items.
        QCOMPARE(cbb->currentText(), QStringLiteral("sa"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("登录"));
        QCOMPARE(child<QLineEdit>(dialog, "edtPwd")->echoMode(), QLineEdit::Password);
        QVERIFY(child<QPushButton>(dialog, "btnRzBtnOK")->isDefault());
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // Once a last login is saved, a new dialog starts with that name.
    QVERIFY(AppSettings::setLastLoginId(QStringLiteral("张三")));
    TfrmLogin dialog(db);
    QCOMPARE(child<QComboBox>(dialog, "cbbUserID")->currentText(), QStringLiteral("张三"));
    QVERIFY(MessageBox::history().isEmpty());
}

void tst_Shell::loginRefusedStaysOpenWithWhatWasTyped()
{
    test::TempHome home;
    Database db(QStringLiteral("login2"));
    makeOperators(db, home.file(QStringLiteral("a.db")));

    TfrmLogin dialog(db);
    dialog.show();
    auto* cbb = child<QComboBox>(dialog, "cbbUserID");
    auto* pwd = child<QLineEdit>(dialog, "edtPwd");
    const struct
    {
        QString name, password;
    } refused[] = {
        {QStringLiteral("li"), QStringLiteral("wrong")},
        {QStringLiteral("li"), QStringLiteral(" secret")}, // a blank is part of the password
        {QStringLiteral("nobody"), QStringLiteral("secret")},
    };
    for (const auto& c : refused) {
        MessageBox::clearHistory();
        cbb->setEditText(c.name);
        pwd->setText(c.password);
        // Return in the password field triggers the default OK button.
        QTest::keyClick(pwd, Qt::Key_Return); // Enter takes the default button
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::lastText(), QStringLiteral("用户名或密码错误，请重新输入！"));
        QCOMPARE(MessageBox::lastCaption(), QStringLiteral("错误"));
        QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
        QVERIFY(dialog.isVisible());
        // After a refusal the name and password stay as they were typed, so the user can correct
        // them.
        QCOMPARE(cbb->currentText(), c.name);
        QCOMPARE(pwd->text(), c.password);
    }
    QVERIFY(!loginInfo().loggedIn);
    // Refused attempts do not change the remembered login, which still reads "sa".
    QCOMPARE(AppSettings::lastLoginId(), QStringLiteral("sa"));

    // Leaving is not logging in.
    child<QPushButton>(dialog, "btnRzBtnClose")->click();
    // Closing hides the dialog without logging in.
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.loggedIn());
}

void tst_Shell::loginAcceptsTrimmedNameAndRemembersIt()
{
    test::TempHome home;
    Database db(QStringLiteral("login3"));
    makeOperators(db, home.file(QStringLiteral("a.db")));

    TfrmLogin dialog(db);
    dialog.show();
    // Blanks around the name are trimmed, while a blank in the password counts, as shown in the
    // previous test.
    child<QComboBox>(dialog, "cbbUserID")->setEditText(QStringLiteral("  li "));
    child<QLineEdit>(dialog, "edtPwd")->setText(QStringLiteral("secret"));
    child<QPushButton>(dialog, "btnRzBtnOK")->click();
    QVERIFY(MessageBox::history().isEmpty());
    QVERIFY(dialog.loggedIn());
    QVERIFY(loginInfo().loggedIn);
    QCOMPARE(loginInfo().loginName, QStringLiteral("li"));
    // The trimmed name is written to the settings file under section Login, key LastLoginId.
    QCOMPARE(IniFile::readString(AppSettings::file(), QStringLiteral("Login"),
                                 QStringLiteral("LastLoginId")),
             QStringLiteral("li"));
}

void tst_Shell::loginReportsDatabaseErrors()
{
    test::TempHome home;
    Database db(QStringLiteral("login4"));
    // An empty SQLite database with no tables at all.
    QVERIFY(db.createSqlite(home.file(QStringLiteral("a.db")), nullptr));

    // No operator table: the list cannot be filled, nor can anyone log in.
    TfrmLogin dialog(db);
    // Building the dialog already reports the error, because filling the list needs the operator
    // table.
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY2(MessageBox::lastText().contains(QStringLiteral("xt_Czry"), Qt::CaseInsensitive),
             qPrintable(MessageBox::lastText()));
    dialog.show();
    child<QLineEdit>(dialog, "edtPwd")->setText(QStringLiteral("root"));
    child<QPushButton>(dialog, "btnRzBtnOK")->click();
    QCOMPARE(MessageBox::history().size(), 2);
    // The second error is not the wrong-password text, so a database failure is shown as such and
    // not as a bad password.
    QVERIFY(MessageBox::lastText() != TfrmLogin::wrongPasswordText());
    QVERIFY(!MessageBox::lastText().isEmpty());
    QVERIFY(dialog.isVisible());
    QVERIFY(!loginInfo().loggedIn);
}

void tst_Shell::loginHelpOpensTheGuide()
{
    test::TempHome home;
    Database db(QStringLiteral("login5"));
    makeOperators(db, home.file(QStringLiteral("a.db")));
    QList<QUrl> opened;
    // The opener records each URL and reports success, so no browser is started.
    DesktopTools::setUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    // The read-only folder points at the home, where an empty guide/index.html is created.
    ProgramFolder::setReadOnlyFolder(home.path());
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("guide")));
    QFile guide(home.file(QStringLiteral("guide/index.html")));
    QVERIFY(guide.open(QIODevice::WriteOnly));
    guide.close();

    TfrmLogin dialog(db);
    dialog.show();
    child<QPushButton>(dialog, "btnRzBtnHelp")->click();
    // Both overrides are removed before the checks, because a failing QCOMPARE returns at once and
    // would leave them in place for later tests.
    ProgramFolder::setReadOnlyFolder({});
    DesktopTools::setUrlOpener({});
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(guide.fileName())});
    QVERIFY(MessageBox::history().isEmpty());
    QVERIFY(dialog.isVisible()); // the help leaves the dialog open
}

void tst_Shell::splashPicture()
{
    test::TempHome home;
    {
        // No picture: said so, and the splash still works.
        TfrmSplash splash;
        // The home has no splash picture, so the window is built without one and reports the
        // missing file.
        QVERIFY(!splash.hasPicture());
        QCOMPARE(MessageBox::history().size(), 1);
        QVERIFY(MessageBox::lastText().contains(QStringLiteral("splash.jpg")));
        splash.setStatus(QStringLiteral("正在载入启动参数."));
        auto* status = splash.findChild<QLabel*>(QStringLiteral("lblStatus"));
        QCOMPARE(status->text(), QStringLiteral("正在载入启动参数."));
        // The text stands out from the plain face: some of its pixels are dark.
        const QImage shot = splash.grab(status->geometry()).toImage();
        int darkest = 255;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        }
        QVERIFY2(darkest < 128, qPrintable(QString::number(darkest)));
    }

    MessageBox::clearHistory();
    // Copied as "Splash.JPG", so the picture is found even though the case differs from the
    // "splash.jpg" named in the message.
    QVERIFY(QFile::copy(QStringLiteral(HRM_SOURCE_DIR "/data/splash.jpg"),
                        home.file(QStringLiteral("Splash.JPG"))));
    TfrmSplash splash;
    QVERIFY(MessageBox::history().isEmpty());
    QVERIFY(splash.hasPicture());
    const QPixmap picture = splash.findChild<QLabel*>(QStringLiteral("imgSplash"))->pixmap();
    // With a picture, the window takes exactly the picture's size.
    QCOMPARE(splash.size(), picture.size());
    auto* status = splash.findChild<QLabel*>(QStringLiteral("lblStatus"));
    // The status label keeps this fixed place and size on the picture.
    QCOMPARE(status->geometry(), QRect(190, 120, 171, 13));
    QCOMPARE(status->text(), QStringLiteral("正在加载数据......"));
    QCOMPARE(splash.windowTitle(), QStringLiteral("Orvund人力资源管理系统"));
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
}

void tst_Shell::startupShowsStatusesInOrder()
{
    test::TempHome home;
    QVERIFY(makeLocalDatabase());
    // The fixed clock decides the day that calcAgeFlag records, in yyyy-MM-dd form.
    Clock::setFixed(QDateTime(QDate(2006, 11, 25), QTime(9, 0)));
    // Settings that differ from what startup loads, so the checks below show they were read: plan
    // 2 becomes 0 and the folder becomes DBBack/ in the home.
    backupSettings() = BackupSettings{2, QStringLiteral("/elsewhere/")};

    TfrmSplash splash;
    // This home has no splash picture, so the message about it is cleared first.
    MessageBox::clearHistory(); // the splash's missing picture
    QSignalSpy spy(&splash, &TfrmSplash::statusChanged);
    QString error;
    QCOMPARE(Startup::loadWithSplash(splash, &error), Startup::LoadOutcome::Loaded);
    // Nine statuses: the loading text with one to four dots, twice over, then the finished text.
    QCOMPARE(
        statusesOf(spy),
        QStringList({QStringLiteral("正在载入启动参数."), QStringLiteral("正在载入启动参数.."),
                     QStringLiteral("正在载入启动参数..."), QStringLiteral("正在载入启动参数...."),
                     QStringLiteral("正在载入启动参数."), QStringLiteral("正在载入启动参数.."),
                     QStringLiteral("正在载入启动参数..."), QStringLiteral("正在载入启动参数...."),
                     QStringLiteral("启动参数装载完毕!")}));
    QVERIFY(MessageBox::history().isEmpty());
    QVERIFY(dmHRM().conn.isOpen());
    QCOMPARE(AppSettings::calcAgeFlag(), QStringLiteral("2006-11-25"));
    QCOMPARE(backupSettings().plan, 0);
    QCOMPARE(backupSettings().folder, home.file(QStringLiteral("DBBack/")));
}

void tst_Shell::startupFallsBackToLocalDatabase()
{
    test::TempHome home;
    QVERIFY(makeLocalDatabase());
    // The configured file lies in a folder that does not exist, so opening it fails and startup
    // falls back.
    const QString configured = home.file(QStringLiteral("offline/share/DidED.db"));
    QVERIFY(AppSettings::setDbServer(configured));

    TfrmSplash splash;
    MessageBox::clearHistory();
    QSignalSpy spy(&splash, &TfrmSplash::statusChanged);
    QCOMPARE(Startup::loadWithSplash(splash), Startup::LoadOutcome::Loaded);
    QCOMPARE(MessageBox::history().size(), 1);
    const MessageBox::Shown shown = MessageBox::history().first();
    QCOMPARE(shown.text, QStringLiteral("连接网络数据库出错，请确认服务器是否开启！\r\n\r\n"
                                        "本次系统将临时连接到本机数据库"));
    QCOMPARE(shown.icon, QMessageBox::NoIcon);
    QCOMPARE(shown.buttons, MessageBox::Buttons(QMessageBox::Ok));
    // The fallback still runs through every status.
    QCOMPARE(spy.size(), Startup::statusTexts().size());
    // The local database is the one in use after the fallback.
    QCOMPARE(QFileInfo(dmHRM().path()), QFileInfo(TdmHRM::localPath()));
    QCOMPARE(AppSettings::dbServer(), configured); // the next start tries it again
}

void tst_Shell::startupFailureSkipsRemainingSteps()
{
    test::TempHome home;
    QVERIFY(makeLocalDatabase());
    {
        Database db(QStringLiteral("breaker"));
        // A separate connection changes the local database, and the inner scope closes it again
        // before startup runs.
        QVERIFY(db.openSqlite(TdmHRM::localPath(), nullptr));
        // The database refuses the recompute's updates (of a row whose age is due).
        QVERIFY(db.exec(
            QStringLiteral("insert into rs_Ygxx (Yggh, Csrq) values ('001', '1980-01-01')")));
        QVERIFY(db.exec(QStringLiteral("create trigger refuse before update on rs_Ygxx "
                                       "begin select raise(abort, 'refused by trigger'); end")));
    }
    backupSettings() = BackupSettings{2, QStringLiteral("/elsewhere/")};

    TfrmSplash splash;
    MessageBox::clearHistory();
    QSignalSpy spy(&splash, &TfrmSplash::statusChanged);
    QString error;
    QCOMPARE(Startup::loadWithSplash(splash, &error), Startup::LoadOutcome::Failed);
    // Only the first two statuses appear; startup stops at the failing step.
    QCOMPARE(statusesOf(spy), QStringList({QStringLiteral("正在载入启动参数."),
                                           QStringLiteral("正在载入启动参数..")}));
    QVERIFY2(error.contains(QStringLiteral("refused by trigger")), qPrintable(error));
    QCOMPARE(MessageBox::history().size(), 1);
    // The failure is shown to the user with the same text that is returned.
    QCOMPARE(MessageBox::lastText(), error);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    QCOMPARE(backupSettings().plan, 2);                        // not read
    QCOMPARE(AppSettings::calcAgeFlag(), QStringLiteral("1")); // retried at the next start
}

void tst_Shell::newDatabaseAsksForPasswordTwice()
{
    test::TempHome home;
    // A fresh home has no local database, so startup asks for one to be created.
    QCOMPARE(openAtStartup(dmHRM()).state, StartupConnection::State::NeedsCreation);

    TfrmNewDatabase dialog(dmHRM());
    dialog.show();
    auto* pwd = child<QLineEdit>(dialog, "edtPwd");
    auto* pwd2 = child<QLineEdit>(dialog, "edtPwd2");
    auto* ok = child<QPushButton>(dialog, "btnRzBtnOK");
    QCOMPARE(pwd->echoMode(), QLineEdit::Password);
    QCOMPARE(pwd2->echoMode(), QLineEdit::Password);

    const struct
    {
        QString first, second, message;
    } refused[] = {
        {QString(), QString(), TfrmNewDatabase::emptyPasswordText()},
        {QStringLiteral("abc"), QStringLiteral("abd"), TfrmNewDatabase::mismatchText()},
        {QStringLiteral("abc"), QStringLiteral("abc "), TfrmNewDatabase::mismatchText()},
    };
    for (const auto& c : refused) {
        pwd->setText(c.first);
        pwd2->setText(c.second);
        ok->click();
        QCOMPARE(MessageBox::lastText(), c.message);
        QVERIFY(dialog.isVisible());
        // A refused password never creates the database file.
        QVERIFY(!QFile::exists(TdmHRM::localPath()));
    }

    pwd->setText(QStringLiteral("root pw"));
    pwd2->setText(QStringLiteral("root pw"));
    ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dmHRM().conn.isOpen());
    QVERIFY(QFile::exists(TdmHRM::localPath()));

    // The super user can log in with the chosen password.
    TfrmLogin login(dmHRM().conn);
    child<QComboBox>(login, "cbbUserID")->setEditText(QStringLiteral("sa"));
    child<QLineEdit>(login, "edtPwd")->setText(QStringLiteral("root pw"));
    child<QPushButton>(login, "btnRzBtnOK")->click();
    QVERIFY(login.loggedIn());
}

void tst_Shell::connectOtherDatabase()
{
    test::TempHome home;
    QVERIFY(makeLocalDatabase());
    const QString other = home.file(QStringLiteral("share/Other.db"));
    QString error;
    // A second database with the super user's password "x", closed so that startup opens the local
    // one.
    QVERIFY2(dmHRM().create(other, QStringLiteral("x"), &error), qPrintable(error));
    dmHRM().close();
    QCOMPARE(openAtStartup(dmHRM()).state, StartupConnection::State::Opened);
    const QFileInfo local(TdmHRM::localPath());

    // Cancelled: nothing happens. The window shows the database in use.
    test::answerNextDialog<TfrmDBConnect>([&](TfrmDBConnect& w) {
        // The window opens on the file choice and shows the path of the database in use.
        QVERIFY(test::child<QRadioButton>(w, QStringLiteral("rbFile"))->isChecked());
        QCOMPARE(QFileInfo(test::text(w, QStringLiteral("edtFile"))), local);
        test::click(w, QStringLiteral("btnCancel"));
    });
    // A cancelled window returns false and shows no message.
    QVERIFY(!hrm::connectOtherDatabase(nullptr, [] { return true; }));
    QVERIFY(MessageBox::history().isEmpty());

    // Not a database, then a server that is not there: said so, the window and the current
    // database stay.
    QFile junk(home.file(QStringLiteral("junk.db")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    // A file that is not a database is refused with an error and the window stays open; then the
    // server choice without a host asks for one.
    test::answerNextDialog<TfrmDBConnect>([&](TfrmDBConnect& w) {
        FileDialog::setNextFileName(junk.fileName());
        test::click(w, QStringLiteral("btnBrowse"));
        QCOMPARE(QFileInfo(test::text(w, QStringLiteral("edtFile"))), QFileInfo(junk));
        test::click(w, QStringLiteral("btnOK"));
        QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
        QVERIFY(w.isVisible());

        test::child<QRadioButton>(w, QStringLiteral("rbServer"))->setChecked(true);
        MessageBox::clearHistory();
        test::click(w, QStringLiteral("btnOK"));
        QCOMPARE(MessageBox::lastText(), QStringLiteral("请输入数据库服务器的地址！"));
        // Port 1 on the loopback host, where the test expects no server to answer.
        test::type(w, QStringLiteral("edtHost"), QStringLiteral("127.0.0.1"));
        test::child<QSpinBox>(w, QStringLiteral("edtPort"))->setValue(1);
        test::type(w, QStringLiteral("edtDatabase"), QStringLiteral("hrm"));
        test::type(w, QStringLiteral("edtUser"), QStringLiteral("hr"));
        test::click(w, QStringLiteral("btnOK"));
        QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
        test::click(w, QStringLiteral("btnCancel"));
    });
    QVERIFY(!hrm::connectOtherDatabase(nullptr, [] { return true; }));
    QCOMPARE(QFileInfo(dmHRM().path()), local);
    // None of the failures saved a server setting.
    QVERIFY(AppSettings::dbServer().isEmpty());

    // No login on the new one: back to the old one.
    MessageBox::clearHistory();
    test::answerNextDialog<TfrmDBConnect>([&](TfrmDBConnect& w) {
        // A path typed into the field is used without browsing; exactly one message is shown while
        // OK is handled.
        test::type(w, QStringLiteral("edtFile"), other);
        test::click(w, QStringLiteral("btnOK"));
        QCOMPARE(MessageBox::history().size(), 1);
        test::click(w, QStringLiteral("btnCancel"));
    });
    // A login step that returns false makes the switch go back to the local database and save
    // nothing.
    QVERIFY(!hrm::connectOtherDatabase(nullptr, [] { return false; }));
    QCOMPARE(QFileInfo(dmHRM().path()), local);
    QVERIFY(AppSettings::dbServer().isEmpty());

    MessageBox::clearHistory();
    test::answerNextDialog<TfrmDBConnect>([&](TfrmDBConnect& w) {
        test::type(w, QStringLiteral("edtFile"), other);
        test::click(w, QStringLiteral("btnOK"));
    });
    // With a successful login the switch is kept and reported.
    QVERIFY(hrm::connectOtherDatabase(nullptr, [] { return true; }));
    QCOMPARE(MessageBox::lastText(), QStringLiteral("网络数据库连接成功！"));
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::NoIcon);
    QCOMPARE(QFileInfo(dmHRM().path()), QFileInfo(other));
    QCOMPARE(QFileInfo(AppSettings::dbServer()), QFileInfo(other)); // and at the next start
}

void tst_Shell::secondCopyFindsFirst()
{
    const QString scope = uniqueScope();
    SingleInstance first(scope);
    // The first copy in a scope gets Role::First.
    QCOMPARE(first.start(), SingleInstance::Role::First);

    // Still at splash or login: the later copy ends without a word.
    {
        SingleInstance second(scope);
        // While the first copy has no main window yet, a later copy gets OtherStarting and
        // handOver returns false.
        QCOMPARE(second.start(), SingleInstance::Role::OtherStarting);
        QVERIFY(!second.handOver());
        QVERIFY(MessageBox::history().isEmpty());
    }

    // Another install (another program folder) is another program.
    {
        // A copy in a different scope does not see the first one.
        SingleInstance other(uniqueScope());
        QCOMPARE(other.start(), SingleInstance::Role::First);
    }

    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("TfrmMain"));
    // The window is minimized and then hidden, so bringing it back must both show it and restore
    // it.
    mainWindow.showMinimized();
    mainWindow.hide();
    first.setMainWindow(&mainWindow);
    QSignalSpy raised(&first, &SingleInstance::raisedForOtherCopy);

    SingleInstance second(scope);
    QCOMPARE(second.start(), SingleInstance::Role::OtherHasMainWindow);
    QVERIFY(raised.isEmpty()); // not before the message was read
    // handOver shows the information message and returns true.
    QVERIFY(second.handOver());
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::lastText(), QStringLiteral("软件已经运行，请先关闭已运行窗口！"));
    QCOMPARE(MessageBox::lastCaption(), QStringLiteral("提示"));
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Information);
    // The raise arrives through the event loop, so the check waits for it.
    QTRY_COMPARE(raised.size(), 1);
    QVERIFY(mainWindow.isVisible());
    QVERIFY(!mainWindow.isMinimized());
}

void tst_Shell::staleLockAndSocketDoNotBlock()
{
    const QString scope = uniqueScope();
    // The name under which the instance's socket file is created in the temp folder.
    const QString name = SingleInstance::nameFor(scope);

    // What a crashed copy leaves: a lock naming a process that is gone, and a socket file.
    QProcess gone;
    // Running "true" to its end yields the id of a process that is no longer running.
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished());
    SingleInstance probe(scope);
    QFile lock(probe.lockFilePath());
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // The lock is written in the layout QLockFile uses: process id, application name and host
    // name, one per line.
    lock.write(QByteArray::number(deadPid) + "\nhrm\n" + QSysInfo::machineHostName().toUtf8() +
               "\n");
    lock.close();
    // An empty file under the socket's name in the temp folder.
    QFile socketFile(QDir::tempPath() + u'/' + name);
    QVERIFY(socketFile.open(QIODevice::WriteOnly));
    socketFile.close();

    SingleInstance first(scope);
    // Despite the stale lock and the leftover socket file, the new copy still becomes the first.
    QCOMPARE(first.start(), SingleInstance::Role::First);
    QWidget mainWindow;
    first.setMainWindow(&mainWindow);
    SingleInstance second(scope);
    // A later copy still finds the new first copy once it has a main window.
    QCOMPARE(second.start(), SingleInstance::Role::OtherHasMainWindow);
}

QTEST_MAIN(tst_Shell)
#include "tst_Shell.moc"
