/*
 * Exercises the main window TfrmMain: status panes, the reminder counts and opener, the tips
 * panel, menus, side bar and toolbar guarded by rights, the screen lock, the exit question, the
 * date lines and the desktop tools. init creates a fresh database under a new temporary home for
 * each test and logs in "li" with no rights. It also replaces every module window's factory with a
 * recorder that appends "window:argument" to m_opened and returns Rejected, so an entry's effect
 * is read from m_opened and no modal window opens. cleanup undoes the overrides, the desktop
 * hooks, the fixed clock and the login. Several tests walk the mainMenus() and sideGroups()
 * tables, so their expectations follow those tables, and message boxes are headless with queued
 * answers.
 */
#include "TestSupport.h"

#include "core/db/TdmHRM.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Clock.h"
#include "core/platform/IniFile.h"
#include "core/platform/ProgramFolder.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/Rights.h"
#include "gui/admin/ScreenLock.h"
#include "gui/framework/MessageBox.h"
#include "gui/shell/DesktopTools.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/ModuleWindows.h"
#include "gui/shell/Startup.h"
#include "gui/shell/TfrmMain.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBox>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

class tst_MainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showFillsStatusRemindersAndTip();
    void sideBarEmployeesNeedsRight();
    void trainingSettingsOpensDictionaryWithoutRight();
    void guardedEntriesRefuseWithoutRights();
    void everyWindowEntryReachesItsWindow();
    void hiddenEntriesAndSeparators();
    void initialisationOnlyForSa_data();
    void initialisationOnlyForSa();
    void restoreRecountsAndReloadsTip();
    void tipsRunRoundAndNextStartShowsTheFollowingTip();
    void emptyTipsStoreEmptyPosition();
    void dateLines();
    void chineseClockAndQtDialogs();
    void exitQuestionNoKeepsEverything();
    void lockDisablesMenusSideBarAndButtons();
    void desktopProgramsAndLinks();

private:
    void login(const QString& name, bool allRights);
    void setTips(const QList<std::pair<QString, QString>>& tips);
    QString lastMessage() const { return MessageBox::lastText(); }

    std::unique_ptr<test::TempHome> m_home;
    QStringList m_opened; // "TfrmSjzd:25" for each module window opened
};

namespace {

// Logs the missing name, so a failing lookup shows which child was absent.
template <class T> T* child(QWidget& w, const QString& name)
{
    T* found = w.findChild<T*>(name);
    if (!found)
        qWarning("no child %s", qPrintable(name));
    return found;
}

// A queued answer for the exit question, then close.
bool closeWith(TfrmMain& w, QMessageBox::StandardButton answer)
{
    MessageBox::setNextAnswer(answer);
    // close returns whether the window accepted closing, which depends on the queued answer to the
    // exit question.
    return w.close();
}

} // namespace

void tst_MainWindow::initTestCase()
{
    MessageBox::setHeadless(true);
}

void tst_MainWindow::init()
{
    // Closes any open database before m_home is replaced, since each test's database lives under
    // its own home.
    dmHRM().close();
    m_home = std::make_unique<test::TempHome>();
    QString error;
    QVERIFY2(dmHRM().create(m_home->file(QStringLiteral("database/hrm.db")), QStringLiteral("pw"),
                            &error),
             qPrintable(error));
    MessageBox::clearHistory();
    // A login with no rights; tests grant single rights or log in again as needed.
    login(QStringLiteral("li"), false);

    // Every module window is a recorder here, so nothing modal opens.
    m_opened.clear();
    for (const QString& window : ModuleWindows::windows()) {
        // window is captured by value, so each recorder writes its own window name; entries
        // without an argument record -1.
        ModuleWindows::setFactory(window, [this, window](QWidget*, int argument) {
            m_opened << QStringLiteral("%1:%2").arg(window).arg(argument);
            return int(QDialog::Rejected);
        });
    }
}

void tst_MainWindow::cleanup()
{
    ModuleWindows::clearOverrides();
    DesktopTools::setUrlOpener({});
    DesktopTools::setProgramStarter({});
    Clock::setFixed({});
    resetLoginInfo();
    dmHRM().close();
    m_home.reset();
}

