#include "core/platform/PrivateFile.h"

#include <QFile>

namespace hrm {

bool createPrivateFile(const QString& path, QString* error)
{
    QFile f(path);
    // Made with its permissions at once: never readable by others for a moment.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool makePrivate(const QString& path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace hrm
