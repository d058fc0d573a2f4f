#include "gui/archive/PhotoBox.h"

#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"

#include <QBuffer>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString photoText = u"照片"_s;
const QString noPhotoText = u"暂无照片"_s;
// Photographs converted from a bitmap keep most of their detail at a modest size.
constexpr int jpegQuality = 90;
// A file photograph larger than this is scaled down: a personnel file needs no more, and every
// employee row carries its picture.
const QSize largest(600, 800);

} // namespace

PhotoBox::PhotoBox(QWidget* parent) : QGroupBox(photoText, parent)
{
    auto* layout = new QVBoxLayout(this);
    m_picture = new QLabel(this);
    m_picture->setObjectName(u"imgPhoto"_s);
    m_picture->setFixedSize(130, 170);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_picture);
    m_flag = new QLabel(noPhotoText, this);
    m_flag->setObjectName(u"lblImgFlag"_s);
    m_flag->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_flag);

    auto* buttons = new QHBoxLayout;
    const auto small = [&](const QString& name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        buttons->addWidget(b);
        return b;
    };
    connect(small(u"btnAddImg"_s, u"+"_s, u"加载照片"_s), &QToolButton::clicked, this,
            &PhotoBox::chooseFile);
    connect(small(u"btnDelImg"_s, u"-"_s, u"删除照片"_s), &QToolButton::clicked, this,
            &PhotoBox::clear);
    small(u"btnScan"_s, u"◎"_s, u"从摄像头获得照片"_s); // no camera support
    layout->addLayout(buttons);
}

void PhotoBox::chooseFile()
{
    const QString file = FileDialog::getOpenFileName(
        this, u"选择照片"_s, {},
        u"All (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|JPEG Image File (*.jpg)|*.jpg|"
        "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp"_s);
    if (!file.isEmpty())
        loadFile(file);
}

bool PhotoBox::loadFile(const QString& fileName)
{
    QFile file(fileName);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes)) {
        MessageBox::error(this, u"无法读取照片文件“%1”：它不是 JPEG 或 BMP 图片。"_s.arg(fileName));
        return false;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // A JPEG file of a sensible size is stored as it is; any other picture is converted when
    // saved.
    const bool jpeg = QImageReader::imageFormat(&buffer) == "jpeg";
    if (image.width() > largest.width() || image.height() > largest.height())
        show(image.scaled(largest, Qt::KeepAspectRatio, Qt::SmoothTransformation), {});
    else
        show(image, jpeg ? bytes : QByteArray());
    return true;
}

void PhotoBox::setStored(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        clear();
        return;
    }
    show(QImage::fromData(bytes), bytes);
}

void PhotoBox::show(const QImage& image, const QByteArray& jpeg)
{
    m_image = image;
    m_jpeg = jpeg;
    m_flag->setText(photoText);
    if (image.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(QPixmap::fromImage(
            image.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void PhotoBox::clear()
{
    m_image = QImage();
    m_jpeg.clear();
    m_flag->setText(noPhotoText);
    m_picture->clear();
}

bool PhotoBox::hasPhoto() const
{
    return m_flag->text() == photoText;
}

bool PhotoBox::jpegBytes(QByteArray* bytes, QString* error) const
{
    bytes->clear();
    if (!hasPhoto())
        return true;
    if (!m_jpeg.isEmpty()) {
        *bytes = m_jpeg;
        return true;
    }
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!m_image.save(&buffer, "JPG", jpegQuality)) {
        *error = u"照片无法转换为 JPEG 格式，数据未保存。"_s;
        return false;
    }
    return true;
}

} // namespace hrm
