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

} // namespace hrm
