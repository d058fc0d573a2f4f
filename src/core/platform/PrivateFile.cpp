#include "core/platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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

bool makePrivateFolder(const QString& path, QString* error)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // The missing folders from the top down; mkdir's mode is narrowed by the umask, never
    // widened, so 0700 stays owner-only.
    QStringList missing;
    for (QString p = absolute; !p.isEmpty() && !QFileInfo::exists(p);
         p = QFileInfo(p).absolutePath()) {
        missing.prepend(p);
        if (QFileInfo(p).absolutePath() == p)
            break;
    }
    for (const QString& p : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(p).constData(), S_IRWXU) != 0 && errno != EEXIST) {
            const int why = errno;
            if (error)
                *error = QStringLiteral("无法创建文件夹 %1：%2")
                             .arg(QDir::toNativeSeparators(p),
                                  QString::fromLocal8Bit(std::strerror(why)));
            return false;
        }
    }
    if (!QFileInfo(absolute).isDir()) {
        if (error)
            *error = QStringLiteral("无法创建文件夹 %1：同名的文件已存在")
                         .arg(QDir::toNativeSeparators(absolute));
        return false;
    }
    return true;
}

bool makePrivate(const QString& path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace hrm
