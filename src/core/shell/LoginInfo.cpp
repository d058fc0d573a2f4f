#include "core/shell/LoginInfo.h"

namespace hrm {

TLoginInfo& loginInfo()
{
    static TLoginInfo info;
    return info;
}

void resetLoginInfo()
{
    loginInfo() = TLoginInfo();
}

} // namespace hrm
