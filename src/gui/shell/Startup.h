#pragma once

#include <QString>
#include <QStringList>

class QApplication;

namespace hrm {

class TfrmSplash;
class SingleInstance;

// The program's start: single instance, program folder, splash while the database opens and
// the start-up settings load, login, then the main window.
class Startup
{
public:
    // The whole start; gives the process's exit code.
    static int run(QApplication& app);

    enum class LoadOutcome {
        Loaded,   // every step ran
        Failed,   // a step failed and was reported; the rest were skipped
        Cancelled // no database and the user did not create one: end the program
    };

    // Opens the database, runs the daily recompute and reads the backup settings, showing each
    // step on the splash. A failure is reported (with the database's text) and ends the steps.
    static LoadOutcome loadWithSplash(TfrmSplash& splash, QString* error = nullptr);

    // Makes sure the application font can show Chinese.
    static void useChineseFont();
    // Dates and numbers in the Chinese way, and Qt's own dialogs (files, folders, print preview,
    // questions) in Chinese. False when Qt's Chinese translations are not installed.
    static bool useChineseLanguage();

    static QString applicationTitle() { return QStringLiteral("Velkar人力资源管理系统"); }
    // The program's version as "major.minor.release.build".
    static QString versionText() { return QString::fromLatin1(HRM_VERSION_TEXT); }
    static QString fallbackText()
    {
        return QStringLiteral(
            "连接网络数据库出错，请确认服务器是否开启！\r\n\r\n本次系统将临时连接到本机数据库");
    }
    // The splash's status lines in the order they are shown.
    static QStringList statusTexts();

private:
    static int runMainWindow(SingleInstance& instance);
};

} // namespace hrm
