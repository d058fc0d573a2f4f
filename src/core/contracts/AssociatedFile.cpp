#include "core/contracts/AssociatedFile.h"

#include <QFileInfo>
#include <QStringList>

namespace hrm {

bool isProgramFileName(const QString& fileName)
{
    // Types the desktops run rather than show, on Windows and on Linux.
    static const QStringList programs = {
        QStringLiteral("exe"), QStringLiteral("bat"),      QStringLiteral("cmd"),
        QStringLiteral("com"), QStringLiteral("msi"),      QStringLiteral("ps1"),
        QStringLiteral("vbs"), QStringLiteral("vbe"),      QStringLiteral("js"),
        QStringLiteral("jse"), QStringLiteral("wsf"),      QStringLiteral("hta"),
        QStringLiteral("scr"), QStringLiteral("pif"),      QStringLiteral("lnk"),
        QStringLiteral("jar"), QStringLiteral("sh"),       QStringLiteral("desktop"),
        QStringLiteral("run"), QStringLiteral("appimage"),
    };
    const QString suffix = QFileInfo(fileName).suffix();
    return !suffix.isEmpty() && programs.contains(suffix, Qt::CaseInsensitive);
}

AssociatedFileKind associatedFileKind(const QString& path)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return AssociatedFileKind::None;
    const QFileInfo info(p);
    if (!info.exists() || !info.isFile())
        return AssociatedFileKind::Missing;
    // A link is judged by its own name and by the file it leads to.
    if (info.isExecutable() || isProgramFileName(info.fileName()) ||
        isProgramFileName(info.canonicalFilePath()))
        return AssociatedFileKind::Program;
    return AssociatedFileKind::Document;
}

} // namespace hrm
