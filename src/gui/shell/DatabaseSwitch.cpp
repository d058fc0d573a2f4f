#include "gui/shell/DatabaseSwitch.h"

#include "core/db/TdmHRM.h"
#include "gui/shell/TfrmDBConnect.h"
#include "gui/shell/TfrmLogin.h"

namespace hrm {

bool connectOtherDatabase(QWidget* parent, const std::function<bool()>& login)
{
    const auto confirm = login ? login : [parent] { return TfrmLogin::run(parent); };
    TfrmDBConnect window(dmHRM(), confirm, parent);
    return window.exec() == QDialog::Accepted;
}

} // namespace hrm
