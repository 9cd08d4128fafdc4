#pragma once

#include <QByteArray>
#include <QImage>

namespace hb::photos {

// The first video frame of an AVI file, through libavformat and libavcodec.
QImage readAviFirstFrame(const QByteArray& bytes); // throws UnreadablePicture

} // namespace hb::photos
