#pragma once

#include "core/shell/Rights.h"

#include <QString>
#include <QStringView>

namespace hrm {

// The operator logged in. Empty until a login succeeds; then it stays as filled for the rest
// of the run, except the stored password, which a password change replaces.
struct TLoginInfo
{
    bool loggedIn = false;
    QString loginName; // as typed at login, trimmed; its case may differ from the stored name
    QString password;  // the row's stored password text (LoginPwd), never the clear text
    RightFlags rights; // from the row's LoginRights, read once at login

    bool hasRight(QStringView code) const { return holdsRight(rights, code); } // "N07"
    bool hasRight(int number) const { return holdsRight(rights, number); }     // 7
};

// The process-wide record.
TLoginInfo& loginInfo();
// Empties it again (tests, and a new login after a switch of database).
void resetLoginInfo();

} // namespace hrm
