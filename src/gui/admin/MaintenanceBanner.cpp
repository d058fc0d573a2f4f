/*
 * Paints the maintenance windows' pictures at run time with QPainter. The banner is a horizontal
 * gradient with a drum icon at the right and two lines of text; the backup picture is a vertical
 * gradient with two drums joined by an arrow. drawDatabase draws the drums in both pictures.
 * layOutMaintenanceWindow puts a banner above the caller's body layout, fixes the window to its
 * layout's size and then centres it.
 */
#include "gui/admin/MaintenanceBanner.h"

#include "gui/framework/ScreenPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace hrm {

namespace {

// A drum of stacked disks, the usual sign for stored data.
void drawDatabase(QPainter& p, const QRectF& box, const QColor& body, const QColor& edge)
{
    // The box is split into quarters: each slice is half the box high and the three start a
    // quarter apart, so the last one ends at the box bottom. For the banner's 44-pixel box,
    // rimHeight is 11 and each slice is 22 high.
    const double rimHeight = box.height() / 4;
    p.setPen(QPen(edge, 1.5));
    // Drawn from the bottom slice up, so each higher slice paints over the top of the one below
    // it.
    for (int level = 2; level >= 0; --level) {
        const QRectF slice(box.left(), box.top() + level * rimHeight, box.width(),
                           box.height() - 2 * rimHeight);
        p.setBrush(body);
        // The wall runs from the middle of the top rim to the middle of the bottom rim, so the
        // ellipses cover its straight ends.
        p.drawRect(QRectF(slice.left(), slice.top() + rimHeight / 2, slice.width(),
                          slice.height() - rimHeight));
        p.drawEllipse(QRectF(slice.left(), slice.bottom() - rimHeight, slice.width(), rimHeight));
        p.setBrush(body.lighter(120));
        p.drawEllipse(QRectF(slice.left(), slice.top(), slice.width(), rimHeight));
    }
}

} // namespace

QPixmap maintenanceBanner(const QString& title, const QString& subtitle, int width)
{
    // Only the width comes from the caller; the height is always 64.
    const QSize size(width, 64);
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, size.width(), 0);
    sky.setColorAt(0.0, QColor(0x1d, 0x4e, 0x89));
    sky.setColorAt(1.0, QColor(0x5b, 0x9b, 0xd8));
    p.fillRect(pixmap.rect(), sky);
    // The drum takes the right-hand 62 pixels. Both text rectangles end at least 80 pixels short
    // of the right edge, so the text stops before the drum.
    drawDatabase(p, QRectF(size.width() - 62, 10, 38, 44), QColor(0xe8, 0xb8, 0x3a),
                 QColor(0x8a, 0x62, 0x10));

    QFont big = QApplication::font();
    big.setPixelSize(20);
    big.setBold(true);
    p.setFont(big);
    p.setPen(Qt::white);
    p.drawText(QRect(18, 6, size.width() - 100, 30), Qt::AlignLeft | Qt::AlignVCenter, title);
    QFont small = QApplication::font();
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(QColor(0xdd, 0xe8, 0xf6));
    p.drawText(QRect(20, 36, size.width() - 100, 20), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    return pixmap;
}

void layOutMaintenanceWindow(QDialog* window, const QString& title, const QString& subtitle,
                             int width, QVBoxLayout* body)
{
    auto* banner = new QLabel(window);
    banner->setObjectName(QStringLiteral("imgBanner"));
    banner->setPixmap(maintenanceBanner(title, subtitle, width));
    // The outer layout has no margins, so the banner spans the whole width, while the body keeps
    // its own margins.
    body->setContentsMargins(16, 12, 16, 12);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner);
    layout->addLayout(body);
    // SetFixedSize pins the window to the layout's size hint, and adjustSize applies that size
    // before centring, so the centring uses the final size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    window->adjustSize();
    centreOnScreen(window);
}

QPixmap backupPicture()
{
    const QSize size(96, 200);
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fall(0, 0, 0, size.height());
    fall.setColorAt(0.0, QColor(0x2a, 0x5f, 0x9e));
    fall.setColorAt(1.0, QColor(0x9c, 0xc3, 0xea));
    p.fillRect(pixmap.rect(), fall);
    drawDatabase(p, QRectF(22, 30, 52, 60), QColor(0xe8, 0xb8, 0x3a), QColor(0x8a, 0x62, 0x10));
    // An arrow down into a second drum: the copy.
    p.setPen(QPen(Qt::white, 3));
    // The shaft and both arrow heads meet at (48, 122), just above the second drum, which starts
    // at 128.
    p.drawLine(QPointF(48, 98), QPointF(48, 122));
    p.drawLine(QPointF(40, 114), QPointF(48, 122));
    p.drawLine(QPointF(56, 114), QPointF(48, 122));
    drawDatabase(p, QRectF(22, 128, 52, 60), QColor(0xd0, 0xd8, 0xe4), QColor(0x50, 0x5a, 0x6a));
    return pixmap;
}

} // namespace hrm
