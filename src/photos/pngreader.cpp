#include "photos/pngreader.h"

#include "photos/picturedecoding.h"

#include <png.h>

namespace hb::photos {

QImage readPng(const QByteArray& bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), size_t(bytes.size())))
        throw UnreadablePicture("the PNG data are damaged");
    // png_image owns memory until it is finished or freed; free it on every way out.
    struct Release {
        png_image* p;
        ~Release() { png_image_free(p); }
    } release{&png};
    checkPictureSize(png.width, png.height);
    png.format = PNG_FORMAT_BGRA;
    QImage image = allocatePicture(png.width, png.height, QImage::Format_ARGB32);
    if (!png_image_finish_read(&png, nullptr, image.bits(), image.bytesPerLine(), nullptr))
        throw UnreadablePicture("the PNG data are damaged");
    return image;
}

} // namespace hb::photos
