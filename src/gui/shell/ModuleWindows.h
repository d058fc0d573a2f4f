#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace hrm {

// The module windows that the main window opens, by window class name ("TfrmShgx"). A factory
// creates the window for one opening, shows it modally, destroys it and gives its result
// (QDialog::Accepted or Rejected). `argument` is the entry's argument (the dictionary shown
// first), -1 for most entries.
//
// A module that is not built yet has no factory: opening it says so and does nothing else.
// To plug a new window in, replace its line in the table in ModuleWindows.cpp.
using ModuleFactory = std::function<int(QWidget* parent, int argument)>;

class ModuleWindows
{
public:
    // Opens the window; without a factory shows notBuiltText() and gives Rejected.
    static int open(QWidget* parent, const QString& window, int argument = -1);
    // Whether a factory is registered for the window.
    static bool isBuilt(const QString& window);
    // Every window the table names, built or not.
    static QStringList windows();

    static QString notBuiltText() { return QStringLiteral("该功能模块尚在开发中。"); }

    // Test seam: a factory used instead of the table's; an empty one removes the override.
    static void setFactory(const QString& window, ModuleFactory factory);
    static void clearOverrides();
};

} // namespace hrm
