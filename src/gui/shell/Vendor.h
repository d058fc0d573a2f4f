#pragma once

#include <QString>

namespace hrm::Vendor {

// Who supplies the program and how to reach them: the about box, the status bar, the web and
// mail entries of the help menu. Kept here only, so an install can put its own details in.
inline QString name()
{
    return QStringLiteral("人力资源管理系统开发组");
}
inline QString site()
{
    return QStringLiteral("https://www.example.com");
}
inline QString serviceMail()
{
    return QStringLiteral("service@example.com");
}

} // namespace hrm::Vendor
