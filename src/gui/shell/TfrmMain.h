#pragma once

#include "core/shell/TipsOfTheDay.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QString>

#include <functional>

class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTimer;
class QToolBox;
class QToolButton;

namespace hrm {

class ScreenLock;
struct MainEntry;

// The main window: every module through the menu bar and the side bar, today's date in both
// calendars, the day's reminder counts, the tip of the day, and in the status bar the database
// and the operator. It lives from the login to the end of the run; closing it (after the
// question) saves the next tip, makes the automatic backup when one is due and closes the
// database.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Runs a menu entry as its menu item would: tests the right, then does its action.
    void runEntry(const MainEntry& entry);
    // The action of a menu entry ("mniYgxx") or side-bar entry ("sbiYgxx"); nullptr if none.
    QAction* entryAction(const QString& objectName) const;
    QToolButton* sideButton(const QString& objectName) const;

    // "刷新": the reminder counts for now into lstRstx.
    void refreshReminders();
    // "详细": the reminder window, modal.
    void showReminderDetail();
    // Reads the stored tip position and shows that tip (at show, after a switch or a restore).
    void reloadTips();
    void nextTip();
    void priorTip();
    // The tip panel's close button and the "窍门▼" label.
    void toggleTips();
    const TipsOfTheDay& tips() const { return m_tips; }

    ScreenLock* screenLock() const { return m_lock; }

    // What opens the reminder window; the reminder window by default (tests replace it).
    void setReminderOpener(std::function<void(QWidget*, bool)> opener);

    // "2006年11月26日 星期日".
    static QString todayText(const QDate& day);
    static QString exitQuestion() { return QStringLiteral("您真的要退出系统吗？"); }
    static QString initRefusedText()
    {
        return QStringLiteral("数据库初始化只能由“超级用户sa”进行操作！\r\n\r\n"
                              "您没有权限进行此项操作！");
    }
    // The colour of "窍门▼" while the mouse is not over it.
    static QColor tipsLabelColor() { return QColor(0xF8, 0xC8, 0x36); }

signals:
    // The window closed after the user confirmed; the database is closed by then.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Layout, in TfrmMain.cpp.
    void buildMenus();
    void buildToolBar();
    QWidget* buildSideBar();
    QWidget* buildContent();
    QFrame* buildTipsPanel();
    void buildStatusBar();
    void updateStatusPanes();
    void lockKeyPressed(int key);
    void loadOrganisation();

    // Actions, in TfrmMainActions.cpp.
    void firstShow();
    void runCommand(const MainEntry& entry);
    void openModule(const MainEntry& entry);
    void connectDatabase();
    void showTip();
    void leave();

    std::function<void(QWidget*, bool)> m_openReminders;
    TipsOfTheDay m_tips;
    ScreenLock* m_lock = nullptr;
    bool m_shown = false;
    bool m_insertMode = true;
    bool m_capsLock = false;
    bool m_numLock = false;
    QHash<QString, QAction*> m_entryActions; // by menu and side-bar object name
    QHash<QString, QToolButton*> m_sideButtons;
    QList<QMenu*> m_menus;
    QTimer* m_clockTimer = nullptr;

    // Toolbar
    QToolButton* btnHelp;
    QToolButton* btnLeave;
    QToolButton* btnChgPwd;
    QToolButton* btnBackUp;
    QToolButton* btnRenew;
    QToolButton* btnAbout;
    QToolButton* btnExit;
    // Side bar and content
    QToolBox* grpbrLeft;
    QLabel* imgLogo;
    QLabel* lblVer;
    QLabel* lblTipsShow; // "窍门▼"
    QListWidget* lstRstx;
    QPushButton* btnRefresh;
    QPushButton* btnDetail;
    QLabel* lblToday;
    QLabel* lblTodayCN;
    QFrame* pnlTips;
    QToolButton* btnTipsClose;
    QLabel* lblTip;
    QPushButton* btnPrior;
    QPushButton* btnNext;
    // Status bar
    QLabel* stspnInfo;
    QLabel* stspnFirm;
    QLabel* stspnUser;
    QLabel* stspnInsert;
    QLabel* stspnCaps;
    QLabel* stspnNum;
    QLabel* stspnClock;
};

} // namespace hrm
