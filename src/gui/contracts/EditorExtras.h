#pragma once

#include <QList>
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

namespace hrm {

// Puts widgets beside a control already on an editor's grid (a unit after a number, a button
// after a path), in the control's own cell.
void placeBeside(QGridLayout* grid, QWidget* control, const QList<QWidget*>& extras);
// A unit shown after a number ("月", "元").
QWidget* unitLabel(QWidget* parent, const QString& unit);

} // namespace hrm
