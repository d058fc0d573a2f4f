/*
 * Qt Test cases that drive the operator-management, password-change, unlock, screen-lock and wage
 * account-set windows against a real database, created once by initTestCase. Before each test,
 * init clears the login state, marks "sa" as logged in and deletes every operator except sa. The
 * file-local helpers find named child widgets, drive them as a user would, and read rows of
 * xt_Czry back by row key. Each test can therefore check both what a window shows and what it
 * stored. Message boxes run headless and are recorded, so tests assert on the recorded text,
 * caption, icon and default button, and can preset the next answer.
 */
#include "TestSupport.h"

#include "core/db/TdmHRM.h"
#include "core/platform/Passwords.h"
#include "core/shell/Login.h"
#include "gui/admin/ScreenLock.h"
#include "gui/admin/TfrmChangePwd.h"
#include "gui/admin/TfrmCzry.h"
#include "gui/admin/TfrmUnlock.h"
#include "gui/framework/MessageBox.h"
#include "gui/wages/TfrmZtgl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace hrm;

namespace {

// Every helper and test reaches the database through the connection held by dmHRM(), which
// initTestCase opens and cleanupTestCase closes.
Database& db()
{
    return dmHRM().conn;
}

// Writes the row directly, bypassing the window, with the password in its legacyDigest form.
// Returns the new row key, or an invalid QVariant if the insert fails. Tests keep the key to read
// columns back or to find the list entry.
QVariant insertOperator(const QString& name, const QString& password, const QString& rights)
{
    Dataset ds(db());
    ds.setSql(QStringLiteral("insert into xt_Czry (LoginID, LoginPwd, LoginRights) "
                             "values (:n, :p, :r)"));
    ds.bind(QStringLiteral("n"), name);
    ds.bind(QStringLiteral("p"), legacyDigest(password));
    ds.bind(QStringLiteral("r"), rights);
    return ds.exec() ? ds.lastInsertId() : QVariant();
}

// The column name is spliced into the SQL text and only the key is bound. An empty scalar result
// becomes an invalid QVariant, which the delete test uses to tell that a row is gone.
QVariant column(const QString& column, const QVariant& key)
{
    return db()
        .scalar(QStringLiteral("select %1 from xt_Czry where RowKey=:k").arg(column),
                {{QStringLiteral("k"), key}})
        .value_or(QVariant());
}

int operatorCount()
{
    // Yields -1 when the query gives nothing, so a failed count never equals an expected count.
    return db().scalar(QStringLiteral("select count(*) from xt_Czry")).value_or(-1).toInt();
}

// Only warns when the child is absent and returns null. Callers either QVERIFY the pointer or
// dereference it directly.
template <typename T> T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qWarning("no child %s", qPrintable(name));
    return c;
}

// Refuses a disabled button, so a test cannot pass by clicking something a user could not click. A
// failed QVERIFY here only leaves this helper; the failure is recorded, but the calling test keeps
// running.
void click(QWidget* w, const QString& name)
{
    QAbstractButton* b = child<QAbstractButton>(w, name);
    QVERIFY(b);
    QVERIFY2(b->isEnabled(), qPrintable(name));
    b->click();
}

// Sets the text programmatically, so no key events reach the edit.
void setText(QWidget* w, const QString& name, const QString& text)
{
    QLineEdit* e = child<QLineEdit>(w, name);
    QVERIFY(e);
    e->setText(text);
}

// Returns "<missing>" for an absent edit, so a comparison with an empty string still fails.
QString text(QWidget* w, const QString& name)
{
    QLineEdit* e = child<QLineEdit>(w, name);
    return e ? e->text() : QStringLiteral("<missing>");
}

// Clicks the list entry of that row key, as the operator would.
void clickEntry(TfrmCzry& window, const QVariant& key)
{
    // Entries carry their row key under Qt::UserRole. The item is scrolled into view first so that
    // its visual rectangle lies inside the viewport. It is then clicked at its centre, so the
    // window's selection handling runs as for a real click.
    auto* list = child<QListWidget>(&window, QStringLiteral("lvUser"));
    QVERIFY(list);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (item->data(Qt::UserRole) == key) {
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(item).center());
            QVERIFY(item->isSelected());
            return;
        }
    }
    QFAIL("no such entry");
}

