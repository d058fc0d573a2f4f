#pragma once

#include "core/db/Database.h"
#include "core/db/Dataset.h"

#include <QString>

#include <functional>

namespace hrm {

// The data module: the program's one connection and the named datasets every window borrows
// for one operation at a time. One instance, `dmHRM()`, lives for the whole run.
class TdmHRM
{
public:
    TdmHRM();
    TdmHRM(const TdmHRM&) = delete;
    TdmHRM& operator=(const TdmHRM&) = delete;

    Database conn;

    // The tips the main window cycles through; every other window keeps its own datasets.
    Dataset qryTips;

    // The database the settings name: DBServer from sys.ini (a file or a server's URL), or the
    // program folder's database/DidED.db when it is empty. --database overrides it for a run.
    static DatabaseLocation configuredLocation();
    static QString configuredPath() { return configuredLocation().text(); }
    static QString localPath();
    // The database given on the command line for this run; an empty text drops it.
    static void setOverride(const QString& location);
    static bool hasOverride();

    // Opens a database of this program (upgrading an older one in place). On failure the
    // connection is closed and `error` says why, with the engine's text (conn.needsPassword()
    // tells whether a password is missing).
    bool open(const DatabaseLocation& where, QString* error);
    void close() { conn.close(); }
    QString path() const { return conn.path(); }

    // Creates a new database at `where` with the super user's password and opens it: a file
    // that does not exist yet, or a server database that holds no tables.
    bool create(const DatabaseLocation& where, const QString& saPassword, QString* error);
};

TdmHRM& dmHRM();

// Removes "--database LOCATION" / "--database=LOCATION" from the arguments and makes LOCATION
// (a file path or a server URL) the database of this run. Gives false when it was not given.
bool takeDatabaseOption(QStringList& arguments);

// What start-up does to get a connection, as steps the caller can show and answer.
struct StartupConnection
{
    enum class State {
        Opened,        // the connection is open on `path`
        NeedsCreation, // no database file at the local path yet: ask for the super user's
                       // password and call TdmHRM::create(localPath(), ...)
        NeedsPassword, // the configured server wants a password: ask for it and call
                       // openAtStartup() again with it
        Failed         // neither the configured nor the local database opened; `error` says why
    };
    State state = State::Failed;
    bool fellBack = false; // the configured database failed and the local one is used (the
                           // caller shows the fall-back message)
    QString configuredError;
    QString error;
};

// Opens the configured database, falling back to the local file when the configured one
// cannot be opened. sys.ini is not changed by a fall-back. `password` is used for a server
// that wants one; without it, a server asking for a password gives NeedsPassword.
StartupConnection openAtStartup(TdmHRM& dm, const QString& password = {});
// After NeedsPassword was not answered: this run works on the local file, as after any other
// failure of the configured database.
StartupConnection openLocalInstead(TdmHRM& dm, const QString& configuredError);

// Switches the open connection to another database (a file or a server). The new database is
// opened first; the settings and the connection change only when it opened, so a failed switch
// keeps the old connection. `confirmLogin` is asked (after the switch) whether the operator
// logged in again against the new database; when it says no, the previous database is opened
// again. sys.ini receives the location without its password. Gives false with `error` set when
// the switch did not take place.
bool switchDatabase(TdmHRM& dm, const DatabaseLocation& where,
                    const std::function<bool()>& confirmLogin, QString* error);

} // namespace hrm
