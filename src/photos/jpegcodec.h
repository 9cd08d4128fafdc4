#pragma once

#include <QByteArray>
#include <QImage>

namespace hb::photos {

// JPEG through libjpeg-turbo: the first picture of a JPEG stream, and a picture written as one
// bare baseline JFIF stream at the given quality (1 to 100).
QImage decodeJpeg(const QByteArray& bytes); // throws UnreadablePicture
QByteArray encodeJpeg(const QImage& picture, int quality);

} // namespace hb::photos
