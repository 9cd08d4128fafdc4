#pragma once

#include <QByteArray>
#include <QImage>

namespace hb::photos {

// An enhanced Windows metafile drawn into a bitmap the size of its bounds, from its records:
// pens, brushes, lines, rectangles, ellipses, polygons and polylines with the window and
// viewport mapping. Records of other kinds are passed over.
QImage readEmf(const QByteArray& bytes); // throws UnreadablePicture

} // namespace hb::photos
