/*
 * Sorts the trimmed path with associatedFileKind. No path does nothing, a missing file shows an
 * error, a program needs a confirmation, and a document goes straight through. The path is made
 * absolute and handed over as a local-file URL, either to the opener installed with setOpener or
 * to QDesktopServices.
 */
#include "gui/contracts/AssociatedFileOpener.h"

#include "core/contracts/AssociatedFile.h"
#include "gui/framework/MessageBox.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace hrm {

namespace {

// A function-local static that stays empty until setOpener is called; while it is empty, open uses
// QDesktopServices.
std::function<bool(const QUrl&)>& opener()
{
    static std::function<bool(const QUrl&)> o;
    return o;
}

} // namespace

void AssociatedFileOpener::setOpener(std::function<bool(const QUrl&)> o)
{
    opener() = std::move(o);
}

bool AssociatedFileOpener::open(QWidget* parent, const QString& path)
{
    const QString p = path.trimmed();
    switch (associatedFileKind(p)) {
    case AssociatedFileKind::None:
        return false;
    case AssociatedFileKind::Missing:
        MessageBox::error(parent, failedText());
        return false;
    case AssociatedFileKind::Program:
        // No is the default button. Any answer other than Yes ends without opening and without a
        // further message.
        if (MessageBox::show(parent, QMessageBox::Warning, programQuestion(p),
                             MessageBox::captionWarning(), QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
            return false;
        break;
    case AssociatedFileKind::Document:
        break;
    }
    // A local-file address, never a text the desktop might read as a command or a web address.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(p).absoluteFilePath());
    const bool opened = opener() ? opener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        MessageBox::error(parent, failedText());
    return opened;
}

} // namespace hrm
