#include "photos/jpegcodec.h"

#include "photos/picturedecoding.h"

#include <QPainter>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <new>

namespace hb::photos {
namespace {

// libjpeg reports errors through longjmp; nothing with a destructor may live between the
// setjmp and the library calls, so the buffers are owned outside.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void ignoreMessage(j_common_ptr, int) {}

// Decodes without C++ objects in the frame that setjmp returns to; false on any error.
bool decodeInto(const QByteArray& bytes, QImage& out, const char** failure) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = ignoreMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        *failure = "the JPEG data are damaged";
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    try {
        checkPictureSize(info.image_width, info.image_height);
    } catch (const UnreadablePicture&) {
        jpeg_destroy_decompress(&info);
        *failure = "the picture is too large";
        return false;
    }
    // Four-component JPEGs (CMYK) are left to libjpeg's own colour handling: it gives CMYK
    // bytes, which we turn into RGB below; everything else is decoded straight into BGRA.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    out = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (out.isNull()) {
        jpeg_destroy_decompress(&info);
        *failure = "not enough memory for the picture";
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) {
            // Adobe writes inverted CMYK; each pixel is C, M, Y, K in place, rewritten as BGRA.
            for (unsigned x = 0; x < info.output_width; ++x) {
                unsigned char* p = row + 4 * x;
                const unsigned c = p[0], m = p[1], y = p[2], k = p[3];
                p[0] = static_cast<unsigned char>(y * k / 255);
                p[1] = static_cast<unsigned char>(m * k / 255);
                p[2] = static_cast<unsigned char>(c * k / 255);
                p[3] = 255;
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

struct EncodeBuffer {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    ~EncodeBuffer() { std::free(data); }
};

bool encodeInto(const QImage& picture, int quality, EncodeBuffer& buffer) {
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = ignoreMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer.data, &buffer.size);
    info.image_width = JDIMENSION(picture.width());
    info.image_height = JDIMENSION(picture.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto row = const_cast<JSAMPROW>(picture.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

QImage decodeJpeg(const QByteArray& bytes) {
    QImage image;
    const char* failure = nullptr;
    if (!decodeInto(bytes, image, &failure))
        throw UnreadablePicture(failure);
    return image;
}

QByteArray encodeJpeg(const QImage& picture, int quality) {
    if (picture.isNull())
        return {};
    // A picture with transparency is laid on white, as JPEG keeps no alpha.
    QImage opaque;
    if (picture.format() == QImage::Format_RGB32) {
        opaque = picture;
    } else if (picture.hasAlphaChannel()) {
        opaque = QImage(picture.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter(&opaque).drawImage(0, 0, picture);
    } else {
        opaque = picture.convertToFormat(QImage::Format_RGB32);
    }
    EncodeBuffer buffer;
    if (!encodeInto(opaque, quality, buffer))
        throw std::bad_alloc();
    return QByteArray(reinterpret_cast<const char*>(buffer.data), qsizetype(buffer.size));
}

} // namespace hb::photos
