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

} // namespace hrm
