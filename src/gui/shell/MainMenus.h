#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace hrm {

// What a main-window entry does.
enum class MainCommand {
    None,            // no action
    Module,          // opens the module window named by MainEntry::window (see ModuleWindows.h)
    Lock,            // lock and unlock
    Exit,            // close the main window
    ConnectDatabase, // switch to another database file
    Notepad,         // the desktop's text editor
    Calculator,      // the desktop's calculator
    About,           // the about box
    VisitSite,       // the vendor's web site
    ContactService,  // a mail to the vendor's service address
    Guide,           // the user guide in the desktop's browser
};

// Flags of an entry.
enum MainEntryFlag : unsigned {
    EntryHidden = 1u << 0,          // present, never shown
    EntrySeparatorBefore = 1u << 1, // a separator stands before it in its menu
    EntrySuperUserOnly = 1u << 2,   // only the operator "sa" (exactly so) may run it
    EntryRecountOnOk = 1u << 3,     // recount the reminders when its window closes with OK
    EntryReloadTipOnOk = 1u << 4,   // show the stored tip again when its window closes with OK
};

// One menu entry. Side-bar entries run a menu entry; the toolbar buttons run some too.
struct MainEntry
{
    QString objectName; // "mniYgxx"
    QString text;       // "员工信息(&E)"
    QString right;      // "N01"; empty when no right is tested
    MainCommand command = MainCommand::None;
    QString window;    // for Module: the window's class name, the key of the module registry
    int argument = -1; // handed to the window (the dictionary shown first)
    unsigned flags = 0;
    QKeySequence shortcut = {};
};

struct MainMenu
{
    QString objectName; // "mnuXtsz"
    QString title;      // "系统设置(&S)"
    bool hidden = false;
    bool lockable = true; // disabled while the window is locked
    QList<MainEntry> entries;
};

struct SideEntry
{
    QString objectName; // "sbiYgxx"
    QString text;       // "员工信息"
    QString entry;      // the menu entry it runs, "mniYgxx"
    bool hidden = false;
};

struct SideGroup
{
    QString objectName; // "grpDaxx"
    QString title;      // "档案信息"
    bool hidden = false;
    QList<SideEntry> entries;
};

// The menu bar in order.
const QList<MainMenu>& mainMenus();
// The side bar's groups in order; the first is open at start.
const QList<SideGroup>& sideGroups();
// The menu entry with that object name; nullptr when there is none.
const MainEntry* findMainEntry(const QString& objectName);

} // namespace hrm