// The right check boxes are named chk1 to chkRightCount; the numbers come back in ascending order.
QList<int> ticked(QWidget* w)
{
    QList<int> numbers;
    for (int n = 1; n <= RightCount; ++n) {
        if (child<QCheckBox>(w, QStringLiteral("chk%1").arg(n))->isChecked())
            numbers << n;
    }
    return numbers;
}

// Only sets boxes; any box already ticked stays ticked.
void tick(QWidget* w, std::initializer_list<int> numbers)
{
    for (int n : numbers)
        child<QCheckBox>(w, QStringLiteral("chk%1").arg(n))->setChecked(true);
}

// The window's edit state means Save is enabled while Add and the operator list are disabled.
bool inEditState(QWidget* w)
{
    return child<QToolButton>(w, QStringLiteral("btnSave"))->isEnabled() &&
           !child<QToolButton>(w, QStringLiteral("btnAdd"))->isEnabled() &&
           !child<QListWidget>(w, QStringLiteral("lvUser"))->isEnabled();
}

} // namespace

// QtTest runs the private slots in declaration order and calls init before each test slot.
class tst_OperatorWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void windowShowsRightsAndNoSuperUser();
    void addedOperatorLogsIn();
    void saveRefusesEmptyAndTakenNames();
    void passwordEditIsEmptiedAfterSaveCancelAndSwitch();
    void deleteRefusesLoggedInAndRemovesTheSelectedRow();
    void changePassword();
    void unlockWindow_data();
    void unlockWindow();
    void screenLock();
    void accountSetsAndTheirItems();

private:
    // Kept for the whole run and released only after the database is closed.
    std::unique_ptr<test::TempHome> m_home;
};

void tst_OperatorWindows::initTestCase()
{
    // Message boxes are recorded instead of shown, so no modal box blocks a test.
    MessageBox::setHeadless(true);
    m_home = std::make_unique<test::TempHome>();
    QString error;
    // Creates the database with "pw", the password that changePassword later logs sa in with.
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), QStringLiteral("pw"), &error), qPrintable(error));
}

void tst_OperatorWindows::cleanupTestCase()
{
    // The connection is closed before the temporary home is released.
    dmHRM().close();
    m_home.reset();
}

void tst_OperatorWindows::init()
{
    MessageBox::clearHistory();
    resetLoginInfo();
    forgetLoginFailures();
    // Every window then acts as for a logged-in sa; the delete test overrides the name.
    loginInfo().loggedIn = true;
    loginInfo().loginName = QStringLiteral("sa");
    // Leaves sa as the only operator row at the start of each test.
    QVERIFY(db().exec(QStringLiteral("delete * from xt_Czry where LoginID<>'sa'")));
}

void tst_OperatorWindows::windowShowsRightsAndNoSuperUser()
{
    insertOperator(QStringLiteral("wang"), QStringLiteral("x"), QStringLiteral("n40"));
    TfrmCzry window(db());
    QCOMPARE(window.windowTitle(), QStringLiteral("操作员管理"));
    auto* list = child<QListWidget>(&window, QStringLiteral("lvUser"));
    // sa is present in the table but not listed, so wang is the only entry.
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("wang"));
    for (int n = 1; n <= RightCount; ++n)
        QCOMPARE(child<QCheckBox>(&window, QStringLiteral("chk%1").arg(n))->text(), rightName(n));
    QCOMPARE(child<QCheckBox>(&window, QStringLiteral("chk40"))->text(),
             QStringLiteral("系统用户管理"));
    QVERIFY(!inEditState(&window));
    QCOMPARE(window.mode(), TfrmCzry::Mode::None);

    // "修改" and "删除" with nothing selected do nothing.
    click(&window, QStringLiteral("btnMod"));
    click(&window, QStringLiteral("btnDel"));
    QVERIFY(!inEditState(&window));
    // Neither button raised a message box without a selection.
    QVERIFY(MessageBox::history().isEmpty());
}

