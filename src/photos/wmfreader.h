#pragma once

#include <QByteArray>
#include <QImage>

namespace hb::photos {

// A Windows metafile drawn into a bitmap at its own size, through libwmf.
QImage readWmf(const QByteArray& bytes); // throws UnreadablePicture

} // namespace hb::photos
