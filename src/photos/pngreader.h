#pragma once

#include <QByteArray>
#include <QImage>

namespace hb::photos {

// The picture of a PNG stream through libpng, with its transparency.
QImage readPng(const QByteArray& bytes); // throws UnreadablePicture

} // namespace hb::photos
