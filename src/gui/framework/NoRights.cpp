#include "framework/NoRights.h"

#include "framework/MessageBox.h"
#include "shell/Rights.h"

namespace hrm {

void showNoRights(QWidget* parent)
{
    MessageBox::warning(parent, NoRightsText.toString(), NoRightsCaption.toString());
}

} // namespace hrm
