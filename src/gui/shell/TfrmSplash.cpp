#include "gui/shell/TfrmSplash.h"

#include "core/platform/ProgramFolder.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ScreenPlacement.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QTimer>

namespace hrm {

namespace {
int g_statusDelay = 300;
constexpr int kFadeMs = 500;
const QSize kSizeWithoutPicture(400, 250);
} // namespace

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Orvund人力资源管理系统"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    imgSplash = new QLabel(this);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));

    const QString file = ProgramFolder::splashFile();
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull()) {
        m_pictureError = QStringLiteral("无法载入图片“%1”：%2")
                             .arg(QDir::toNativeSeparators(file), reader.errorString());
        MessageBox::error(nullptr, m_pictureError);
        imgSplash->resize(kSizeWithoutPicture);
        setStyleSheet(QStringLiteral("#frmSplash { background: #e8eef7; }"));
    } else {
        m_hasPicture = true;
        imgSplash->setPixmap(QPixmap::fromImage(image));
        imgSplash->resize(image.size());
    }
    setFixedSize(imgSplash->size());

    lblStatus = new QLabel(QStringLiteral("正在加载数据......"), imgSplash);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setGeometry(190, 120, 171, 13);
    lblStatus->setAttribute(Qt::WA_TranslucentBackground);
    // Light on the picture's dark band; dark on the plain light face that stands in for it.
    lblStatus->setStyleSheet(m_hasPicture
                                 ? QStringLiteral("background: transparent; color: #f4f7fb;")
                                 : QStringLiteral("background: transparent; color: #1f2d3d;"));
    QFont small = lblStatus->font();
    small.setPixelSize(12);
    lblStatus->setFont(small);

    centreOnScreen(this);
}

void TfrmSplash::setStatus(const QString& text)
{
    lblStatus->setText(text);
    emit statusChanged(text);
    if (!isVisible())
        show();
    static const bool canRaise = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (canRaise)
        raise();
    repaint();
    pause(g_statusDelay);
}

QString TfrmSplash::status() const
{
    return lblStatus->text();
}

void TfrmSplash::fadeOutAndClose()
{
    // Without a compositor (and offscreen) the opacity has no effect, so do not wait for it.
    const bool canFade = isVisible() && g_statusDelay > 0 &&
                         QGuiApplication::platformName() != QLatin1String("offscreen");
    if (canFade) {
        QPropertyAnimation fade(this, "windowOpacity");
        fade.setDuration(kFadeMs);
        fade.setStartValue(1.0);
        fade.setEndValue(0.0);
        QEventLoop loop;
        connect(&fade, &QPropertyAnimation::finished, &loop, &QEventLoop::quit);
        fade.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    close();
}

int TfrmSplash::statusDelay()
{
    return g_statusDelay;
}

void TfrmSplash::setStatusDelay(int ms)
{
    g_statusDelay = ms;
}

void TfrmSplash::pause(int ms)
{
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace hrm
