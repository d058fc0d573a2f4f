#include "gui/shell/Startup.h"

#include "core/db/TdmHRM.h"
#include "core/platform/ProgramFolder.h"
#include "core/shell/DailyRecompute.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/StartupState.h"
#include "gui/framework/MessageBox.h"
#include "gui/shell/SingleInstance.h"
#include "gui/shell/TfrmDBConnect.h"
#include "gui/shell/TfrmLogin.h"
#include "gui/shell/TfrmMain.h"
#include "gui/shell/TfrmNewDatabase.h"
#include "gui/shell/TfrmSplash.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace hrm {

namespace {
const QString kStep1 = QStringLiteral("正在载入启动参数.");
const QString kStep2 = QStringLiteral("正在载入启动参数..");
const QString kStep3 = QStringLiteral("正在载入启动参数...");
const QString kStep4 = QStringLiteral("正在载入启动参数....");
const QString kDone = QStringLiteral("启动参数装载完毕!");

// HRM_SCREENSHOT=folder saves the screen while the splash and the start-up dialogs show,
// for checking the looks on a virtual display.
void screenshotLater(const QString& name, int delayMs)
{
    const QString folder = qEnvironmentVariable("HRM_SCREENSHOT");
    if (folder.isEmpty())
        return;
    QTimer::singleShot(delayMs, qApp, [folder, name] {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(QDir(folder).filePath(name));
    });
}

// The same for one window, drawn by itself (also offscreen, where the screen holds nothing).
void screenshotWindowLater(QWidget* window, const QString& name, int delayMs)
{
    const QString folder = qEnvironmentVariable("HRM_SCREENSHOT");
    if (folder.isEmpty())
        return;
    QTimer::singleShot(delayMs, window, [window, folder, name] {
        window->grab().save(QDir(folder).filePath(name));
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("screen-") + name));
    });
}
} // namespace

QStringList Startup::statusTexts()
{
    return {kStep1, kStep2, kStep3, kStep4, kStep1, kStep2, kStep3, kStep4, kDone};
}

bool Startup::useChineseLanguage()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    static QTranslator* qtTexts = nullptr;
    if (qtTexts)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    qtTexts = translator.release();
    QCoreApplication::installTranslator(qtTexts);
    return true;
}

void Startup::useChineseFont()
{
    QFont font = QApplication::font();
    const QString family = QFontInfo(font).family();
    if (QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese))
        return;
    const QStringList preferred = {
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"), QStringLiteral("Droid Sans Fallback")};
    QString chosen;
    for (const QString& f : preferred) {
        if (QFontDatabase::hasFamily(f)) {
            chosen = f;
            break;
        }
    }
    if (chosen.isEmpty()) {
        const QStringList any = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        if (any.isEmpty())
            return;
        chosen = any.first();
    }
    font.setFamilies({chosen, family});
    QApplication::setFont(font);
}

Startup::LoadOutcome Startup::loadWithSplash(TfrmSplash& splash, QString* error)
{
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        MessageBox::error(&splash, text);
        return LoadOutcome::Failed;
    };

    splash.setStatus(kStep1);
    TdmHRM& dm = dmHRM();
    StartupConnection connection = openAtStartup(dm);
    while (connection.state == StartupConnection::State::NeedsPassword) {
        // The question must not sit under a window that stays on top.
        splash.hide();
        const std::optional<QString> password =
            askServerPassword(nullptr, TdmHRM::configuredLocation(), connection.configuredError);
        splash.show();
        connection = password ? openAtStartup(dm, *password)
                              : openLocalInstead(dm, connection.configuredError);
    }
    if (connection.fellBack)
        MessageBox::message(&splash, fallbackText());
    if (connection.state == StartupConnection::State::NeedsCreation) {
        // The question must not sit under a window that stays on top.
        splash.hide();
        screenshotLater(QStringLiteral("newdatabase.png"), 400);
        if (!TfrmNewDatabase::run(dm))
            return LoadOutcome::Cancelled;
        splash.show();
    } else if (connection.state == StartupConnection::State::Failed) {
        return fail(connection.error);
    }

    splash.setStatus(kStep2);
    QString recomputeError;
    if (runDailyRecompute(dm.conn, &recomputeError) == RecomputeResult::Failed)
        return fail(recomputeError);

    splash.setStatus(kStep3);
    loadBackupSettings();

    for (const QString& text : {kStep4, kStep1, kStep2, kStep3, kStep4})
        splash.setStatus(text);
    splash.setStatus(kDone);
    return LoadOutcome::Loaded;
}

int Startup::run(QApplication& app)
{
    const QString programFolder =
        ProgramFolder::resolve(app.arguments(), QCoreApplication::applicationDirPath());
    // --database names the database of this run (a file, or a server's URL).
    QStringList arguments = app.arguments();
    takeDatabaseOption(arguments);

    SingleInstance instance(programFolder);
    if (instance.start() != SingleInstance::Role::First) {
        instance.handOver();
        return 0;
    }

    QCoreApplication::setApplicationName(applicationTitle());
    useChineseFont();
    useChineseLanguage();
    ProgramFolder::set(programFolder);
    ProgramFolder::setReadOnlyFolder(
        ProgramFolder::readOnlyFolderFor(QCoreApplication::applicationDirPath()));
    // A missing copy shows up where the file is used (the splash reports its picture).
    installProgramFiles(QCoreApplication::applicationDirPath());

    LoadOutcome outcome;
    {
        TfrmSplash splash;
        splash.show();
        outcome = loadWithSplash(splash);
        screenshotLater(QStringLiteral("splash.png"), 0);
        QCoreApplication::processEvents();
        splash.fadeOutAndClose();
    }
    if (outcome == LoadOutcome::Cancelled) {
        dmHRM().close();
        return 0;
    }

    screenshotLater(QStringLiteral("login.png"), 400);
    if (!TfrmLogin::run()) {
        dmHRM().close();
        return 0;
    }
    return runMainWindow(instance);
}

// The main window runs the event loop until the user leaves; leaving closes the database.
int Startup::runMainWindow(SingleInstance& instance)
{
    int code = 0;
    {
        TfrmMain window;
        instance.setMainWindow(&window);
        QObject::connect(&window, &TfrmMain::closed, qApp, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        window.show();
        screenshotWindowLater(&window, QStringLiteral("main.png"), 1500);
        code = QApplication::exec();
        instance.setMainWindow(nullptr);
    }
    dmHRM().close();
    return code;
}

} // namespace hrm
