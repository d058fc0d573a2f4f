#pragma once

#include "core/shell/Rights.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace hrm {

class Database;

// The administration of operators (table xt_Czry). Rows are addressed by their row key, never
// by name: an older database may hold two operators of one name, and only the row the
// administrator picked may change. The super user is never listed, changed or deleted here.

struct OperatorRow
{
    QVariant rowKey;
    QString loginId;
    QString rights; // the rights string as stored
};

enum class OperatorStatus {
    Ok,
    EmptyName, // the name is empty after trimming
    NameTaken, // another operator, or the super user, has that name (case does not count)
    SuperUser, // the row is the super user's
    LoggedIn,  // the row is the operator now logged in
    NotFound,  // no row with that key (deleted meanwhile)
    Changed,   // another administrator changed the row's name or rights since it was read
    Error      // the database failed; `error` holds its text
};

struct OperatorResult
{
    OperatorStatus status = OperatorStatus::Error;
    QString error;   // the engine's text for Error
    QVariant rowKey; // the row written (add, modify)

    bool ok() const { return status == OperatorStatus::Ok; }
};

// Whether the name is the super user's, without regard to case (a row "SA" logs in as "sa").
bool isSuperUserName(const QString& name);
// Whether two login names name the same operator: the database finds either with the other.
bool sameLoginName(const QString& a, const QString& b);

// Every operator but the super user, in the database's order. Empty with `error` on failure.
QList<OperatorRow> listOperators(Database& db, QString* error);
// One row by its key; false with an empty `error` when there is none.
bool readOperator(Database& db, const QVariant& rowKey, OperatorRow* row, QString* error);

// Adds an operator: the name trimmed, the password as typed stored in the strong form, the
// rights written as rightsToString() writes them.
OperatorResult addOperator(Database& db, const QString& name, const QString& password,
                           const RightFlags& rights);
// Renames the row and replaces its rights; the stored password stays. A name that differs from
// the row's own only in case is no rename and is accepted even when old data holds a twin.
// With `loaded` (the row as the administrator's window read it), a row whose name or rights
// another administrator changed since is refused (Changed) and stays as it is.
OperatorResult modifyOperator(Database& db, const QVariant& rowKey, const QString& name,
                              const RightFlags& rights, const OperatorRow* loaded = nullptr);
// The message of Changed.
QString operatorChangedText(const QString& name);
// Sets another operator's password (strong form).
OperatorResult setOperatorPassword(Database& db, const QVariant& rowKey, const QString& password);
// Deletes exactly that row, unless it is the super user's or the operator `currentLogin`.
OperatorResult deleteOperator(Database& db, const QVariant& rowKey, const QString& currentLogin);

// The current operator's own password change: the row of that name that still holds
// `currentStored` (what login read) gets the strong form of `newPassword`, which `stored`
// receives. Picking the row by its stored password keeps a same-named twin in old data
// untouched. False with `error` when no such row is left or the write fails.
bool changeOwnPassword(Database& db, const QString& loginName, const QString& currentStored,
                       const QString& newPassword, QString* error, QString* stored = nullptr);

} // namespace hrm
