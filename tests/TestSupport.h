#pragma once

#include "core/db/DatabaseLocation.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace hrm {
class Database;
}

namespace hrm::test {

// An operator logged in with the given rights ("N01,N02").
void setRights(const QString& rights);

// A throwaway program folder, set as the program folder for the test's life.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    QString path() const; // ends in '/'
    QString file(const QString& relative) const { return path() + relative; }

private:
    QTemporaryDir m_dir;
};

// The database tests run twice: on database files, and on the throwaway PostgreSQL server
// that the test run starts (HRM_TEST_POSTGRES names the file that holds its URL).
bool onServer();

// A place for a new, empty database: the file `name` in the program folder (not created yet),
// or a new database on the test server. Database::create() or TdmHRM::create() opens it.
DatabaseLocation newDatabase(const QString& name);

// Runs `sql` on the engine as it is written (no translation), for what a test sets up.
bool execEngine(Database& db, const QString& sql, QString* error = nullptr);

// Makes every `operation` ("insert", "update", "delete") on `table` fail with the message
// "refused by <table>", as a refusing database would; with `when`, only for the rows it holds
// for (a condition on old.X or new.X).
bool refuseWrites(Database& db, const QString& operation, const QString& table,
                  QString* error = nullptr, const QString& when = {});
// Takes back refuseWrites().
bool allowWrites(Database& db, const QString& operation, const QString& table,
                 QString* error = nullptr);

} // namespace hrm::test
