#include "TestSupport.h"

#include "platform/ProgramFolder.h"

namespace hrm::test {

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
