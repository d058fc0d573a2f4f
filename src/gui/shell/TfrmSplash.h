#pragma once

#include <QWidget>

class QLabel;

namespace hrm {

// The start-up window: the picture splash.jpg of the program folder with one status line over
// it, shown while the database opens and the start-up settings load.
class TfrmSplash : public QWidget
{
    Q_OBJECT
public:
    // Loads the picture; a missing or unreadable file is reported and the window goes on
    // without it.
    explicit TfrmSplash(QWidget* parent = nullptr);

    // Shows the text in the status line, repaints, and waits statusDelay() ms with the event
    // loop running, so the line can be read.
    void setStatus(const QString& text);
    QString status() const;

    // Fades out over 500 ms (where the window system can) and closes.
    void fadeOutAndClose();

    bool hasPicture() const { return m_hasPicture; }
    QString pictureError() const { return m_pictureError; }

    // 300 ms normally; tests set 0.
    static int statusDelay();
    static void setStatusDelay(int ms);

    // Waits ms milliseconds with the event loop running.
    static void pause(int ms);

signals:
    void statusChanged(const QString& text);

private:
    QLabel* imgSplash;
    QLabel* lblStatus;
    bool m_hasPicture = false;
    QString m_pictureError;
};

} // namespace hrm
