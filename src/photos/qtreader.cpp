#include "photos/qtreader.h"

#include "photos/picturedecoding.h"

#include <QBuffer>
#include <QImageReader>

namespace hb::photos {

QImage readWithQt(const QByteArray& bytes, const char* format) {
    // Qt refuses by default what needs more than 256 MB; our own bound is the one that holds.
    QImageReader::setAllocationLimit(int(MaxPicturePixels * 4 / (1024 * 1024)) + 64);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        throw UnreadablePicture("the data are not of this kind");
    const QSize size = reader.size();
    if (size.isValid())
        checkPictureSize(size.width(), size.height());
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw UnreadablePicture("the data are damaged");
    checkPictureSize(image.width(), image.height());
    return image;
}

} // namespace hb::photos
