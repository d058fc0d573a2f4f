#include "gui/shell/DatabaseSwitch.h"

#include "core/db/TdmHRM.h"
#include "core/platform/ProgramFolder.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"
#include "gui/shell/OldDatabaseConversion.h"
#include "gui/shell/TfrmLogin.h"

#include <QFileInfo>

namespace hrm {

bool connectOtherDatabase(QWidget* parent, const std::function<bool()>& login)
{
    const QString current = dmHRM().path();
    const QString folder =
        current.isEmpty() ? ProgramFolder::databaseFolder() : QFileInfo(current).absolutePath();
    QString file = FileDialog::getOpenFileName(
        parent, QStringLiteral("打开"), folder,
        QStringLiteral("数据库文件(*.db)|*.db|Microsoft Office Access 数据库(*.mdb)|*.mdb|"
                       "所有文件(*.*)|*"));
    if (!file.isEmpty() && isOldDatabaseFile(file))
        file = convertOldDatabase(parent, file);
    if (file.isEmpty())
        return false;

    QString error;
    const auto confirm = login ? login : [parent] { return TfrmLogin::run(parent); };
    if (!switchDatabase(dmHRM(), file, confirm, &error)) {
        MessageBox::error(parent, error);
        return false;
    }
    MessageBox::message(parent, QStringLiteral("网络数据库连接成功！"));
    return true;
}

} // namespace hrm