void tst_MainWindow::login(const QString& name, bool allRights)
{
    // Reset first, so rights from an earlier login never carry over; set() grants every right.
    resetLoginInfo();
    TLoginInfo& info = loginInfo();
    info.loggedIn = true;
    info.loginName = name;
    if (allRights)
        info.rights.set();
}

void tst_MainWindow::setTips(const QList<std::pair<QString, QString>>& tips)
{
    QString error;
    // Deleted first, so the table holds exactly the given tips, an empty list included.
    QVERIFY2(dmHRM().conn.exec(QStringLiteral("delete from xt_Tips"), {}, &error),
             qPrintable(error));
    for (const auto& [id, text] : tips) {
        QVERIFY2(dmHRM().conn.exec(
                     QStringLiteral("insert into xt_Tips (ID, TipsTxt) values (:id, :txt)"),
                     {{QStringLiteral("id"), id}, {QStringLiteral("txt"), text}}, &error),
                 qPrintable(error));
    }
}

void tst_MainWindow::showFillsStatusRemindersAndTip()
{
    QList<bool> openings;
    TfrmMain w;
    // The opener replaces the real reminder window and records whether each opening was modal.
    w.setReminderOpener([&](QWidget* parent, bool modal) {
        QCOMPARE(parent, &w);
        openings << modal;
    });
    w.show();

    QCOMPARE(w.windowTitle(), QStringLiteral("Velkar人力资源管理系统"));
    QCOMPARE(w.minimumSize(), QSize(800, 600));
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    QCOMPARE(child<QLabel>(w, u"lblVer"_s)->text(), QStringLiteral("Version 1.0.1.32"));
    QCOMPARE(child<QLabel>(w, u"stspnInfo"_s)->text(),
             QStringLiteral("数据库路径：") + QDir::toNativeSeparators(dmHRM().path()));
    QCOMPARE(child<QLabel>(w, u"stspnUser"_s)->text(), QStringLiteral("li"));
    // The operator's name and the path are shown as typed, never read as markup.
    for (const QString& pane : {u"stspnInfo"_s, u"stspnUser"_s})
        QCOMPARE(child<QLabel>(w, pane)->textFormat(), Qt::PlainText);

    auto* list = child<QListWidget>(w, u"lstRstx"_s);
    // Ten categories, all counting zero in the empty database.
    QCOMPARE(list->count(), 10);
    QCOMPARE(list->item(0)->text(), QStringLiteral("本日生日的同事有 0 人"));
    QCOMPARE(list->item(9)->text(), QStringLiteral("本月合同到期的同事有 0 人"));

    // The reminder window opens by itself, not modal; "详细" opens it modal.
    QCOMPARE(openings, QList<bool>{false});
    child<QPushButton>(w, u"btnDetail"_s)->click();
    QCOMPARE(openings, (QList<bool>{false, true}));

    // The seeded tips: the stored position is missing, so tip "1".
    QVERIFY(child<QLabel>(w, u"lblTip"_s)->text().startsWith(QStringLiteral("1. ")));
    QCOMPARE(child<QToolBox>(w, u"grpbrLeft"_s)->currentIndex(), 0);
    QCOMPARE(child<QToolBox>(w, u"grpbrLeft"_s)->itemText(0), QStringLiteral("档案信息"));

    // Turned off: the window does not open by itself, and the counts are there all the same.
    QVERIFY(AppSettings::setIsDisp(false));
    openings.clear();
    TfrmMain second;
    second.setReminderOpener([&](QWidget*, bool modal) { openings << modal; });
    second.show();
    QVERIFY(openings.isEmpty());
    QCOMPARE(child<QListWidget>(second, u"lstRstx"_s)->count(), 10);
}

void tst_MainWindow::sideBarEmployeesNeedsRight()
{
    TfrmMain w;
    w.setReminderOpener({});
    w.show();
    // Without N01 the side button is refused with the rights message, and nothing opens.
    w.sideButton(QStringLiteral("sbiYgxx"))->click();
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(lastMessage(), NoRightsText.toString());
    QCOMPARE(MessageBox::lastCaption(), QStringLiteral("限制操作"));

    // Once N01 is granted, the same button opens TfrmYgxx with argument -1 and shows no message.
    setRight(loginInfo().rights, u"N01");
    MessageBox::clearHistory();
    w.sideButton(QStringLiteral("sbiYgxx"))->click();
    QCOMPARE(m_opened, QStringList{QStringLiteral("TfrmYgxx:-1")});
    QVERIFY(MessageBox::history().isEmpty());
}

