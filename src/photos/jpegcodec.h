#pragma once

#include <QByteArray>
#include <QImage>

namespace hb::photos {

// JPEG through libjpeg-turbo: the first picture of a JPEG stream, and a picture written as one
// bare baseline JFIF stream at the given quality (1 to 100).
QImage decodeJpeg(const QByteArray& bytes); // throws UnreadablePicture
QByteArray encodeJpeg(const QImage& picture, int quality);

// The first picture of a JPEG stream and the same picture encoded again at `quality`, the
// encoder following the decoder row by row on a second core (as a pipe of the two would).
struct DecodedJpeg {
    QImage picture;
    QByteArray encoded;
};
DecodedJpeg decodeJpegAndEncode(const QByteArray& bytes, int quality); // throws UnreadablePicture

} // namespace hb::photos
