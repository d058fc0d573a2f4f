#pragma once

#include <QString>

class QWidget;

namespace hrm {

// Every file and folder dialog of the program goes through here: the desktop's own dialogs,
// and in tests a queued name instead (setNextFileName; an empty name is a cancel).
//
// Filters are written either the toolkit's way ("数据库 (*.db);;所有文件 (*)") or as
// '|'-separated pairs of description and pattern ("Access 数据库(*.mdb)|*.mdb"), which are
// converted. Headless (offscreen platform) with nothing queued, a dialog answers as cancelled.
class FileDialog
{
public:
    static QString getOpenFileName(QWidget* parent, const QString& caption,
                                   const QString& dir = QString(),
                                   const QString& filter = QString());
    static QString getSaveFileName(QWidget* parent, const QString& caption,
                                   const QString& dir = QString(),
                                   const QString& filter = QString(),
                                   QString* selectedFilter = nullptr);
    static QString getExistingDirectory(QWidget* parent, const QString& caption,
                                        const QString& dir = QString());

    static QString toolkitFilter(const QString& filter);

    // Test seam.
    static void setNextFileName(const QString& name); // queued, taken in order
    static int pendingFileNames();
    static void clearFileNames();
    // What the last dialog was opened with (also when answered from the queue).
    static QString lastCaption();
    static QString lastFilter(); // after conversion
    static QString lastDirectory();
};

} // namespace hrm