void tst_MainWindow::trainingSettingsOpensDictionaryWithoutRight()
{
    TfrmMain w;
    w.setReminderOpener({});
    w.show();
    // No N39: the dictionary entry is refused, the training settings open the 26th list.
    w.sideButton(QStringLiteral("sbiPxsz"))->click();
    w.entryAction(QStringLiteral("mniPxsz"))->trigger();
    w.entryAction(QStringLiteral("mniSjzd"))->trigger();
    // The side button and the menu entry for training settings both open dictionary list 25, while
    // the dictionary entry itself is refused.
    QCOMPARE(m_opened, (QStringList{QStringLiteral("TfrmSjzd:25"), QStringLiteral("TfrmSjzd:25")}));
    QCOMPARE(lastMessage(), NoRightsText.toString());

    setRight(loginInfo().rights, u"N39");
    w.entryAction(QStringLiteral("mniSjzd"))->trigger();
    // With N39 the dictionary entry opens list 0.
    QCOMPARE(m_opened.last(), QStringLiteral("TfrmSjzd:0"));

    // A window not built yet says so, and nothing else happens.
    ModuleWindows::clearOverrides();
    loginInfo().rights.set();
    for (const MainMenu& menu : mainMenus()) {
        for (const MainEntry& entry : menu.entries) {
            // clearOverrides restored the real factories, so isBuilt reflects them; only module
            // entries whose window is not built are tried.
            if (entry.command != MainCommand::Module || ModuleWindows::isBuilt(entry.window))
                continue;
            MessageBox::clearHistory();
            w.entryAction(entry.objectName)->trigger();
            QCOMPARE(MessageBox::history().size(), 1);
            QCOMPARE(lastMessage(), ModuleWindows::notBuiltText());
            QCOMPARE(MessageBox::lastCaption(), QStringLiteral("提示"));
        }
    }
}

void tst_MainWindow::guardedEntriesRefuseWithoutRights()
{
    TfrmMain w;
    w.setReminderOpener({});
    w.show();
    int guarded = 0;
    for (const MainMenu& menu : mainMenus()) {
        for (const MainEntry& entry : menu.entries) {
            // Entries without a right are skipped; each guarded one must show exactly one rights
            // warning.
            if (entry.right.isEmpty())
                continue;
            ++guarded;
            MessageBox::clearHistory();
            QAction* action = w.entryAction(entry.objectName);
            QVERIFY2(action, qPrintable(entry.objectName));
            action->trigger();
            QVERIFY2(MessageBox::history().size() == 1, qPrintable(entry.objectName));
            QCOMPARE(lastMessage(), NoRightsText.toString());
            QCOMPARE(MessageBox::lastIcon(), QMessageBox::Warning);
        }
    }
    // The count of guarded entries in the menu table; adding or removing a right there changes it.
    QCOMPARE(guarded, 31);
    QVERIFY(m_opened.isEmpty());

    // The toolbar's backup and restore test the same rights.
    for (const char* name : {"btnBackUp", "btnRenew"}) {
        MessageBox::clearHistory();
        child<QToolButton>(w, QString::fromLatin1(name))->click();
        QCOMPARE(lastMessage(), NoRightsText.toString());
    }
    QVERIFY(m_opened.isEmpty());
}

