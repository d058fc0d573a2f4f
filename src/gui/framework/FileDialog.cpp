#include "gui/framework/FileDialog.h"

#include "gui/framework/MessageBox.h"

#include <QFileDialog>
#include <QQueue>
#include <QStringList>

#include <functional>

namespace hrm {

namespace {
QQueue<QString> g_names;
QString g_lastCaption;
QString g_lastFilter;
QString g_lastDir;

QString answer(const QString& caption, const QString& dir, const QString& filter,
               const std::function<QString()>& showDialog)
{
    g_lastCaption = caption;
    g_lastDir = dir;
    g_lastFilter = filter;
    if (!g_names.isEmpty())
        return g_names.dequeue();
    if (MessageBox::isHeadless())
        return QString();
    return showDialog();
}
} // namespace

QString FileDialog::toolkitFilter(const QString& filter)
{
    if (!filter.contains(u'|') || filter.contains(QLatin1String(";;")))
        return filter;
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        // The description usually repeats the pattern in brackets; the toolkit reads the
        // patterns from the last bracket, so put the real ones there.
        const int open = description.lastIndexOf(u'(');
        if (open > 0 && description.endsWith(u')'))
            description = description.left(open).trimmed();
        QString patterns = parts.at(i + 1).trimmed();
        patterns.replace(u';', u' ');
        out << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return out.join(QLatin1String(";;"));
}

QString FileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter)
{
    const QString f = toolkitFilter(filter);
    return answer(caption, dir, f,
                  [&] { return QFileDialog::getOpenFileName(parent, caption, dir, f); });
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter, QString* selectedFilter)
{
    const QString f = toolkitFilter(filter);
    return answer(caption, dir, f, [&] {
        return QFileDialog::getSaveFileName(parent, caption, dir, f, selectedFilter);
    });
}

QString FileDialog::getExistingDirectory(QWidget* parent, const QString& caption,
                                         const QString& dir)
{
    return answer(caption, dir, QString(),
                  [&] { return QFileDialog::getExistingDirectory(parent, caption, dir); });
}

void FileDialog::setNextFileName(const QString& name)
{
    g_names.enqueue(name);
}

int FileDialog::pendingFileNames()
{
    return int(g_names.size());
}

void FileDialog::clearFileNames()
{
    g_names.clear();
}

QString FileDialog::lastCaption()
{
    return g_lastCaption;
}

QString FileDialog::lastFilter()
{
    return g_lastFilter;
}

QString FileDialog::lastDirectory()
{
    return g_lastDir;
}

} // namespace hrm
