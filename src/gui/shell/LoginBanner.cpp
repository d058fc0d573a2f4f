#include "gui/shell/LoginBanner.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace hrm {

QPixmap loginBanner()
{
    const QSize size(380, 72);
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0.0, QColor(0x1d, 0x4e, 0x89));
    sky.setColorAt(1.0, QColor(0x4a, 0x8f, 0xd4));
    p.fillRect(pixmap.rect(), sky);

    // Two soft arcs on the right for a little depth.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QPointF(size.width() - 40, 90), 110, 80);
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawEllipse(QPointF(size.width() - 10, -30), 90, 70);

    QFont title = QApplication::font();
    title.setPixelSize(22);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(20, 8, size.width() - 40, 36), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("人力资源管理系统"));

    QFont sub = QApplication::font();
    sub.setPixelSize(12);
    p.setFont(sub);
    p.setPen(QColor(0xdd, 0xe8, 0xf6));
    p.drawText(QRect(22, 44, size.width() - 40, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("用户登录"));

    p.setPen(QColor(0x16, 0x3c, 0x6a));
    p.drawLine(0, size.height() - 1, size.width(), size.height() - 1);
    return pixmap;
}

} // namespace hrm
