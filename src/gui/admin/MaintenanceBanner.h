#pragma once

#include <QPixmap>
#include <QString>

class QDialog;
class QVBoxLayout;

namespace hrm {

// The picture across the top of the maintenance windows (restore, initialisation), drawn
// rather than shipped as a file.
QPixmap maintenanceBanner(const QString& title, const QString& subtitle, int width);

// Lays out a maintenance window: the banner across the top ("imgBanner"), `body` below it, the
// window of fixed size in the middle of the screen.
void layOutMaintenanceWindow(QDialog* window, const QString& title, const QString& subtitle,
                             int width, QVBoxLayout* body);

// The upright picture at the left of the backup settings window.
QPixmap backupPicture();

} // namespace hrm