void tst_OperatorWindows::addedOperatorLogsIn()
{
    TfrmCzry window(db());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    click(&window, QStringLiteral("btnAdd"));
    QVERIFY(inEditState(&window));
    QCOMPARE(window.mode(), TfrmCzry::Mode::Add);
    // The name has blanks around it; the list below shows it trimmed. The password's leading blank
    // is kept, since login succeeds with " Secret".
    setText(&window, QStringLiteral("edtLoginID"), QStringLiteral("  新人 "));
    setText(&window, QStringLiteral("edtLoginPwd"), QStringLiteral(" Secret"));
    tick(&window, {1, 2, 40});
    click(&window, QStringLiteral("btnSave"));
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::lastText()));
    QVERIFY(!inEditState(&window));
    QCOMPARE(window.mode(), TfrmCzry::Mode::None);
    QCOMPARE(text(&window, QStringLiteral("edtLoginPwd")), QString());
    auto* list = child<QListWidget>(&window, QStringLiteral("lvUser"));
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("新人"));

    const QVariant key = list->item(0)->data(Qt::UserRole);
    // Rights are stored as N plus a two-digit number plus a comma for each ticked box, in
    // ascending order: ticks 1, 2 and 40 give "N01,N02,N40,".
    QCOMPARE(column(QStringLiteral("LoginRights"), key).toString(), QStringLiteral("N01,N02,N40,"));
    // The window stores an argon2id hash, not the legacy digest that insertOperator writes.
    QVERIFY(column(QStringLiteral("LoginPwd"), key).toString().startsWith(u"$argon2id$"));

    // Cleared so that the rights checked below come only from the new operator's login.
    resetLoginInfo();
    const LoginResult result = login(db(), QStringLiteral("新人"), QStringLiteral(" Secret"));
    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY(loginInfo().hasRight(40));
    QVERIFY(loginInfo().hasRight(2));
    QVERIFY(!loginInfo().hasRight(3));
}

void tst_OperatorWindows::saveRefusesEmptyAndTakenNames()
{
    insertOperator(QStringLiteral("wang"), QStringLiteral("x"), {});
    const QVariant li = insertOperator(QStringLiteral("li"), QStringLiteral("x"), {});
    TfrmCzry window(db());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int before = operatorCount();

    // A name of only blanks counts as empty. The taken-name check ignores case and surrounding
    // blanks, and the message quotes the name trimmed: " sa " is reported as "sa", while "SA"
    // keeps its capitals.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("   "), TfrmCzry::emptyNameText()},
        {QStringLiteral("SA"), TfrmCzry::nameTakenText(QStringLiteral("SA"))},
        {QStringLiteral(" sa "), TfrmCzry::nameTakenText(QStringLiteral("sa"))},
        {QStringLiteral("WANG"), TfrmCzry::nameTakenText(QStringLiteral("WANG"))},
    };
    // Add is clicked once; each refused save leaves the window in edit state, so the loop reuses
    // it.
    click(&window, QStringLiteral("btnAdd"));
    for (const auto& [name, message] : cases) {
        MessageBox::clearHistory();
        setText(&window, QStringLiteral("edtLoginID"), name);
        click(&window, QStringLiteral("btnSave"));
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::lastText(), message);
        QCOMPARE(MessageBox::lastCaption(), QStringLiteral("错误"));
        QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
        QVERIFY(inEditState(&window));
    }
    // None of the refused saves inserted a row.
    QCOMPARE(operatorCount(), before);

    // Renaming another operator to a taken name is refused the same way.
    click(&window, QStringLiteral("btnCancel"));
    clickEntry(window, li);
    click(&window, QStringLiteral("btnMod"));
    setText(&window, QStringLiteral("edtLoginID"), QStringLiteral("Wang"));
    MessageBox::clearHistory();
    click(&window, QStringLiteral("btnSave"));
    QCOMPARE(MessageBox::lastText(), TfrmCzry::nameTakenText(QStringLiteral("Wang")));
    // The refused rename left li's stored name unchanged.
    QCOMPARE(column(QStringLiteral("LoginID"), li).toString(), QStringLiteral("li"));
}

