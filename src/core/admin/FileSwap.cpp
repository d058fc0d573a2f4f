#include "core/admin/FileSwap.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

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

void removeSidecars(const QString& dbFile)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(dbFile + QLatin1String(suffix));
}

} // namespace hrm::fileswap
