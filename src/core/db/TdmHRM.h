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

    // The database file the settings name: DBServer from sys.ini, or the program folder's
    // database/DidED.db when it is empty.
    static QString configuredPath();
    static QString localPath();

    // Opens a database file of this program (upgrading an older one in place). On failure the
    // connection is closed and `error` says why, with the engine's text.
    bool open(const QString& path, QString* error);
    void close() { conn.close(); }
    QString path() const { return conn.path(); }

    // Creates a new database at `path` with the super user's password and opens it. Refuses
    // an existing file.
    bool create(const QString& path, const QString& saPassword, QString* error);
};

TdmHRM& dmHRM();

// What start-up does to get a connection, as steps the caller can show and answer.
struct StartupConnection
{
    enum class State {
        Opened,        // the connection is open on `path`
        NeedsCreation, // no database file at the local path yet: ask for the super user's
                       // password and call TdmHRM::create(localPath(), ...)
        Failed         // neither the configured nor the local file opened; `error` says why
    };
    State state = State::Failed;
    bool fellBack = false; // the configured file failed and the local one is used (the caller
                           // shows the fall-back message)
    QString configuredError;
    QString error;
};

// Opens the configured database, falling back to the local file when the configured one
// cannot be opened. sys.ini is not changed by a fall-back.
StartupConnection openAtStartup(TdmHRM& dm);

// Switches the open connection to another database file. The new file is opened first; the
// settings and the connection change only when it opened, so a failed switch keeps the old
// connection. `confirmLogin` is asked (after the switch) whether the operator logged in again
// against the new database; when it says no, the previous database is opened again.
// Gives false with `error` set when the switch did not take place.
bool switchDatabase(TdmHRM& dm, const QString& newPath, const std::function<bool()>& confirmLogin,
                    QString* error);

} // namespace hrm