void tst_OperatorWindows::passwordEditIsEmptiedAfterSaveCancelAndSwitch()
{
    const QVariant wang =
        insertOperator(QStringLiteral("wang"), QStringLiteral("x"), QStringLiteral("N01,N40,"));
    const QVariant li =
        insertOperator(QStringLiteral("li"), QStringLiteral("y"), QStringLiteral("N03,"));
    const QString liPassword = column(QStringLiteral("LoginPwd"), li).toString();
    TfrmCzry window(db());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString pwd = QStringLiteral("edtLoginPwd");

    clickEntry(window, wang);
    QCOMPARE(text(&window, QStringLiteral("edtLoginID")), QStringLiteral("wang"));
    QCOMPARE(ticked(&window), QList<int>({1, 40}));
    // Typed but never saved; switching to another entry must discard it.
    setText(&window, pwd, QStringLiteral("typed"));

    // Another operator.
    clickEntry(window, li);
    QCOMPARE(text(&window, QStringLiteral("edtLoginID")), QStringLiteral("li"));
    QCOMPARE(ticked(&window), QList<int>({3}));
    QCOMPARE(text(&window, pwd), QString());

    // Cancel: name and rights stay, the password goes.
    click(&window, QStringLiteral("btnMod"));
    QCOMPARE(window.mode(), TfrmCzry::Mode::Modify);
    tick(&window, {5});
    setText(&window, pwd, QStringLiteral("typed"));
    click(&window, QStringLiteral("btnCancel"));
    QVERIFY(!inEditState(&window));
    QCOMPARE(text(&window, pwd), QString());
    QCOMPARE(text(&window, QStringLiteral("edtLoginID")), QStringLiteral("li"));
    // Cancel keeps the ticks on screen (3 and 5), while the row still holds only N03.
    QCOMPARE(ticked(&window), QList<int>({3, 5}));
    QCOMPARE(column(QStringLiteral("LoginRights"), li).toString(), QStringLiteral("N03,"));

    // Save in modify mode: renamed, rights replaced, the stored password untouched.
    clickEntry(window, li);
    click(&window, QStringLiteral("btnMod"));
    setText(&window, QStringLiteral("edtLoginID"), QStringLiteral("li2"));
    tick(&window, {42});
    setText(&window, pwd, QStringLiteral("typed"));
    click(&window, QStringLiteral("btnSave"));
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::lastText()));
    QVERIFY(!inEditState(&window));
    QCOMPARE(text(&window, pwd), QString());
    QCOMPARE(column(QStringLiteral("LoginID"), li).toString(), QStringLiteral("li2"));
    QCOMPARE(column(QStringLiteral("LoginRights"), li).toString(), QStringLiteral("N03,N42,"));
    // A password typed in modify mode is not stored.
    QCOMPARE(column(QStringLiteral("LoginPwd"), li).toString(), liPassword);
    // The rows are sa, wang and the renamed li; the modify save inserted nothing.
    QCOMPARE(operatorCount(), 3);
}

