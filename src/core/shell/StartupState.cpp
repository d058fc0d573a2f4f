#include "core/shell/StartupState.h"

#include "core/platform/AppSettings.h"

namespace hrm {

BackupSettings& backupSettings()
{
    static BackupSettings settings;
    return settings;
}

void loadBackupSettings()
{
    backupSettings().plan = AppSettings::backClass();
    backupSettings().folder = AppSettings::backPath();
}

} // namespace hrm
