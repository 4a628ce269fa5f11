#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QSize>

#include "platform/status.h"

class QIODevice;

namespace pennywren {

// The file types the photo chooser offers.
QString photoFileFilter();

// The bytes to store for a chosen picture: the file unchanged when it is
// small, else a JPEG of at most 1600 pixels on its long side, turned upright
// by its orientation tag. A JPEG or PNG is decoded straight to that size, so
// a 48-megapixel photo needs tens of MB, not hundreds. Refused, saying why,
// when it is no picture Qt can read, or too large for a format that can only
// be decoded whole.
Result<QByteArray> photoToStore(QIODevice& file);

// The stored photo, upright and scaled into the frame with its proportions
// kept; a null pixmap when the bytes are no picture.
QPixmap photoForFrame(const QByteArray& stored, const QSize& frame);

}  // namespace pennywren
