#pragma once

#include <QByteArray>
#include <QImage>

namespace hb::photos {

// PCX pictures (1, 2, 4 and 8 bits a pixel in one plane, 1 bit in up to four planes, 8 bits in
// three or four planes), and the first page of a multi-page PCX (DCX) file.
QImage readPcx(const QByteArray& bytes); // throws UnreadablePicture
QImage readDcx(const QByteArray& bytes); // throws UnreadablePicture

} // namespace hb::photos
