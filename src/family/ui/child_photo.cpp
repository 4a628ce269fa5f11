#include "family/ui/child_photo.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace pennywren {

namespace {

constexpr qint64 kLargestStoredBytes = 2 * 1024 * 1024;
constexpr int kLargestStoredSide = 2000;
constexpr int kScaledSide = 1600;
constexpr int kJpegQuality = 88;

// Reads the picture upright, as a phone's orientation tag says.
QImage uprightImage(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

}  // namespace

QString photoFileFilter() {
    return QStringLiteral(
        "图片 (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.PNG *.JPG *.JPEG *.GIF *.BMP *.WEBP);;"
        "所有文件 (*)");
}

std::optional<QByteArray> photoToStore(const QByteArray& file) {
    const QImage image = uprightImage(file);
    if (image.isNull()) return std::nullopt;
    if (file.size() <= kLargestStoredBytes && image.width() <= kLargestStoredSide &&
        image.height() <= kLargestStoredSide) {
        return file;
    }
    const QImage scaled =
        image.width() > kScaledSide || image.height() > kScaledSide
            ? image.scaled(kScaledSide, kScaledSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : image;
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(kJpegQuality);
    // A JPEG has no transparency: transparent parts become white, not black.
    QImage opaque(scaled.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, scaled);
    }
    if (!writer.write(opaque)) return std::nullopt;
    return jpeg;
}

QPixmap photoForFrame(const QByteArray& stored, const QSize& frame) {
    const QImage image = uprightImage(stored);
    if (image.isNull()) return {};
    return QPixmap::fromImage(image.scaled(frame, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace pennywren
