#pragma once

class QWidget;

namespace hrm {

// The message every guarded action shows when the operator lacks its right.
void showNoRights(QWidget* parent);

} // namespace hrm
