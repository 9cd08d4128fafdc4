#pragma once

#include <QByteArray>
#include <QImage>

namespace hb::photos {

// Fax pictures: a TIFF file (with any of its fax encodings) or raw Group 3 fax data without
// a header, 1728 dots a line, decoded through libtiff.
QImage readFax(const QByteArray& bytes); // throws UnreadablePicture

} // namespace hb::photos
