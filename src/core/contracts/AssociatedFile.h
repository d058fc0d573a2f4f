#pragma once

#include <QString>

namespace hrm {

// What the path of a contract's associated document names, before it is handed to the desktop.
enum class AssociatedFileKind {
    None,    // the path is blank: nothing to open
    Missing, // no regular file there (deleted, moved, a folder, a device)
    Program, // a program or a script: opening it would run it, so the user is asked first
    Document // an ordinary file, opened with the application associated with it
};

// Looks at the path as stored (trimmed); relative paths are taken from the working folder.
AssociatedFileKind associatedFileKind(const QString& path);

// Whether a file of this name is a program or a script by its type alone ("setup.EXE",
// "run.sh", "x.desktop").
bool isProgramFileName(const QString& fileName);

} // namespace hrm
