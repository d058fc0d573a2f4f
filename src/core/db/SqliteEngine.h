#pragma once

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace hrm::sqlite {

// Everything that is particular to SQLite: connection options, pragmas and the functions the
// translated statements call.
void setConnectOptions(QSqlDatabase& db);
bool configure(QSqlDatabase& db, QString* error);

// The engine's own handle behind a Qt connection, nullptr when it is not SQLite.
sqlite3* handleOf(const QSqlDatabase& db);

// Registers the functions that translated Jet statements use (jet_now(), ...).
bool registerFunctions(sqlite3* handle, QString* error);

} // namespace hrm::sqlite
