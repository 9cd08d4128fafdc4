#pragma once

#include <QByteArray>
#include <QImage>

namespace hb::photos {

// The first picture of `bytes` read by Qt's image reader for `format` ("tiff", "gif", "bmp",
// "ico", "cur", "ppm", "wbmp"), its size checked before its pixels are decoded.
QImage readWithQt(const QByteArray& bytes, const char* format); // throws UnreadablePicture

} // namespace hb::photos
