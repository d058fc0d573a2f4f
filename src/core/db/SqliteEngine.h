#pragma once

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace hrm {
class Engine;
}

namespace hrm::sqlite {

// The embedded engine: a database file beside the program (or on a local disk).
const Engine& engine();

// The engine's own handle behind a Qt connection, nullptr when it is not SQLite.
sqlite3* handleOf(const QSqlDatabase& db);

// Registers the functions that translated Jet statements use (jet_now(), ...).
bool registerFunctions(sqlite3* handle, QString* error);

} // namespace hrm::sqlite
