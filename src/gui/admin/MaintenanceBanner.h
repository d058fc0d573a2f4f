#pragma once

#include <QPixmap>
#include <QString>

namespace hrm {

// The picture across the top of the maintenance windows (restore, initialisation), drawn
// rather than shipped as a file.
QPixmap maintenanceBanner(const QString& title, const QString& subtitle, int width);

// The upright picture at the left of the backup settings window.
QPixmap backupPicture();

} // namespace hrm
