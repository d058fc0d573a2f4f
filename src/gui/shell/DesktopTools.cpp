#include "gui/shell/DesktopTools.h"

#include "core/platform/ProgramFolder.h"

#include "gui/framework/MessageBox.h"
#include "gui/shell/Startup.h"
#include "gui/shell/Vendor.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>

namespace hrm {

namespace {

std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

std::function<bool(const QString&)>& programStarter()
{
    static std::function<bool(const QString&)> starter;
    return starter;
}

bool startFirst(QWidget* parent, const QStringList& candidates, const QString& noneText)
{
    const QString program = DesktopTools::findProgram(candidates);
    if (program.isEmpty()) {
        MessageBox::information(parent, noneText);
        return false;
    }
    const bool started =
        programStarter() ? programStarter()(program) : QProcess::startDetached(program, {});
    if (!started)
        MessageBox::error(parent, DesktopTools::openFailedText(program));
    return started;
}

} // namespace

QStringList DesktopTools::editorCandidates()
{
    return {QStringLiteral("gnome-text-editor"),
            QStringLiteral("gedit"),
            QStringLiteral("kate"),
            QStringLiteral("kwrite"),
            QStringLiteral("mousepad"),
            QStringLiteral("xed"),
            QStringLiteral("pluma"),
            QStringLiteral("leafpad"),
            QStringLiteral("featherpad")};
}

QStringList DesktopTools::calculatorCandidates()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
            QStringLiteral("galculator"),       QStringLiteral("mate-calc"),
            QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc")};
}

QString DesktopTools::findProgram(const QStringList& candidates)
{
    for (const QString& name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

bool DesktopTools::startEditor(QWidget* parent)
{
    return startFirst(parent, editorCandidates(), noEditorText());
}

bool DesktopTools::startCalculator(QWidget* parent)
{
    return startFirst(parent, calculatorCandidates(), noCalculatorText());
}

QUrl DesktopTools::webSiteUrl()
{
    QString address = Vendor::site().trimmed();
    if (!address.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
        !address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        address.prepend(QStringLiteral("http://"));
    return QUrl(address);
}

QUrl DesktopTools::serviceMailUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(Vendor::serviceMail());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("Subject"),
                       QStringLiteral("咨询:人力资源管理系统Ver") + Startup::versionText());
    url.setQuery(query);
    return url;
}

bool DesktopTools::openUrl(QWidget* parent, const QUrl& url)
{
    if (!DesktopTools::isAllowedUrl(url)) {
        MessageBox::error(parent, DesktopTools::openFailedText(url.toString()));
        return false;
    }
    const bool opened = urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        MessageBox::error(parent, DesktopTools::openFailedText(url.toString()));
    return opened;
}

bool DesktopTools::isAllowedUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

bool DesktopTools::openWebSite(QWidget* parent)
{
    return openUrl(parent, webSiteUrl());
}

bool DesktopTools::openGuide(QWidget* parent)
{
    // The program's own file, never a name from outside: the only local file handed over.
    const QString file = ProgramFolder::guideFile();
    if (!QFileInfo(file).isFile()) {
        MessageBox::error(parent, noGuideText(file));
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(file);
    const bool opened = urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        MessageBox::error(parent, DesktopTools::openFailedText(file));
    return opened;
}

bool DesktopTools::openServiceMail(QWidget* parent)
{
    return openUrl(parent, serviceMailUrl());
}

void DesktopTools::setUrlOpener(std::function<bool(const QUrl&)> opener)
{
    urlOpener() = std::move(opener);
}

void DesktopTools::setProgramStarter(std::function<bool(const QString&)> starter)
{
    programStarter() = std::move(starter);
}

} // namespace hrm
