#include "TestSupport.h"

#include "core/platform/ProgramFolder.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/Rights.h"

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