void tst_OperatorWindows::deleteRefusesLoggedInAndRemovesTheSelectedRow()
{
    loginInfo().loginName = QStringLiteral("WANG"); // typed in capitals at login
    const QVariant wang = insertOperator(QStringLiteral("wang"), QStringLiteral("x"), {});
    // Two operators share the name dup, so delete must go by row key: only dup2 may disappear.
    const QVariant dup1 = insertOperator(QStringLiteral("dup"), QStringLiteral("x"), "N01,");
    const QVariant dup2 = insertOperator(QStringLiteral("dup"), QStringLiteral("x"), "N02,");
    TfrmCzry window(db());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    clickEntry(window, wang);
    click(&window, QStringLiteral("btnDel"));
    // The logged-in name is matched ignoring case, so "WANG" protects the row "wang".
    QCOMPARE(MessageBox::lastText(), TfrmCzry::loggedInText());
    QCOMPARE(MessageBox::lastCaption(), QStringLiteral("提示"));
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Warning);
    QVERIFY(column(QStringLiteral("LoginID"), wang).isValid());

    // The question: Cancel (also the default) keeps the row.
    clickEntry(window, dup2);
    MessageBox::clearHistory();
    click(&window, QStringLiteral("btnDel"));
    QCOMPARE(MessageBox::lastText(), TfrmCzry::deleteQuestion(QStringLiteral("dup")));
    QCOMPARE(MessageBox::history().last().defaultButton, QMessageBox::Cancel);
    // sa, wang and both dup rows remain, since the unanswered question gave Cancel.
    QCOMPARE(operatorCount(), 4);

    // The preset answer applies to the next question only.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    click(&window, QStringLiteral("btnDel"));
    QCOMPARE(operatorCount(), 3);
    QVERIFY(!column(QStringLiteral("LoginID"), dup2).isValid());
    QVERIFY(column(QStringLiteral("LoginID"), dup1).isValid());
    auto* list = child<QListWidget>(&window, QStringLiteral("lvUser"));
    QCOMPARE(list->count(), 2);
    // After a delete, nothing is selected and the name edit and right boxes are cleared.
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(text(&window, QStringLiteral("edtLoginID")), QString());
    QCOMPARE(ticked(&window), QList<int>());
}

void tst_OperatorWindows::changePassword()
{
    // A real login, so loginInfo carries sa's stored password for the window to check against.
    resetLoginInfo();
    QVERIFY(login(db(), QStringLiteral("sa"), QStringLiteral("pw")).ok());
    TfrmChangePwd window(db());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(text(&window, QStringLiteral("EdtUser")), QStringLiteral("sa"));
    QVERIFY(child<QLineEdit>(&window, QStringLiteral("EdtUser"))->isReadOnly());

    // The old-password check is case-sensitive: "PW" is refused for "pw".
    setText(&window, QStringLiteral("EditOldPwd"), QStringLiteral("PW"));
    setText(&window, QStringLiteral("EdtNewPwd"), QStringLiteral("neu"));
    setText(&window, QStringLiteral("EdtConPwd"), QStringLiteral("neu"));
    click(&window, QStringLiteral("rzbtnOK"));
    QCOMPARE(MessageBox::lastText(), TfrmChangePwd::wrongOldText());
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    QVERIFY(window.isVisible());

    setText(&window, QStringLiteral("EditOldPwd"), QStringLiteral("pw"));
    // The confirmation is compared case-sensitively too, and a refused change leaves the old
    // password working.
    setText(&window, QStringLiteral("EdtConPwd"), QStringLiteral("NEU"));
    click(&window, QStringLiteral("rzbtnOK"));
    QCOMPARE(MessageBox::lastText(), TfrmChangePwd::mismatchText());
    QVERIFY(window.isVisible());
    QVERIFY(login(db(), QStringLiteral("sa"), QStringLiteral("pw")).ok());

    setText(&window, QStringLiteral("EdtConPwd"), QStringLiteral("neu"));
    click(&window, QStringLiteral("rzbtnOK"));
    QCOMPARE(MessageBox::lastText(), TfrmChangePwd::changedText());
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Information);
    // A successful change accepts the dialog.
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // The window puts the new stored form into loginInfo, and that form verifies "neu".
    const QString stored = loginInfo().password;
    QVERIFY(verifyPassword(QStringLiteral("neu"), stored));

    // The new password logs in, the old one no longer does.
    QCOMPARE(login(db(), QStringLiteral("sa"), QStringLiteral("pw")).outcome,
             LoginOutcome::Refused);
    QVERIFY(login(db(), QStringLiteral("sa"), QStringLiteral("neu")).ok());
    // The value that login loads from the row equals what the window put into loginInfo, so both
    // were updated together.
    QCOMPARE(loginInfo().password, stored);
}

