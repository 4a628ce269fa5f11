// What storing a phone's photo as the child's picture takes: time and peak
// memory of a process that reads one file as the photo frame does.
//   pennywren_photo_memory make DIR    writes DIR/phone.jpg and DIR/phone.png (8000×6000)
//   pennywren_photo_memory store FILE  stores it; prints the stored size, time and memory
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <string>

#include "family/ui/child_photo.h"
#include "peak_memory.h"

using namespace pennywren;
using bench::peakMiB;

namespace {

// A picture with the noise and detail of a photo, which compresses as one does.
QImage phonePhoto() {
    QImage photo(8000, 6000, QImage::Format_RGB32);
    unsigned noise = 12345;
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            noise = noise * 1103515245 + 12345;
            const int grain = int(noise >> 28);
            line[x] = qRgb((x / 40 + grain) % 256, (y / 30 + grain) % 256, (x + y) / 60 % 256);
        }
    }
    return photo;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString mode = argc == 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QStringLiteral("make")) {
        const QImage photo = phonePhoto();
        const QString dir = QString::fromLocal8Bit(argv[2]);
        return photo.save(dir + "/phone.jpg", "jpeg", 92) && photo.save(dir + "/phone.png", "png")
                   ? 0
                   : 1;
    }
    if (mode != QStringLiteral("store")) {
        std::fprintf(stderr, "usage: pennywren_photo_memory make DIR | store FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const long before = peakMiB();
    QElapsedTimer timer;
    timer.start();
    const auto stored = photoToStore(file);
    const qint64 ms = timer.elapsed();
    if (!stored) {
        std::fprintf(stderr, "%s\n", stored.status().message().c_str());
        return 1;
    }
    const QSize size = QImage::fromData(*stored).size();
    std::printf(
        "%s: %lld MB file, stored %dx%d in %lld KB, %lld ms, peak %ld MiB (%ld MiB before)\n",
        argv[2], file.size() / 1000000, size.width(), size.height(),
        (long long)stored->size() / 1024, ms, peakMiB(), before);
    return 0;
}
