/*
 * Makes a named push button that is not auto-default, so pressing Return in a dialog's edit does
 * not trigger it.
 */
#include "gui/framework/Buttons.h"

#include <QPushButton>

namespace hrm {

QPushButton* plainButton(QWidget* parent, const QString& objectName, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

} // namespace hrm
