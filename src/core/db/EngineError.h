#pragma once

#include <QString>

class QSqlError;

namespace hrm {

// A failure of the database engine as the user reads it: the common ones (the file in use by
// another program, not a database, disk full, read-only, damaged, cannot be opened) in Chinese,
// with the engine's own text after it as detail; any other one as the engine words it. One line.
QString engineErrorText(const QSqlError& error);
// The same for an SQLite result code and the engine's text.
QString engineErrorText(int sqliteCode, const QString& engineText);

// A database server's failure to connect or to go on (refused, lost, shutting down, wrong
// password, no such database) in Chinese, with the server's or the client library's own text
// folded into one line after it as detail; any other text as engineErrorText() gives it, and a
// cause in Chinese when there is no text at all.
QString serverErrorText(const QString& serverText);

// Whether the server said that it ends the session (it stops, an administrator ended it) or the
// connection failed: class 08 and 57P of the server's states.
bool isConnectionLoss(const QSqlError& error);

// Whether a statement gave up waiting for another program's lock: the file engine's busy
// database, a server's lock timeout.
bool isLockWait(const QSqlError& error);
// What the user reads then: `table` (as the schema spells it; empty when the wait was for the
// database's writers' lock) is busy, and nothing was saved.
QString lockWaitText(const QString& table);

} // namespace hrm
