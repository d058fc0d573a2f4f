#pragma once

class QWidget;

namespace hrm {

// Moves a window to the middle of the primary screen, as the small fixed windows open.
void centreOnScreen(QWidget* window);

} // namespace hrm
