#pragma once

#include <QDate>
#include <QLatin1String>
#include <QString>

namespace hrm {

// Sections and keys of sys.ini. Matching is case-insensitive; the spelling matters only for
// what a write adds to a file that lacks the section or key.
namespace SettingsKeys {
inline constexpr QLatin1String CalcAgeSection("CalcAge");
inline constexpr QLatin1String CalcAgeFlag("Flag");
inline constexpr QLatin1String DbSection("DBset");
inline constexpr QLatin1String DbSectionAsConnectWrites("DBSet"); // spelling used by setDbServer
inline constexpr QLatin1String DbServer("DBServer");
inline constexpr QLatin1String BackClass("BackClass");
inline constexpr QLatin1String BackPath("BackPath");
inline constexpr QLatin1String LoginSection("Login");
inline constexpr QLatin1String LastLoginId("LastLoginId");
inline constexpr QLatin1String AwokeSection("Awoke");
inline constexpr QLatin1String IsDisp("IsDisp");
inline constexpr QLatin1String IsDispAsWritten("isDisp"); // spelling used by setIsDisp
inline constexpr QLatin1String TipsSection("Tips");
inline constexpr QLatin1String TipsPos("TipsPos");
} // namespace SettingsKeys

// Typed access to the program folder's sys.ini. Every call goes to the file; nothing is cached,
// so a value written by one part of the program is seen by the next read anywhere.
class AppSettings
{
public:
    static QString file(); // the program folder's sys.ini, whatever case its name has

    // Date of the last recompute of ages and seniority as "yyyy-MM-dd"; "1" when never run.
    static QString calcAgeFlag();
    static bool setCalcAgeFlag(const QDate& day, QString* error = nullptr);

    // Database file named by the user; empty means the program's own database.
    static QString dbServer();
    static bool setDbServer(const QString& path, QString* error = nullptr);

    // Automatic backup plan: 0 none, 1 every exit, 2 exit on Mondays, 3 exit on the 1st.
    static int backClass();
    static bool setBackClass(int plan, QString* error = nullptr);

    // Backup folder ending in '/'; the program folder's DBBack/ when missing or empty. A
    // relative folder is taken relative to the program folder.
    static QString backPath();
    static bool setBackPath(const QString& folder, QString* error = nullptr);

    static QString lastLoginId(); // "sa" when missing
    static bool setLastLoginId(const QString& loginId, QString* error = nullptr);

    // Open the reminder window by itself after login.
    static bool isDisp();
    static bool setIsDisp(bool show, QString* error = nullptr);

    static QString tipsPos(); // ID of the next tip of the day, "1" when missing
    static bool setTipsPos(const QString& id, QString* error = nullptr);
};

} // namespace hrm
