#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace hrm {

// Opens a contract's associated document with the application the desktop associates with it.
// Only an existing regular file is handed over, as a local-file address; a program or a script
// is opened only when the user says so, since opening it runs it.
class AssociatedFileOpener
{
public:
    // False when nothing was opened (no path, refused, cancelled or failed; messages shown).
    static bool open(QWidget* parent, const QString& path);

    static QString failedText()
    {
        return QStringLiteral("关联文件打开失败！\n\n可能关联文件已经被删除或移走。");
    }
    static QString programQuestion(const QString& path)
    {
        return QStringLiteral("关联文件“%1”是一个程序或脚本，打开它就会运行它。\n\n"
                              "您确定要打开吗？")
            .arg(path);
    }

    // Test seam: what hands the address to the desktop.
    static void setOpener(std::function<bool(const QUrl&)> opener);
};

} // namespace hrm
