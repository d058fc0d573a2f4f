#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace hrm {

class Database;
struct TLoginInfo;

// The groups of tables the initialisation window offers, in the order they are emptied.
enum class InitGroup {
    Dictionary = 0,     // chkZd, the data dictionaries
    Departments,        // chkBM, the department tree
    Employees,          // chkRs, employees and their archive
    DailyWork,          // chkGz, daily personnel work
    ContractsInsurance, // chkHt, contracts and insurance
    Training,           // chkPx
    Attendance,         // chkKq
    Goods,              // chkWp
};

inline constexpr int initGroupCount = 8;

struct InitGroupDef
{
    InitGroup group;
    QString checkBox;       // object name of its check box
    QString caption;        // the check box's text
    QStringList statements; // run in this order
};

// The eight groups in window order.
const QList<InitGroupDef>& initialisationGroups();

struct InitialisationResult
{
    bool done = false;
    QString backupFile; // the backup made before anything was emptied
    QString error;      // why nothing was emptied: the refusal, or the backup's or database's text
};

// Empties the ticked groups, each in the order of initialisationGroups() whatever the order of
// `ticked`. Only the super user who logged in as exactly "sa" may do it. Before the first
// statement the database is backed up into `backupFolder` (under a name with the time of day,
// so the exit backup of the same day does not replace it); when that fails nothing is emptied.
// All groups run in one transaction: a statement the database refuses leaves every table as it
// was. Ticking nothing empties nothing, makes no backup, and reports success.
InitialisationResult initialiseDatabase(Database& db, const TLoginInfo& who,
                                        const QList<InitGroup>& ticked,
                                        const QString& backupFolder);

// The refusal shown to anyone but "sa".
QString initialisationRefusedText();

} // namespace hrm