void tst_MainWindow::everyWindowEntryReachesItsWindow()
{
    // sa with every right, so no entry is refused and m_opened fills in table order.
    login(QStringLiteral("sa"), true);
    TfrmMain w;
    w.setReminderOpener({});
    w.show();
    QStringList expected;
    for (const MainMenu& menu : mainMenus()) {
        for (const MainEntry& entry : menu.entries) {
            if (entry.command != MainCommand::Module)
                continue;
            expected << QStringLiteral("%1:%2").arg(entry.window).arg(entry.argument);
            w.entryAction(entry.objectName)->trigger();
        }
    }
    QCOMPARE(m_opened, expected);
    QVERIFY(MessageBox::history().isEmpty());

    // Each side-bar entry runs its menu entry.
    for (const SideGroup& group : sideGroups()) {
        for (const SideEntry& item : group.entries) {
            const MainEntry* entry = findMainEntry(item.entry);
            QVERIFY2(entry, qPrintable(item.entry));
            // Side entries that run a non-module command are skipped; for the rest, one click
            // records exactly that entry's window and argument.
            if (entry->command != MainCommand::Module)
                continue;
            m_opened.clear();
            w.sideButton(item.objectName)->click();
            QCOMPARE(m_opened,
                     QStringList{QStringLiteral("%1:%2").arg(entry->window).arg(entry->argument)});
        }
    }

    // The toolbar's password, backup and restore buttons.
    m_opened.clear();
    // The three buttons record their windows in click order, each with argument -1.
    for (const char* name : {"btnChgPwd", "btnBackUp", "btnRenew"})
        child<QToolButton>(w, QString::fromLatin1(name))->click();
    QCOMPARE(m_opened,
             (QStringList{QStringLiteral("TfrmChangePwd:-1"), QStringLiteral("TfrmDBBackUp:-1"),
                          QStringLiteral("TfrmDBRenew:-1")}));
}

void tst_MainWindow::hiddenEntriesAndSeparators()
{
    TfrmMain w;
    w.setReminderOpener({});
    w.show();
    // Menus in order, the wage and recruitment menus hidden.
    QStringList visibleMenus;
    // The menu bar's actions come in their order; hidden menus are left out of the list.
    for (QAction* a : w.menuBar()->actions()) {
        if (a->isVisible())
            visibleMenus << a->text();
    }
    QCOMPARE(visibleMenus, (QStringList{u"系统设置(&S)"_s, u"档案信息(&Z)"_s, u"人事工作(&J)"_s,
                                        u"合同(&P)"_s, u"培训(&T)"_s, u"物品(&W)"_s, u"考勤(&K)"_s,
                                        u"数据维护(&D)"_s, u"常用工具(&T)"_s, u"帮助(&H)"_s}));
    QVERIFY(!w.entryAction(QStringLiteral("mniTxsz"))->isVisible());
    QVERIFY(w.sideButton(QStringLiteral("sbiTxsz"))->isHidden());
    QCOMPARE(w.entryAction(QStringLiteral("mniHelp"))->shortcut(), QKeySequence(Qt::Key_F1));

    // Side bar: seven groups shown; the wage and recruitment groups exist but are no items.
    QStringList groups;
    for (int i = 0; i < child<QToolBox>(w, u"grpbrLeft"_s)->count(); ++i)
        groups << child<QToolBox>(w, u"grpbrLeft"_s)->itemText(i);
    QCOMPARE(groups, (QStringList{u"档案信息"_s, u"人事工作"_s, u"合同保险"_s, u"培训管理"_s,
                                  u"物品管理"_s, u"考勤管理"_s, u"系统设置"_s}));
    QVERIFY(w.sideButton(QStringLiteral("sbiZtgl")));
    // The button exists but is not visible inside the window.
    QVERIFY(!w.sideButton(QStringLiteral("sbiZtgl"))->isVisibleTo(&w));

    // Separators stand exactly where the table puts them.
    QStringList separated;
    for (QMenu* menu : w.findChildren<QMenu*>()) {
        const QList<QAction*> actions = menu->actions();
        // Records each action that follows a separator; the list is sorted because findChildren
        // does not give the menus in bar order.
        for (int i = 1; i < actions.size(); ++i) {
            if (actions.at(i - 1)->isSeparator())
                separated << actions.at(i)->objectName();
        }
    }
    separated.sort();
    QCOMPARE(separated,
             (QStringList{u"mniCzry"_s, u"mniDBInit"_s, u"mniExit"_s, u"mniYglz"_s, u"mniZtgl"_s}));

    // Entries without action do nothing at all.
    login(QStringLiteral("sa"), true);
    for (const char* name : {"mniGzbgl", "mniRsxq"})
        w.entryAction(QString::fromLatin1(name))->trigger();
    QVERIFY(m_opened.isEmpty());
    QVERIFY(MessageBox::history().isEmpty());
}

void tst_MainWindow::initialisationOnlyForSa_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("sa") << u"sa"_s << true;
    // The name is compared with its case, so "SA" is refused.
    QTest::newRow("upper case") << u"SA"_s << false;
    QTest::newRow("other") << u"li"_s << false;
}