void tst_OperatorWindows::unlockWindow_data()
{
    // password is what the stored digest was made from, typed is what goes into the edit, and
    // unlocks is the expected outcome.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("unlocks");
    // Case and a trailing blank both matter; an empty stored password unlocks with an empty entry.
    QTest::newRow("right") << "Key"
                           << "Key" << true;
    QTest::newRow("case counts") << "Key"
                                 << "key" << false;
    QTest::newRow("blank counts") << "Key"
                                  << "Key " << false;
    QTest::newRow("empty password") << ""
                                    << "" << true;
}

void tst_OperatorWindows::unlockWindow()
{
    QFETCH(QString, password);
    QFETCH(QString, typed);
    QFETCH(bool, unlocks);
    loginInfo().password = legacyDigest(password); // either stored form unlocks
    TfrmUnlock window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("解锁密码"));
    setText(&window, QStringLiteral("edtUnlockPwd"), typed);
    click(&window, QStringLiteral("btnOk"));
    // An accepted entry closes the window; a refused one leaves it visible with an error.
    QCOMPARE(window.result() == QDialog::Accepted, unlocks);
    QCOMPARE(window.isVisible(), !unlocks);
    if (!unlocks) {
        QCOMPARE(MessageBox::lastText(), TfrmUnlock::wrongText());
        QCOMPARE(MessageBox::lastCaption(), QStringLiteral("错误"));
    }
}

void tst_OperatorWindows::screenLock()
{
    loginInfo().password = legacyDigest(QStringLiteral("Key"));
    QWidget main;
    auto* leave = new QPushButton(&main);
    auto* backup = new QPushButton(&main);
    // Actions can be guarded as well as widgets.
    QAction menu(QStringLiteral("系统设置(&S)"));
    ScreenLock lock(&main);
    lock.setLeaveButton(leave);
    lock.guard(backup);
    lock.guard(&menu);
    main.show();
    // The leave button is labelled as the lock action while unlocked.
    QCOMPARE(leave->text(), QStringLiteral("锁定"));

    // The first toggle locks at once, without asking for a password.
    lock.toggle();
    QVERIFY(lock.isLocked());
    QCOMPARE(leave->text(), QStringLiteral("解锁"));
    QVERIFY(!backup->isEnabled());
    QVERIFY(!menu.isEnabled());
    // The leave button stays enabled so the user can unlock.
    QVERIFY(leave->isEnabled());

    // Unlocking goes through the unlock window: first a wrong password, then cancel, then
    // the right one.
    auto answer = [](const QString& typed, const QString& button) {
        // Unlocking makes toggle open the modal unlock window and wait in its event loop. This
        // zero-delay timer fires inside that loop, fills the edit and clicks the button. If a
        // wrong entry left the dialog open, Cancel closes it so that toggle returns.
        QTimer::singleShot(0, [typed, button] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            dialog->findChild<QLineEdit*>(QStringLiteral("edtUnlockPwd"))->setText(typed);
            dialog->findChild<QPushButton*>(button)->click();
            if (dialog->isVisible())
                dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        });
    };
    // A lower-case "key" is refused, so the screen stays locked and the guarded button stays
    // disabled.
    answer(QStringLiteral("key"), QStringLiteral("btnOk"));
    lock.toggle();
    QVERIFY(lock.isLocked());
    QCOMPARE(MessageBox::lastText(), TfrmUnlock::wrongText());
    QVERIFY(!backup->isEnabled());

    answer(QStringLiteral("Key"), QStringLiteral("btnOk"));
    lock.toggle();
    QVERIFY(!lock.isLocked());
    QCOMPARE(leave->text(), QStringLiteral("锁定"));
    QVERIFY(backup->isEnabled());
    QVERIFY(menu.isEnabled());
}

