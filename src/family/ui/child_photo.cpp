#include "family/ui/child_photo.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace pennywren {

namespace {

constexpr qint64 kLargestStoredBytes = 2 * 1024 * 1024;
constexpr int kLargestStoredSide = 2000;
constexpr QSize kScaledBox(1600, 1600);
constexpr int kJpegQuality = 88;
// A format that cannot decode to a smaller size is decoded whole, and may take
// this much for it: enough for 8000×6000 at 4 bytes a pixel (183 MiB).
constexpr int kWholeDecodeMegabytes = 256;

enum class Fit { ShrinkOnly, ShrinkOrEnlarge };

// Reads the picture upright, as a phone's orientation tag says, decoded
// straight to its size fitted into the box: a JPEG or PNG never holds more
// pixels than that in memory.
QImage readFitted(QImageReader& reader, const QSize& box, Fit fit) {
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kWholeDecodeMegabytes);
    const QSize inFile = reader.size();
    if (inFile.isEmpty()) return reader.read();
    // The scaled size applies to the pixels as the file holds them, before
    // the orientation tag turns them.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = turned ? inFile.transposed() : inFile;
    QSize fitted = upright.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (fit == Fit::ShrinkOnly) fitted = fitted.boundedTo(upright);
    if (fitted != upright) reader.setScaledSize(turned ? fitted.transposed() : fitted);
    return reader.read();
}

Status unreadable(const QImageReader& reader, const QSize& inFile) {
    const qint64 wholeBytes = qint64(inFile.width()) * inFile.height() * 4;
    if (inFile.isValid() && !reader.supportsOption(QImageIOHandler::ScaledSize) &&
        wholeBytes > qint64(kWholeDecodeMegabytes) * 1024 * 1024) {
        return Status::refused(QStringLiteral("有 %1×%2 像素, 这种格式的图片太大, 无法读取, "
                                              "照片没有改变。\n请把它存成 JPEG 或 PNG 再选择。")
                                   .arg(inFile.width())
                                   .arg(inFile.height())
                                   .toStdString());
    }
    return Status::refused(
        "不是可以显示的图片文件, 照片没有改变。\n请选择 PNG、JPEG、GIF、BMP 或 WebP 图片。");
}

Result<QByteArray> asJpeg(const QImage& image) {
    // A JPEG has no transparency: transparent parts become white, not black.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(opaque)) {
        return Status::error("照片无法存成 JPEG: " + writer.errorString().toStdString());
    }
    return jpeg;
}

}  // namespace

QString photoFileFilter() {
    return QStringLiteral(
        "图片 (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.PNG *.JPG *.JPEG *.GIF *.BMP *.WEBP);;"
        "所有文件 (*)");
}

Result<QByteArray> photoToStore(QIODevice& file) {
    QImageReader reader(&file);
    const QSize inFile = reader.size();
    const QImage image = readFitted(reader, kScaledBox, Fit::ShrinkOnly);
    if (image.isNull()) return unreadable(reader, inFile);
    const bool small = file.size() <= kLargestStoredBytes && inFile.isValid() &&
                       inFile.width() <= kLargestStoredSide &&
                       inFile.height() <= kLargestStoredSide;
    if (small && file.seek(0)) return file.readAll();
    return asJpeg(image);
}

QPixmap photoForFrame(const QByteArray& stored, const QSize& frame) {
    QBuffer buffer;
    buffer.setData(stored);
    QImageReader reader(&buffer);
    const QImage image = readFitted(reader, frame, Fit::ShrinkOrEnlarge);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

}  // namespace pennywren
