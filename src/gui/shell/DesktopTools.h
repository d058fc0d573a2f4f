#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

namespace hrm {

// The desktop's own programs and handlers that the main window starts: a text editor, a
// calculator, the browser for the vendor's site and the mail program for its service address.
// Nothing waits for the started program.
class DesktopTools
{
public:
    // Program names tried in order; the first one found on PATH is started.
    static QStringList editorCandidates();
    static QStringList calculatorCandidates();

    // Starts the first installed program of the list, detached; a message when none is.
    static bool startEditor(QWidget* parent);
    static bool startCalculator(QWidget* parent);
    // The full path of the first installed program of the list; empty when none is.
    static QString findProgram(const QStringList& candidates);

    // The vendor's site in the browser; "http://" is put in front of an address without
    // "http://" or "https://".
    static bool openWebSite(QWidget* parent);
    // A new mail to the service address, its subject naming the product's version.
    static bool openServiceMail(QWidget* parent);
    static QUrl webSiteUrl();
    // The user guide installed with the program (ProgramFolder::guideFile()), in the browser; a
    // message when it is missing.
    static bool openGuide(QWidget* parent);
    static QString noGuideText(const QString& file)
    {
        return QStringLiteral("没有找到帮助文件：%1").arg(file);
    }
    static QUrl serviceMailUrl();

    // Only web and mail addresses are handed to the desktop.
    static bool isAllowedUrl(const QUrl& url);
    // Hands an allowed address to the desktop; a failure is shown.
    static bool openUrl(QWidget* parent, const QUrl& url);

    static QString noEditorText()
    {
        return QStringLiteral("没有找到可用的文本编辑器，请先安装一个（如 gedit、kate 或 "
                              "mousepad）。");
    }
    static QString noCalculatorText()
    {
        return QStringLiteral("没有找到可用的计算器程序，请先安装一个（如 gnome-calculator、"
                              "kcalc 或 galculator）。");
    }
    static QString openFailedText(const QString& what)
    {
        return QStringLiteral("无法打开：%1").arg(what);
    }

    // Test seam: what opens a URL and what starts a program, instead of the desktop.
    static void setUrlOpener(std::function<bool(const QUrl&)> opener);
    static void setProgramStarter(std::function<bool(const QString& program)> starter);
};

} // namespace hrm