void tst_OperatorWindows::accountSetsAndTheirItems()
{
    // Items are deleted before their sets.
    QVERIFY(db().exec(QStringLiteral("delete * from gz_Ztxm")));
    QVERIFY(db().exec(QStringLiteral("delete * from gz_Zt")));
    auto addSet = [](const QString& id, const QString& name) {
        QVERIFY(db().exec(QStringLiteral("insert into gz_Zt (ztID, ztmc) values (:i, :n)"),
                          {{QStringLiteral("i"), id}, {QStringLiteral("n"), name}}));
    };
    auto addItem = [](const QString& set, const QString& name) {
        QVERIFY(db().exec(QStringLiteral("insert into gz_Ztxm (ztID, xmmc) values (:s, :n)"),
                          {{QStringLiteral("s"), set}, {QStringLiteral("n"), name}}));
    };

    // With no account set the items of "01" show.
    addItem(QStringLiteral("01"), QStringLiteral("基本工资"));
    {
        // With no set rows the window falls back to the items of "01". The block destroys this
        // window before more rows are added.
        TfrmZtgl window(db());
        QCOMPARE(window.itemsZtID(), QStringLiteral("01"));
        QCOMPARE(child<QTableView>(&window, QStringLiteral("grdGzxm"))->model()->rowCount(), 1);
    }

    addSet(QStringLiteral("01"), QStringLiteral("管理人员"));
    addSet(QStringLiteral("02"), QStringLiteral("生产人员"));
    addSet(QStringLiteral("03"), QStringLiteral("临时人员"));
    addItem(QStringLiteral("01"), QStringLiteral("岗位工资"));
    addItem(QStringLiteral("02"), QStringLiteral("计件工资"));

    TfrmZtgl window(db());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("工资帐套管理"));
    auto* sets = child<QTableView>(&window, QStringLiteral("grdGzzt"));
    auto* items = child<QTableView>(&window, QStringLiteral("grdGzxm"));
    QCOMPARE(sets->model()->rowCount(), 3);
    QCOMPARE(sets->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("帐套编号"));
    QCOMPARE(sets->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("帐套名称"));
    // Fixed widths of 60 and 130 for the id and name columns.
    QCOMPARE(sets->columnWidth(0), 60);
    QCOMPARE(sets->columnWidth(1), 130);
    QCOMPARE(sets->model()->index(1, 1).data().toString(), QStringLiteral("生产人员"));

    // Every stored column but the row key, titled with its name.
    QStringList titles;
    for (int c = 0; c < items->model()->columnCount(); ++c)
        titles << items->model()->headerData(c, Qt::Horizontal).toString();
    QStringList stored = db().columnsOf(QStringLiteral("gz_Ztxm"));
    stored.removeAll(QStringLiteral("RowKey"));
    QCOMPARE(titles, stored);
    QVERIFY(titles.contains(QStringLiteral("ztID")));
    // Set 01 starts current, with its two items: 基本工资 and 岗位工资.
    QCOMPARE(items->model()->rowCount(), 2);

    // Selecting a row switches the item grid to that set's items.
    sets->setCurrentIndex(sets->model()->index(1, 0));
    QCOMPARE(window.itemsZtID(), QStringLiteral("02"));
    QCOMPARE(items->model()->rowCount(), 1);
    const int nameColumn = titles.indexOf(QStringLiteral("xmmc"));
    QCOMPARE(items->model()->index(0, nameColumn).data().toString(), QStringLiteral("计件工资"));

    // Column 1 is chosen here, which shows that any cell of the row selects its set.
    sets->setCurrentIndex(sets->model()->index(2, 1));
    QCOMPARE(window.itemsZtID(), QStringLiteral("03"));
    // Set 03 has no items, yet the grid keeps its columns.
    QCOMPARE(items->model()->rowCount(), 0);
    QCOMPARE(items->model()->columnCount(), titles.size());
    // None of the steps raised a message box.
    QVERIFY(MessageBox::history().isEmpty());
}

// QTEST_MAIN supplies the application object the widgets need, and the .moc include is required
// because the Q_OBJECT class is defined in this file.
QTEST_MAIN(tst_OperatorWindows)
#include "tst_OperatorWindows.moc"