void tst_MainWindow::initialisationOnlyForSa()
{
    QFETCH(QString, name);
    QFETCH(bool, allowed);
    // Every right is granted in each row, so only the login name decides.
    login(name, true);
    TfrmMain w;
    w.setReminderOpener({});
    w.show();
    w.entryAction(QStringLiteral("mniDBInit"))->trigger();
    if (allowed) {
        QCOMPARE(m_opened, QStringList{u"TfrmDBInit:-1"_s});
        QVERIFY(MessageBox::history().isEmpty());
    } else {
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(lastMessage(), TfrmMain::initRefusedText());
        QCOMPARE(MessageBox::lastCaption(), QStringLiteral("错误"));
        QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    }
}

void tst_MainWindow::restoreRecountsAndReloadsTip()
{
    login(QStringLiteral("sa"), true);
    TfrmMain w;
    w.setReminderOpener({});
    w.show();
    auto* list = child<QListWidget>(w, u"lstRstx"_s);
    auto* tip = child<QLabel>(w, u"lblTip"_s);

    // A restore that brings in other data: one birthday today and other tips.
    const QDate today = Clock::today();
    // The restore replaces data, tips, the stored tip position and the login, then returns
    // Accepted; the window is expected to reread all of them.
    ModuleWindows::setFactory(u"TfrmDBRenew"_s, [&](QWidget*, int) {
        QString error;
        // Born in 1980 on today's month and day, so the recount shows one birthday today.
        if (!dmHRM().conn.exec(u"insert into rs_Ygxx (Yggh, Ygxm, Csrq) values ('001', '甲', :d)"_s,
                               {{u"d"_s, QDate(1980, today.month(), today.day())}}, &error))
            qWarning("%s", qPrintable(error));
        setTips({{u"7"_s, u"七"_s}, {u"8"_s, u"八"_s}});
        AppSettings::setTipsPos(u"8"_s);
        // The restore asks for a login again; another operator logs in.
        login(QStringLiteral("wang"), true);
        return int(QDialog::Accepted);
    });
    child<QToolButton>(w, u"btnRenew"_s)->click();
    QCOMPARE(list->item(0)->text(), QStringLiteral("本日生日的同事有 1 人"));
    // The tip shown is the stored position set during the restore.
    QCOMPARE(tip->text(), QStringLiteral("8. 八"));
    QCOMPARE(child<QLabel>(w, u"stspnUser"_s)->text(), QStringLiteral("wang"));

    // A cancelled restore changes nothing.
    ModuleWindows::setFactory(u"TfrmDBRenew"_s, [&](QWidget*, int) {
        AppSettings::setTipsPos(u"7"_s);
        return int(QDialog::Rejected);
    });
    w.entryAction(u"mniDBRenew"_s)->trigger();
    // A Rejected restore leaves the label on tip 8, although position 7 was stored meanwhile.
    QCOMPARE(tip->text(), QStringLiteral("8. 八"));
}

