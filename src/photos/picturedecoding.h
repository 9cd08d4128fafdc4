#pragma once

#include <QByteArray>
#include <QImage>
#include <stdexcept>

namespace hb::photos {

// A picture is refused before its pixels are decoded when it is wider or taller than this, or
// holds more pixels than MaxPicturePixels: a hostile header cannot make us allocate gigabytes.
// 64 megapixels (256 MB at four bytes a pixel) leave room for any camera photograph.
inline constexpr qint64 MaxPictureSide = 32768;
inline constexpr qint64 MaxPicturePixels = qint64(64) * 1024 * 1024;

// Bytes that are not a readable picture of the expected kind; `what()` says why in a few words
// (for tests), the user is told by the caller with the file's name.
class UnreadablePicture : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UnreadablePicture when a picture of this size may not be decoded.
void checkPictureSize(qint64 width, qint64 height);

// A blank picture of the given size in the format every reader delivers (32-bit, alpha
// premultiplied where there is any), or UnreadablePicture when it is too large or memory is
// short.
QImage allocatePicture(qint64 width, qint64 height, QImage::Format format = QImage::Format_RGB32);

} // namespace hb::photos
