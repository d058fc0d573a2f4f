#pragma once

#include <QByteArray>
#include <QGroupBox>
#include <QImage>

class QLabel;

namespace hrm {

// The photograph of an employee ("照片"): shown scaled, loaded from a JPEG or bitmap file,
// removed, and handed out as the JPEG bytes to store. The label under the picture says whether
// there is one ("照片") or not ("暂无照片").
class PhotoBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit PhotoBox(QWidget* parent = nullptr);

    // Loads a picture file; one that is no picture is reported and changes nothing.
    bool loadFile(const QString& fileName);
    // Shows stored bytes; empty bytes: no photograph. Bytes that are no picture are kept as
    // they are, so that a save does not drop them.
    void setStored(const QByteArray& bytes);
    void clear();
    bool hasPhoto() const;

    // The bytes to store: empty without a photograph. False when the picture could not be
    // converted to JPEG.
    bool jpegBytes(QByteArray* bytes, QString* error) const;

private:
    void chooseFile();
    void show(const QImage& image, const QByteArray& jpeg);

    QImage m_image;
    QByteArray m_jpeg; // the stored or loaded JPEG bytes while they are what is shown
    QLabel* m_picture = nullptr;
    QLabel* m_flag = nullptr;
};

} // namespace hrm
