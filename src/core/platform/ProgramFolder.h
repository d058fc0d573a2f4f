#pragma once

#include <QString>
#include <QStringList>

namespace hrm {

// The folder every file of the program is found in: sys.ini, splash.jpg, database/, DBBack/.
// Paths handed out end in '/'.
class ProgramFolder
{
public:
    // --home DIR, else HRM_HOME, else the executable's folder when it can be written and the
    // program is not installed (a portable install), else the user's data folder. Creates the
    // folder when missing.
    static QString resolve(const QStringList& arguments, const QString& executableDir);

    // The user's data folder, one for both programs: $XDG_DATA_HOME/hrm/ (~/.local/share/hrm/).
    static QString userDataFolder();

    // An installed program (a package, `cmake --install`) keeps the files it reads but never
    // writes in <prefix>/share/hrm/, laid out as beside a built program (splash.jpg,
    // database/regioncode.dat, guide/). Gives that folder for an executable in <prefix>/bin/,
    // or empty when the executable is not installed.
    static QString installedFilesFolder(const QString& executableDir);
    // The folder of the read-only files: the installed one, else the executable's folder.
    static QString readOnlyFolderFor(const QString& executableDir);
    static QString readOnlyFolder();
    static void setReadOnlyFolder(const QString& folder);
    // The program folder's copy of a read-only file when it has one (an office may put its own
    // there), else the one in the read-only folder.
    static QString readOnlyFile(const QString& relative);

    static QString path();
    static void set(const QString& folder);

    static QString file(const QString& relative) { return path() + relative; }
    static QString settingsFile();        // sys.ini, whatever case the file name has on disk
    static QString databaseFolder();      // database/
    static QString defaultDatabaseFile(); // database/DidED.db
    static QString defaultBackupFolder(); // DBBack/
    static QString regionCodeFile();      // database/regioncode.dat, read-only
    static QString splashFile();          // splash.jpg, read-only
    static QString guideFile();           // guide/index.html, read-only: the user guide
};

// Copies the files that live beside the program (splash.jpg, database/regioncode.dat) from the
// executable's folder into the program folder where they are missing there; an installed
// program reads them where they are installed and copies nothing. Gives the files that could
// not be copied (empty when all is well).
QStringList installProgramFiles(const QString& executableDir);

// Removes "--home DIR" / "--home=DIR" from the arguments and gives DIR (empty when absent).
QString takeHomeOption(QStringList& arguments);

// Gives the existing entry of `folder` whose name equals `name` without regard to case, or
// folder + name when there is none.
QString findFileNoCase(const QString& folder, const QString& name);

} // namespace hrm
