#include "core/admin/FileSwap.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace hrm::fileswap {

namespace {
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}
} // namespace

bool sameFile(const QString& a, const QString& b)
{
    return resolved(a) == resolved(b);
}

bool renameOver(const QString& from, const QString& to, QString* error)
{
    // QFile::rename refuses an existing target; std::filesystem::rename replaces it in one step
    // (rename(2), MoveFileEx with MOVEFILE_REPLACE_EXISTING).
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), ec);
    if (ec) {
        if (error)
            *error = QStringLiteral("无法将 %1 改名为 %2：%3")
                         .arg(from, to, QString::fromLocal8Bit(ec.message()));
        return false;
    }
    return true;
}

QString buildingName(const QString& target, const QString& purpose)
{
    for (;;) {
        const QString name =
            QStringLiteral("%1.%2-%3.part")
                .arg(target, purpose, QString::number(QRandomGenerator::global()->generate(), 16));
        if (!QFileInfo::exists(name))
            return name;
    }
}

bool renameNew(const QString& from, const QString& to, QString* error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int result =
        ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the flag: a hard link refuses an existing name just as well.
        result = ::link(source.constData(), target.constData());
        if (result == 0)
            ::unlink(source.constData());
    }
    if (result != 0) {
        const int why = errno;
        if (error)
            *error = why == EEXIST ? QStringLiteral("%1 已存在，不会被替换").arg(to)
                                   : QStringLiteral("无法将 %1 改名为 %2：%3")
                                         .arg(from, to, QString::fromLocal8Bit(std::strerror(why)));
        return false;
    }
    // The folder's entry is written out too, so that the name survives what the data does.
    const QByteArray folder = QFile::encodeName(QFileInfo(to).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

void removeSidecars(const QString& dbFile)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(dbFile + QLatin1String(suffix));
}

} // namespace hrm::fileswap
