#include "gui/framework/NoRights.h"

#include "core/shell/Rights.h"
#include "gui/framework/MessageBox.h"

namespace hrm {

void showNoRights(QWidget* parent)
{
    MessageBox::warning(parent, NoRightsText.toString(), NoRightsCaption.toString());
}

} // namespace hrm
