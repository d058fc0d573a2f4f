#pragma once

#include <QString>

namespace hrm {

// Process-wide records that start-up fills and other windows read.
struct BackupSettings
{
    int plan = 0;   // 0 none, 1 every exit, 2 exit on Mondays, 3 exit on the first of a month
    QString folder; // ends in '/'
};

BackupSettings& backupSettings();

// Reads the backup plan and folder from sys.ini into backupSettings().
void loadBackupSettings();

} // namespace hrm
