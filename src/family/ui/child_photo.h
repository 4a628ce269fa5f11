#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QSize>
#include <optional>

namespace pennywren {

// The file types the photo chooser offers.
QString photoFileFilter();

// The bytes to store for a chosen picture file: unchanged when it is small,
// a JPEG scaled down to 1600 pixels on its long side (turned upright by its
// orientation tag) when it is larger than 2 MB or 2000 pixels on a side.
// Nothing when the bytes are no picture Qt can read.
std::optional<QByteArray> photoToStore(const QByteArray& file);

// The stored photo, upright and scaled into the frame with its proportions
// kept; a null pixmap when the bytes are no picture.
QPixmap photoForFrame(const QByteArray& stored, const QSize& frame);

}  // namespace pennywren
