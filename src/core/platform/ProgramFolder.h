#pragma once

#include <QString>
#include <QStringList>

namespace hrm {

// The folder every file of the program is found in: sys.ini, splash.jpg, database/, DBBack/.
// Paths handed out end in '/'.
class ProgramFolder
{
public:
    // --home DIR, else HRM_HOME, else the executable's folder when it can be written (a portable
    // install), else the user's data folder. Creates the folder when missing.
    static QString resolve(const QStringList& arguments, const QString& executableDir);

    static QString path();
    static void set(const QString& folder);

    static QString file(const QString& relative) { return path() + relative; }
    static QString settingsFile();        // sys.ini, whatever case the file name has on disk
    static QString databaseFolder();      // database/
    static QString defaultDatabaseFile(); // database/DidED.db
    static QString defaultBackupFolder(); // DBBack/
    static QString regionCodeFile();      // database/regioncode.dat
    static QString splashFile();          // splash.jpg
};

// Copies the files that live beside the program (splash.jpg, database/regioncode.dat) from the
// executable's folder into the program folder where they are missing there. Gives the files
// that could not be copied (empty when all is well).
QStringList installProgramFiles(const QString& executableDir);

// Removes "--home DIR" / "--home=DIR" from the arguments and gives DIR (empty when absent).
QString takeHomeOption(QStringList& arguments);

// Gives the existing entry of `folder` whose name equals `name` without regard to case, or
// folder + name when there is none.
QString findFileNoCase(const QString& folder, const QString& name);

} // namespace hrm
