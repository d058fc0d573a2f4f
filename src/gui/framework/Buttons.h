#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace hrm {

// A push button that Return in an edit does not press: the program's dialogs act on a click
// only.
QPushButton* plainButton(QWidget* parent, const QString& objectName, const QString& text);

} // namespace hrm
