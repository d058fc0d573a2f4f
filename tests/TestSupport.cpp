#include "TestSupport.h"

#include "platform/ProgramFolder.h"
#include "shell/LoginInfo.h"
#include "shell/Rights.h"

namespace hrm::test {

void setRights(const QString& rights)
{
    resetLoginInfo();
    loginInfo().loggedIn = true;
    loginInfo().rights = rightsFromString(rights);
}

TempHome::TempHome()
{
    ProgramFolder::set(m_dir.path());
}

TempHome::~TempHome()
{
    ProgramFolder::set(QString());
}

QString TempHome::path() const
{
    return ProgramFolder::path();
}

} // namespace hrm::test