void tst_MainWindow::tipsRunRoundAndNextStartShowsTheFollowingTip()
{
    setTips({{u"1"_s, u"一"_s}, {u"2"_s, u"二"_s}, {u"3"_s, u"三"_s}});
    // The window starts on the last tip.
    QVERIFY(AppSettings::setTipsPos(u"3"_s));
    {
        TfrmMain w;
        w.setReminderOpener({});
        w.show();
        auto* tip = child<QLabel>(w, u"lblTip"_s);
        auto* next = child<QPushButton>(w, u"btnNext"_s);
        auto* prior = child<QPushButton>(w, u"btnPrior"_s);
        QCOMPARE(tip->text(), QStringLiteral("3. 三"));
        // Next from the last tip wraps to the first.
        next->click();
        QCOMPARE(tip->text(), QStringLiteral("1. 一"));
        prior->click();
        QCOMPARE(tip->text(), QStringLiteral("3. 三"));
        prior->click();
        prior->click();
        QCOMPARE(tip->text(), QStringLiteral("1. 一"));
        prior->click(); // before the first: the last
        QCOMPARE(tip->text(), QStringLiteral("3. 三"));

        // The panel's close button and "窍门▼" toggle the panel; the label shows while it is
        // hidden and turns white under the mouse.
        auto* panel = child<QWidget>(w, u"pnlTips"_s);
        auto* label = child<QLabel>(w, u"lblTipsShow"_s);
        QVERIFY(panel->isVisible() && !label->isVisible());
        child<QToolButton>(w, u"btnTipsClose"_s)->click();
        QVERIFY(!panel->isVisible() && label->isVisible());
        // An enter event is what sets the hover colour; the leave event below restores 0xF8C836.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(label, &enter);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        QEvent leaveEvent(QEvent::Leave);
        QCoreApplication::sendEvent(label, &leaveEvent);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0xF8, 0xC8, 0x36));
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(panel->isVisible() && !label->isVisible());

        // Leaving on tip 3: the next start shows tip 1.
        QVERIFY(closeWith(w, QMessageBox::Yes));
        // On exit the position after the shown tip is stored: after tip 3 it wraps to 1.
        QCOMPARE(AppSettings::tipsPos(), QStringLiteral("1"));
        // Closing with Yes closes the database, so it is reopened below.
        QVERIFY(!dmHRM().conn.isOpen());
    }

    // A stored position that no longer exists shows the first; IDs compare without case.
    QString error;
    QVERIFY2(dmHRM().open(m_home->file(QStringLiteral("database/hrm.db")), &error),
             qPrintable(error));
    setTips({{u"a"_s, u"甲"_s}, {u"B"_s, u"乙"_s}});
    // "9" is no longer in the table, so the first tip "a" is shown. "b" matches "B" without case,
    // and the label shows the ID as the table holds it.
    const QList<std::pair<QString, QString>> cases = {{u"9"_s, u"a. 甲"_s}, {u"b"_s, u"B. 乙"_s}};
    for (const auto& [stored, shown] : cases) {
        QVERIFY(AppSettings::setTipsPos(stored));
        TfrmMain w;
        w.setReminderOpener({});
        w.show();
        QCOMPARE(child<QLabel>(w, u"lblTip"_s)->text(), shown);
    }
}

void tst_MainWindow::emptyTipsStoreEmptyPosition()
{
    setTips({});
    TfrmMain w;
    w.setReminderOpener({});
    w.show();
    auto* tip = child<QLabel>(w, u"lblTip"_s);
    // With no tips, the label shows an empty ID and text around ". ", and the buttons change
    // nothing.
    QCOMPARE(tip->text(), QStringLiteral(". "));
    child<QPushButton>(w, u"btnNext"_s)->click();
    child<QPushButton>(w, u"btnPrior"_s)->click();
    QCOMPARE(tip->text(), QStringLiteral(". "));
    QVERIFY(closeWith(w, QMessageBox::Yes));
    // The "missing" default tells an absent key from the empty value that is expected to be
    // stored.
    QCOMPARE(IniFile::readString(AppSettings::file(), u"Tips"_s, u"TipsPos"_s, u"missing"_s),
             QString());
}

void tst_MainWindow::dateLines()
{
    // A fixed day, so both the Gregorian line and the Chinese calendar line are predictable.
    Clock::setFixed(QDateTime(QDate(2006, 11, 26), QTime(10, 0)));
    TfrmMain w;
    w.setReminderOpener({});
    w.show();
    QCOMPARE(child<QLabel>(w, u"lblToday"_s)->text(), QStringLiteral("2006年11月26日 星期日"));
    QCOMPARE(child<QLabel>(w, u"lblTodayCN"_s)->text(), QStringLiteral("丙戌 狗年 十月初六"));
    QCOMPARE(TfrmMain::todayText(QDate(2006, 11, 25)), QStringLiteral("2006年11月25日 星期六"));
    QCOMPARE(TfrmMain::todayText(QDate(2007, 1, 1)), QStringLiteral("2007年01月01日 星期一"));
}

