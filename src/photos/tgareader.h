#pragma once

#include <QByteArray>
#include <QImage>

namespace hb::photos {

// Targa pictures: colour-mapped (8 bits), true-colour (15, 16, 24 and 32 bits) and grey
// (8 bits), plain or run-length coded, in any of the four corner orders.
QImage readTga(const QByteArray& bytes); // throws UnreadablePicture

} // namespace hb::photos
