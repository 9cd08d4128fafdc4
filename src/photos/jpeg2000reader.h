#pragma once

#include <QByteArray>
#include <QImage>

namespace hb::photos {

// JPEG 2000 through OpenJPEG: a JP2 file or a bare code stream, told apart by the first bytes.
QImage readJpeg2000(const QByteArray& bytes); // throws UnreadablePicture

// The bytes begin as a JP2 file or as a JPEG 2000 code stream does.
bool isJp2File(const QByteArray& bytes);
bool isJpeg2000CodeStream(const QByteArray& bytes);

} // namespace hb::photos
