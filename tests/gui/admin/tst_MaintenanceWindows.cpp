/*
 * Tests the backup, restore and initialisation windows on the shared dmHRM database in a temporary
 * home, with message boxes headless and the file dialog given preset names. init logs in as the
 * super user and points the backup settings at the 备份/ folder with plan 1. It also reopens the
 * local database when a restore test has left another file open. Tests replace the rs_Ygxx
 * employees with known numbers, so employeesIn can tell a restored or backed-up file apart from
 * the live one.
 */
#include "TestSupport.h"

#include "core/admin/Backup.h"
#include "core/admin/Initialisation.h"
#include "core/admin/Restore.h"
#include "core/db/TdmHRM.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Clock.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/StartupState.h"
#include "gui/admin/TfrmDBBackUp.h"
#include "gui/admin/TfrmDBInit.h"
#include "gui/admin/TfrmDBRenew.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace hrm;

namespace {

Database& db()
{
    return dmHRM().conn;
}

// Starts from a reset login so that no name or right from an earlier test remains. The rights
// string is a comma list such as "N01,N39".
void logIn(const QString& name, const QString& rights)
{
    resetLoginInfo();
    loginInfo().loggedIn = true;
    loginInfo().loginName = name;
    loginInfo().rights = rightsFromString(rights);
}

void logInAsSuperUser()
{
    logIn(QStringLiteral("sa"), {});
    // The super user needs the exact name "sa" as well as the rights: "Sa" with rights set is
    // refused in the initialisation test.
    loginInfo().rights.set();
}

int count(const QString& table, Database& in = db())
{
    // A failed query gives -1 rather than 0, so a missing table is told apart from an empty one.
    return in.scalar(QStringLiteral("select count(*) from ") + table).value_or(-1).toInt();
}

// The employee numbers in a database file, for telling one state of the data from another.
QStringList employeesIn(Database& in)
{
    QStringList numbers;
    Dataset ds(in);
    ds.setSql(QStringLiteral("select Yggh from rs_Ygxx order by Yggh"));
    if (ds.open()) {
        while (ds.next())
            numbers << ds.value(QStringLiteral("Yggh")).toString();
    }
    return numbers;
}

void setEmployees(const QStringList& numbers)
{
    // Replaces all employee rows with rows holding only these numbers.
    QVERIFY(db().exec(QStringLiteral("delete from rs_Ygxx")));
    for (const QString& n : numbers)
        QVERIFY(db().exec(QStringLiteral("insert into rs_Ygxx (Yggh) values (:y)"), {{"y", n}}));
}

template <typename T> T* child(QWidget& w, const QString& name)
{
    T* c = w.findChild<T*>(name);
    // Warns with the name so that a missing control can be found in the log.
    if (!c)
        qWarning("no child %s", qPrintable(name));
    return c;
}

void click(QWidget& w, const QString& name)
{
    auto* b = child<QAbstractButton>(w, name);
    QVERIFY(b);
    b->click();
}

} // namespace

class tst_MaintenanceWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void entriesRefuseWithoutRights();
    void backupWindowSavesPlanAndFolder();
    void manualBackupWritesTheFile();
    void restoreRefusals();
    void restoreReplacesTheDataAndLogsInAgain_data();
    void restoreReplacesTheDataAndLogsInAgain();
    void initialisationEmptiesTickedGroupsAfterBackup();

private:
    std::unique_ptr<test::TempHome> m_home;
    QString m_backups; // the backup folder, ends in '/'
};

void tst_MaintenanceWindows::initTestCase()
{
    MessageBox::setHeadless(true);
    m_home = std::make_unique<test::TempHome>();
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), QStringLiteral("pw"), &error), qPrintable(error));
    // The folder path ends in '/', so file paths are built by plain concatenation.
    m_backups = m_home->file(QStringLiteral("备份/"));
    QVERIFY(QDir().mkpath(m_backups));
}

void tst_MaintenanceWindows::cleanupTestCase()
{
    dmHRM().close();
    m_home.reset();
}

void tst_MaintenanceWindows::init()
{
    MessageBox::clearHistory();
    FileDialog::clearFileNames();
    logInAsSuperUser();
    // Plan 1 and the test folder, so that each test starts from the same backup choice.
    backupSettings() = BackupSettings{1, m_backups};
    // A restore test may leave other.db open; reopening the local file keeps later tests on the
    // same data.
    if (!db().isOpen() || dmHRM().path() != TdmHRM::localPath())
        QVERIFY(dmHRM().open(TdmHRM::localPath(), nullptr));
}