void tst_MainWindow::chineseClockAndQtDialogs()
{
    // The check needs Qt's Chinese translation files installed; without them the test fails with
    // this text.
    QVERIFY2(Startup::useChineseLanguage(), "Qt's Chinese translations are not installed");
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    TfrmMain w;
    w.setReminderOpener({});
    w.show();
    QCOMPARE(child<QLabel>(w, u"stspnClock"_s)->text(), QStringLiteral("2026年12月13日 星期日"));
    // Qt's own texts, as its file dialog and message boxes show them.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    // Number formatting from the default locale groups thousands with a comma.
    QCOMPARE(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1,234.5"));
}

void tst_MainWindow::exitQuestionNoKeepsEverything()
{
    TfrmMain w;
    w.setReminderOpener({});
    w.show();
    QSignalSpy spy(&w, &TfrmMain::closed);
    // Moves from tip 1 to tip 2, so leaving later stores 3.
    child<QPushButton>(w, u"btnNext"_s)->click();

    // No keeps the window shown and the database open, emits no closed signal, and writes no tip
    // position.
    QVERIFY(!closeWith(w, QMessageBox::No));
    QVERIFY(w.isVisible());
    QVERIFY(dmHRM().conn.isOpen());
    QCOMPARE(spy.count(), 0);
    QVERIFY(!QFile::exists(AppSettings::file()) ||
            IniFile::readString(AppSettings::file(), u"Tips"_s, u"TipsPos"_s, u"missing"_s) ==
                u"missing"_s);

    const MessageBox::Shown& asked = MessageBox::history().last();
    QCOMPARE(asked.text, QStringLiteral("您真的要退出系统吗？"));
    QCOMPARE(asked.caption, QStringLiteral("提示"));
    QCOMPARE(asked.icon, QMessageBox::Question);
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.defaultButton, QMessageBox::No);

    // The toolbar's exit asks the same; Yes leaves.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    child<QToolButton>(w, u"btnExit"_s)->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(spy.count(), 1);
    QVERIFY(!dmHRM().conn.isOpen());
    // Tip 2 was shown, so the following position, 3, is stored.
    QCOMPARE(AppSettings::tipsPos(), QStringLiteral("3"));
}

void tst_MainWindow::lockDisablesMenusSideBarAndButtons()
{
    TfrmMain w;
    w.setReminderOpener({});
    w.show();
    bool answer = false;
    // The unlock prompt is replaced: it returns answer instead of asking for a password.
    w.screenLock()->setUnlockPrompt([&](QWidget*) { return answer; });
    auto* leave = child<QToolButton>(w, u"btnLeave"_s);
    const QStringList lockable = {u"mnuXtsz"_s, u"mnuDaxx"_s, u"mnuRsgz"_s, u"mnuHt"_s,
                                  u"mnuPx"_s,   u"mnuWp"_s,   u"mnuKq"_s,   u"mnuGz"_s,
                                  u"mnuZp"_s,   u"mnuSjwh"_s};
    // Menus are judged by their menu action; any other name is looked up as a widget.
    auto enabled = [&](const QString& name) {
        if (auto* menu = w.findChild<QMenu*>(name))
            return menu->menuAction()->isEnabled();
        return child<QWidget>(w, name)->isEnabled();
    };

    w.entryAction(u"mniLock"_s)->trigger();
    QCOMPARE(leave->text(), QStringLiteral("解锁"));
    for (const QString& name : lockable)
        QVERIFY2(!enabled(name), qPrintable(name));
    // The side bar and the password, backup and restore buttons are disabled while locked.
    for (const QString& name : {u"grpbrLeft"_s, u"btnChgPwd"_s, u"btnBackUp"_s, u"btnRenew"_s})
        QVERIFY2(!enabled(name), qPrintable(name));
    // The tools and help menus, the exit button, the lock button itself and the reminder and tip
    // buttons stay usable while locked.
    for (const QString& name :
         {u"mnuTools"_s, u"mnuHelp"_s, u"btnHelp"_s, u"btnLeave"_s, u"btnAbout"_s, u"btnExit"_s,
          u"btnRefresh"_s, u"btnDetail"_s, u"btnNext"_s, u"btnPrior"_s})
        QVERIFY2(enabled(name), qPrintable(name));

    // answer is false, so the prompt fails and the window stays locked.
    leave->click(); // wrong password
    QCOMPARE(leave->text(), QStringLiteral("解锁"));
    QVERIFY(!enabled(u"grpbrLeft"_s));
    answer = true;
    leave->click();
    QCOMPARE(leave->text(), QStringLiteral("锁定"));
    for (const QString& name : lockable) {
        // The hidden wage and recruitment menus stay disabled as hidden actions are.
        if (name != u"mnuGz"_s && name != u"mnuZp"_s)
            QVERIFY2(enabled(name), qPrintable(name));
    }
    QVERIFY(enabled(u"grpbrLeft"_s));

    // Locked, the window still closes with the usual question.
    leave->click();
    QVERIFY(closeWith(w, QMessageBox::Yes));
    QCOMPARE(MessageBox::history().last().text, TfrmMain::exitQuestion());
}

