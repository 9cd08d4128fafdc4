/*
 * Guards that every reader shares: a size check, and an allocation that turns a null QImage into
 * UnreadablePicture.
 */
#include "photos/picturedecoding.h"

namespace hb::photos {

void checkPictureSize(qint64 width, qint64 height) {
    if (width <= 0 || height <= 0)
        throw UnreadablePicture("the picture has no size");
    // The product is computed only when both sides are within MaxPictureSide, so it cannot
    // overflow.
    if (width > MaxPictureSide || height > MaxPictureSide || width * height > MaxPicturePixels)
        throw UnreadablePicture("the picture is too large");
}

QImage allocatePicture(qint64 width, qint64 height, QImage::Format format) {
    checkPictureSize(width, height);
    QImage image(int(width), int(height), format);
    if (image.isNull())
        throw UnreadablePicture("not enough memory for the picture");
    return image;
}

} // namespace hb::photos
