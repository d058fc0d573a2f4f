/*
 * Editor layout helpers: placeBeside swaps a control's grid cell for a row widget that holds the
 * control followed by its extras, and unitLabel makes the plain unit label.
 */
#include "gui/contracts/EditorExtras.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace hrm {

void placeBeside(QGridLayout* grid, QWidget* control, const QList<QWidget*>& extras)
{
    const int index = grid->indexOf(control);
    // A control that is not on this grid is left as it is.
    if (index < 0)
        return;
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    // The position and spans are read before the removal, and the box then takes the same cell and
    // spans.
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(control);
    auto* box = new QWidget(control->parentWidget());
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    control->setParent(box);
    line->addWidget(control, 1);
    for (QWidget* w : extras) {
        w->setParent(box);
        line->addWidget(w);
    }
    grid->addWidget(box, row, column, rowSpan, columnSpan);
}

QWidget* unitLabel(QWidget* parent, const QString& unit)
{
    return new QLabel(unit, parent);
}

} // namespace hrm