void tst_MainWindow::desktopProgramsAndLinks()
{
    TfrmMain w;
    w.setReminderOpener({});
    w.show();
    QStringList started;
    QList<QUrl> opened;
    // Program starting and URL opening are replaced by recorders, so nothing runs.
    DesktopTools::setProgramStarter([&](const QString& program) {
        started << program;
        return true;
    });
    DesktopTools::setUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });

    // No editor or calculator on the path: a message each.
    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    // PATH is pointed at an empty directory, so no editor or calculator can be found; the old
    // value is kept to restore it.
    qputenv("PATH", bin.path().toLocal8Bit());
    w.entryAction(u"mniNotepad"_s)->trigger();
    QCOMPARE(lastMessage(), DesktopTools::noEditorText());
    w.entryAction(u"mniCalc"_s)->trigger();
    QCOMPARE(lastMessage(), DesktopTools::noCalculatorText());
    QVERIFY(started.isEmpty());

    // An installed one is started.
    QFile editor(bin.filePath(u"mousepad"_s));
    QVERIFY(editor.open(QIODevice::WriteOnly));
    // A shebang file made executable by its owner is found on PATH as an editor.
    editor.write("#!/bin/sh\n");
    editor.close();
    editor.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    MessageBox::clearHistory();
    w.entryAction(u"mniNotepad"_s)->trigger();
    // PATH is restored right after the trigger that needed the temporary one.
    qputenv("PATH", path);
    // The program is started by its full path on PATH.
    QCOMPARE(started, QStringList{bin.filePath(u"mousepad"_s)});
    QVERIFY(MessageBox::history().isEmpty());

    // The vendor's site from the menu and the status bar; the service mail names the version.
    w.entryAction(u"mniWeb"_s)->trigger();
    auto* firm = child<QLabel>(w, u"stspnFirm"_s);
    QTest::mouseClick(firm, Qt::LeftButton);
    w.entryAction(u"mniService"_s)->trigger();
    // Three openings: the site from the menu, the same site from the status-bar label, and the
    // service mail.
    QCOMPARE(opened.size(), 3);
    QCOMPARE(opened.at(0), QUrl(u"https://www.example.com"_s));
    QCOMPARE(opened.at(1), opened.at(0));
    QCOMPARE(opened.at(2).scheme(), u"mailto"_s);
    QCOMPARE(opened.at(2).path(), u"service@example.com"_s);
    QCOMPARE(QUrlQuery(opened.at(2)).queryItemValue(u"Subject"_s, QUrl::FullyDecoded),
             QStringLiteral("咨询:人力资源管理系统Ver1.0.1.32"));
    // A local file URL is not allowed as a link.
    QVERIFY(!DesktopTools::isAllowedUrl(QUrl(u"file:///etc/passwd"_s)));

    // The user guide: a message while it is missing, then the installed file from the menu, F1
    // and the tool button alike.
    ProgramFolder::setReadOnlyFolder(m_home->path());
    opened.clear();
    MessageBox::clearHistory();
    w.entryAction(u"mniHelp"_s)->trigger();
    QCOMPARE(lastMessage(), DesktopTools::noGuideText(ProgramFolder::guideFile()));
    QVERIFY(opened.isEmpty());
    QVERIFY(QDir(m_home->path()).mkpath(u"guide"_s));
    QFile guide(m_home->file(u"guide/index.html"_s));
    QVERIFY(guide.open(QIODevice::WriteOnly));
    guide.close();
    MessageBox::clearHistory();
    w.entryAction(u"mniHelp"_s)->trigger();
    child<QToolButton>(w, u"btnHelp"_s)->click();
    // The program folder is reset before the checks, so a failing comparison does not leave it
    // pointed at the temporary home.
    ProgramFolder::setReadOnlyFolder({});
    QCOMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile(guide.fileName()),
                                  QUrl::fromLocalFile(guide.fileName())}));
    QVERIFY(MessageBox::history().isEmpty());
}

QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