void tst_MaintenanceWindows::entriesRefuseWithoutRights()
{
    // Everything but the right each entry needs; "SA" is not the super user's exact name.
    logIn(QStringLiteral("SA"), QStringLiteral("N01,N39,N40"));
    QVERIFY(!TfrmDBBackUp::run(nullptr));
    QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
    MessageBox::clearHistory();
    QVERIFY(!TfrmDBRenew::run(nullptr));
    QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
    MessageBox::clearHistory();
    QVERIFY(!TfrmDBInit::run(nullptr));
    // Initialisation refuses with its own text and a critical icon rather than the no-rights
    // message.
    QCOMPARE(MessageBox::lastText(), initialisationRefusedText());
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
}

void tst_MaintenanceWindows::backupWindowSavesPlanAndFolder()
{
    const QString chosen = m_home->file(QStringLiteral("别处"));
    QVERIFY(QDir().mkpath(chosen));
    {
        TfrmDBBackUp w(db());
        // Plan 1 is shown by rbPlan1, so the radio buttons are named after plan values.
        QVERIFY(child<QRadioButton>(w, QStringLiteral("rbPlan1"))->isChecked());
        QCOMPARE(child<QLineEdit>(w, QStringLiteral("edtBackPath"))->text(),
                 QDir::toNativeSeparators(m_backups));

        // "..." always adds the separator.
        FileDialog::setNextFileName(chosen);
        click(w, QStringLiteral("RzbtnSel"));
        QCOMPARE(FileDialog::lastCaption(), QStringLiteral("请选择备份文件存放文件夹"));
        // The chosen folder is shown with native separators and a separator appended.
        QCOMPARE(child<QLineEdit>(w, QStringLiteral("edtBackPath"))->text(),
                 QDir::toNativeSeparators(chosen) + QDir::separator());
        child<QRadioButton>(w, QStringLiteral("rbPlan3"))->click();
        w.show();
        click(w, QStringLiteral("RzbtnOK"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
    // OK writes the plan and folder both to AppSettings and to backupSettings, with the folder
    // ending in '/'.
    QCOMPARE(AppSettings::backClass(), 3);
    QCOMPARE(AppSettings::backPath(), chosen + u'/');
    QCOMPARE(backupSettings().plan, 3);
    QCOMPARE(backupSettings().folder, chosen + u'/');

    // "取消" keeps everything as it was; a stored plan out of range shows as the first.
    backupSettings().plan = 7;
    {
        TfrmDBBackUp w(db());
        // Plan 7 matches no button, so rbPlan0 is the one checked.
        QVERIFY(child<QRadioButton>(w, QStringLiteral("rbPlan0"))->isChecked());
        child<QRadioButton>(w, QStringLiteral("rbPlan2"))->click();
        child<QLineEdit>(w, QStringLiteral("edtBackPath"))->setText(QStringLiteral("x"));
        click(w, QStringLiteral("RzbtnCancel"));
    }
    QCOMPARE(AppSettings::backClass(), 3);
    QCOMPARE(AppSettings::backPath(), chosen + u'/');
    // Cancel stores neither plan 2 nor the text "x", and shows no message.
    QVERIFY(MessageBox::history().isEmpty());
}

void tst_MaintenanceWindows::manualBackupWritesTheFile()
{
    // A fixed clock makes the suggested name predictable: 6 May 2024 gives DIDED_2024-05-06.OV in
    // the backup folder.
    Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
    setEmployees({QStringLiteral("B1"), QStringLiteral("B2")});
    TfrmDBBackUp w(db());

    // The name the dialog suggests, and an extension added when none is typed.
    FileDialog::setNextFileName(m_backups + QStringLiteral("手动"));
    QVERIFY(w.backUpNow());
    Clock::setFixed({});
    QCOMPARE(QDir::fromNativeSeparators(FileDialog::lastDirectory()),
             m_backups + QStringLiteral("DIDED_2024-05-06.OV"));
    // The dialog returned "手动" with no extension, so .OV was added.
    const QString file = m_backups + QStringLiteral("手动.OV");
    QVERIFY(QFileInfo::exists(file));
    // First the manual-backup notice, then the done message.
    QCOMPARE(MessageBox::history().size(), 2);
    QCOMPARE(MessageBox::history().at(0).text, TfrmDBBackUp::manualBackupNotice());
    QCOMPARE(MessageBox::history().at(1).text, BackupTexts::manualDone());

    QString error;
    // The written file passes checkBackupFile, and opened as SQLite it holds the employees B1 and
    // B2.
    QVERIFY2(checkBackupFile(file, &error), qPrintable(error));
    {
        Database copy(QStringLiteral("manual-backup-check"));
        QVERIFY(copy.openSqlite(file, &error));
        QCOMPARE(employeesIn(copy), (QStringList{"B1", "B2"}));
    }

    // Cancelled: nothing shown, nothing written.
    MessageBox::clearHistory();
    FileDialog::setNextFileName(QString());
    // An empty file name from the dialog counts as cancelled: no message, nothing written.
    QVERIFY(!w.backUpNow());
    QVERIFY(MessageBox::history().isEmpty());

    // A folder that is not there: the failure with the reason.
    FileDialog::setNextFileName(m_home->file(QStringLiteral("没有/x.OV")));
    QVERIFY(!w.backUpNow());
    QVERIFY(MessageBox::lastText().startsWith(BackupTexts::manualFailed()));
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
}

void tst_MaintenanceWindows::restoreRefusals()
{
    setEmployees({QStringLiteral("R1")});
    const QString note = m_backups + QStringLiteral("note.OV");
    {
        QFile f(note);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    bool loginAsked = false;
    // The login callback records that it was called; the end callback does nothing.
    TfrmDBRenew w(
        nullptr, [&] { return loginAsked = true; }, [] {});
    w.show();

    // No file chosen: said so, the connection stays open.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    click(w, QStringLiteral("btnOK"));
    QCOMPARE(MessageBox::lastText(), TfrmDBRenew::noFileText());
    QCOMPARE(MessageBox::lastCaption(), QStringLiteral("错误"));
    QVERIFY(db().isOpen());

    FileDialog::setNextFileName(QStringLiteral("  ") + note + QStringLiteral(" "));
    click(w, QStringLiteral("ex"));
    // The spaces around the chosen name are trimmed before it is shown in lj.
    QCOMPARE(child<QLineEdit>(w, QStringLiteral("lj"))->text(), note);

    // Cancel at the question: nothing happens.
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    click(w, QStringLiteral("btnOK"));
    // Only the question was shown, with Cancel as its default, and the restore stopped there.
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().text, TfrmDBRenew::confirmText());
    QCOMPARE(MessageBox::history().first().defaultButton, QMessageBox::Cancel);

    // Not a database: refused with the reason, the data untouched.
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    click(w, QStringLiteral("btnOK"));
    QVERIFY(MessageBox::lastText().startsWith(TfrmDBRenew::failedText()));
    // More than four characters follow the failure text, so a reason is appended.
    QVERIFY(MessageBox::lastText().size() > TfrmDBRenew::failedText().size() + 4);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    QVERIFY(w.isVisible());
    QVERIFY(db().isOpen());
    QCOMPARE(employeesIn(db()), QStringList{"R1"});

    // Another database file in use: the local file cannot be what the program works on.
    const QString good = m_backups + QStringLiteral("good.OV");
    QString error;
    QVERIFY2(backupDatabase(db(), good, &error), qPrintable(error));
    // create switches dmHRM to other.db, so restore refuses before replacing anything or asking
    // for a login.
    QVERIFY2(dmHRM().create(m_home->file(QStringLiteral("other.db")), QStringLiteral("pw"), &error),
             qPrintable(error));
    FileDialog::setNextFileName(good);
    click(w, QStringLiteral("ex"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    click(w, QStringLiteral("btnOK"));
    QVERIFY(MessageBox::lastText().startsWith(TfrmDBRenew::failedText()));
    QVERIFY2(MessageBox::lastText().contains(QStringLiteral("本机数据库")),
             qPrintable(MessageBox::lastText()));
    QCOMPARE(QFileInfo(dmHRM().path()).fileName(), QStringLiteral("other.db"));
    QVERIFY(!loginAsked);
    QVERIFY(w.isVisible());
}

void tst_MaintenanceWindows::restoreReplacesTheDataAndLogsInAgain_data()
{
    QTest::addColumn<bool>("loginAccepted");
    QTest::newRow("logged in again") << true;
    QTest::newRow("login refused") << false;
}

void tst_MaintenanceWindows::restoreReplacesTheDataAndLogsInAgain()
{
    QFETCH(bool, loginAccepted);
    setEmployees({QStringLiteral("OLD1"), QStringLiteral("OLD2")});
    const QString backup = m_backups + QStringLiteral("restore.OV");
    QString error;
    QVERIFY2(backupDatabase(db(), backup, &error), qPrintable(error));
    setEmployees({QStringLiteral("NEW")});

    // Starts true, so the later check passes only if the login callback ran and saw no logged-in
    // user.
    bool wasLoggedInAtLogin = true;
    bool ended = false;
    auto login = [&] {
        wasLoggedInAtLogin = loginInfo().loggedIn;
        if (loginAccepted)
            logIn(QStringLiteral("wang"), QStringLiteral("N42"));
        return loginAccepted;
    };
    TfrmDBRenew w(nullptr, login, [&] { ended = true; });
    w.show();
    FileDialog::setNextFileName(backup);
    click(w, QStringLiteral("ex"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    click(w, QStringLiteral("btnOK"));

    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!w.isVisible());
    QVERIFY(db().isOpen());
    // Canonical paths are compared, since one file can be named by different strings.
    QCOMPARE(QFileInfo(dmHRM().path()).canonicalFilePath(),
             QFileInfo(TdmHRM::localPath()).canonicalFilePath());
    // The data is the backup's OLD1 and OLD2, not NEW.
    QCOMPARE(employeesIn(db()), (QStringList{"OLD1", "OLD2"}));
    // Message 0 is the confirmation and message 1 is the done text.
    QCOMPARE(MessageBox::history().at(1).text, TfrmDBRenew::doneText());
    QVERIFY(!wasLoggedInAtLogin); // the old operator's login did not carry over
    QCOMPARE(ended, !loginAccepted);
    QCOMPARE(loginInfo().loggedIn, loginAccepted);
    if (loginAccepted)
        QCOMPARE(loginInfo().loginName, QStringLiteral("wang"));
    else
        QCOMPARE(MessageBox::lastText(), TfrmDBRenew::endingText());
}

void tst_MaintenanceWindows::initialisationEmptiesTickedGroupsAfterBackup()
{
    setEmployees({QStringLiteral("I1")});
    QVERIFY(db().exec(QStringLiteral("delete from dm_Bmxx")));
    // A single department row, so emptying the group shows as a count going from 1 to 0.
    QVERIFY(db().exec(QStringLiteral("insert into dm_Bmxx (ID, PID, Bmmc) values (1, 0, '总部')")));
    const QString folder = m_home->file(QStringLiteral("初始化备份/"));
    QVERIFY(QDir().mkpath(folder));
    // Initialisation backs up into backupSettings().folder. Here that is an empty folder of its
    // own, so the one backup file can be found.
    backupSettings().folder = folder;

    TfrmDBInit w(db());
    w.show();
    // Every group's checkbox carries its defined caption and starts unticked.
    for (const InitGroupDef& def : initialisationGroups()) {
        auto* box = child<QCheckBox>(w, def.checkBox);
        QVERIFY(box);
        QCOMPARE(box->text(), def.caption);
        QVERIFY(!box->isChecked());
    }
    child<QCheckBox>(w, QStringLiteral("chkBM"))->setChecked(true);

    // Cancel at the warning: nothing emptied, no backup.
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    click(w, QStringLiteral("RzbtnOK"));
    QCOMPARE(MessageBox::lastText(), TfrmDBInit::confirmText());
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Warning);
    QCOMPARE(count(QStringLiteral("dm_Bmxx")), 1);
    QVERIFY(QDir(folder).isEmpty());

    // Only the super user's exact name may.
    logIn(QStringLiteral("Sa"), {});
    loginInfo().rights.set();
    MessageBox::clearHistory();
    click(w, QStringLiteral("RzbtnOK"));
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::lastText(), initialisationRefusedText());
    QCOMPARE(count(QStringLiteral("dm_Bmxx")), 1);

    logInAsSuperUser();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // Ok answers the warning, after which the backup is made and the ticked group emptied.
    click(w, QStringLiteral("RzbtnOK"));
    QVERIFY2(MessageBox::lastText().startsWith(TfrmDBInit::doneText()),
             qPrintable(MessageBox::lastText()));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(count(QStringLiteral("dm_Bmxx")), 0);
    QCOMPARE(employeesIn(db()), QStringList{"I1"}); // other groups untouched

    // The backup made first still holds the department.
    const QStringList backups = QDir(folder).entryList({QStringLiteral("DIDED_*.OV")}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    Database copy(QStringLiteral("init-backup-check"));
    QString error;
    QVERIFY2(copy.openSqlite(folder + backups.first(), &error), qPrintable(error));
    QCOMPARE(count(QStringLiteral("dm_Bmxx"), copy), 1);
}

QTEST_MAIN(tst_MaintenanceWindows)
#include "tst_MaintenanceWindows.moc"
