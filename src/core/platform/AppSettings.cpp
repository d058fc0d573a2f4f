/*
 * Each accessor reads or writes one sys.ini entry through IniFile on every call, adding the
 * defaults and path handling the callers rely on.
 */
#include "core/platform/AppSettings.h"

#include "core/platform/IniFile.h"
#include "core/platform/ProgramFolder.h"

#include <QDir>

namespace hrm {

namespace K = SettingsKeys;

QString AppSettings::file()
{
    return ProgramFolder::settingsFile();
}

QString AppSettings::calcAgeFlag()
{
    // A missing key, or a file that cannot be read, gives "1", the never-run marker.
    return IniFile::readString(file(), K::CalcAgeSection, K::CalcAgeFlag, QStringLiteral("1"));
}

bool AppSettings::setCalcAgeFlag(const QDate& day, QString* error)
{
    return IniFile::writeString(file(), K::CalcAgeSection, K::CalcAgeFlag,
                                day.toString(QStringLiteral("yyyy-MM-dd")), error);
}

QString AppSettings::dbServer()
{
    return IniFile::readString(file(), K::DbSection, K::DbServer);
}

bool AppSettings::setDbServer(const QString& path, QString* error)
{
    // Writes under "DBSet" while reads use "DBset"; IniFile matches section names
    // case-insensitively, so both reach the same section.
    return IniFile::writeString(file(), K::DbSectionAsConnectWrites, K::DbServer, path, error);
}

int AppSettings::backClass()
{
    return IniFile::readInt(file(), K::DbSection, K::BackClass, 0);
}

bool AppSettings::setBackClass(int plan, QString* error)
{
    return IniFile::writeInt(file(), K::DbSection, K::BackClass, plan, error);
}

QString AppSettings::backPath()
{
    // For example, "bak" becomes ProgramFolder::path() + "bak/", and an empty value gives the
    // default folder without any further change.
    QString folder = IniFile::readString(file(), K::DbSection, K::BackPath);
    if (folder.isEmpty())
        return ProgramFolder::defaultBackupFolder();
    // Separators are normalised first so the relative-path test and the trailing '/' check see '/'
    // separators.
    folder = QDir::fromNativeSeparators(folder);
    if (QDir::isRelativePath(folder))
        folder = ProgramFolder::path() + folder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

bool AppSettings::setBackPath(const QString& folder, QString* error)
{
    return IniFile::writeString(file(), K::DbSection, K::BackPath, folder, error);
}

QString AppSettings::lastLoginId()
{
    return IniFile::readString(file(), K::LoginSection, K::LastLoginId, QStringLiteral("sa"));
}

bool AppSettings::setLastLoginId(const QString& loginId, QString* error)
{
    return IniFile::writeString(file(), K::LoginSection, K::LastLoginId, loginId, error);
}

bool AppSettings::isDisp()
{
    // Any integer other than zero reads as true; a value that is not an integer, or a missing key,
    // gives true.
    return IniFile::readBool(file(), K::AwokeSection, K::IsDisp, true);
}

bool AppSettings::setIsDisp(bool show, QString* error)
{
    // "isDisp" and "IsDisp" differ only in case, so reads find what this writes.
    return IniFile::writeBool(file(), K::AwokeSection, K::IsDispAsWritten, show, error);
}

QString AppSettings::tipsPos()
{
    return IniFile::readString(file(), K::TipsSection, K::TipsPos, QStringLiteral("1"));
}

bool AppSettings::setTipsPos(const QString& id, QString* error)
{
    return IniFile::writeString(file(), K::TipsSection, K::TipsPos, id, error);
}

} // namespace hrm
