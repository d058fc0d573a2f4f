#pragma once

#include "core/shell/LoginInfo.h"

#include <QString>
#include <QStringList>

namespace hrm {

class Database;

// The login names offered in the login list, in the database's order; the super user is never
// among them. On a database error the list is empty and `error` holds the engine's text.
QStringList loginNames(Database& db, QString* error);

enum class LoginOutcome {
    Ok,      // loginInfo() is filled
    Refused, // no operator of that name with that password
    Wait,    // too many failures of that name just now; `error` says how long to wait
    Error    // the database failed; `error` holds its text
};

struct LoginResult
{
    LoginOutcome outcome = LoginOutcome::Error;
    QString error;

    bool ok() const { return outcome == LoginOutcome::Ok; }
};

// Checks the typed name (trimmed; names compare without regard to case) and the password (as
// typed) against the operator table; the first row of that name whose stored password matches
// wins. On success fills loginInfo() and replaces an old-form stored password of that row by
// the strong form (a failed replacement does not fail the login). loginInfo() is left alone
// when the login does not succeed. Writing the last login name to the settings is the caller's.
LoginResult login(Database& db, const QString& typedName, const QString& password);

// Every refused login takes as long as checking one stored hash, whether the name exists, holds
// an old digest or a strong hash. After three failures of one name in a row (names without
// regard to case), that name must wait before the next try: one second, doubling with every
// further failure up to five minutes; a try before then is not checked at all. A success clears
// the count. The counts live as long as the program runs.
//
// Forgets every count (a new run, and tests).
void forgetLoginFailures();

// Only an operator who typed exactly "sa" (same case) at login may initialise the database.
bool isSuperUserForInitialisation(const TLoginInfo& info);

} // namespace hrm
