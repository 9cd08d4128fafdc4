#include "photos/jpegcodec.h"

#include "photos/picturedecoding.h"

#include <QPainter>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <mutex>
#include <new>
#include <thread>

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

// Warnings are passed over (many cameras' files carry a few stray bytes), except the end of
// the data before the end of the picture: libjpeg would fill the rest with grey.
void onMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        onError(info);
}

// Told of the decoder's progress: the picture is allocated, and how many rows are decoded.
struct DecodeProgress {
    void (*started)(void* context) = nullptr;
    void (*rowsDone)(void* context, int rows) = nullptr;
    void* context = nullptr;
};

// Decodes without C++ objects in the frame that setjmp returns to; false on any error.
bool decodeInto(const QByteArray& bytes, QImage& out, const char** failure,
                const DecodeProgress& progress = {}) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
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
    if (progress.started)
        progress.started(progress.context);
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
        if (progress.rowsDone &&
            (info.output_scanline % 16 == 0 || info.output_scanline == info.output_height))
            progress.rowsDone(progress.context, int(info.output_scanline));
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

// Waits until row `y` of the picture may be read; false when it never will be.
using RowGate = bool (*)(void* context, int y);

bool encodeInto(const QImage& picture, int quality, EncodeBuffer& buffer, RowGate gate = nullptr,
                void* gateContext = nullptr) {
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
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
        if (gate && !gate(gateContext, int(info.next_scanline))) {
            jpeg_destroy_compress(&info);
            return false;
        }
        auto row = const_cast<JSAMPROW>(picture.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// A decode on a second thread that the encoder follows row by row.
struct Transcode {
    std::mutex mutex;
    std::condition_variable changed;
    int rows = 0;
    bool started = false;
    bool finished = false;

    static void onStarted(void* context) {
        auto* t = static_cast<Transcode*>(context);
        const std::lock_guard lock(t->mutex);
        t->started = true;
        t->changed.notify_all();
    }
    static void onRows(void* context, int rows) {
        auto* t = static_cast<Transcode*>(context);
        const std::lock_guard lock(t->mutex);
        t->rows = rows;
        t->changed.notify_all();
    }
    void finish() {
        const std::lock_guard lock(mutex);
        finished = true;
        changed.notify_all();
    }
    // True once the picture exists, false when the decode ended without one.
    bool waitForStart() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return started || finished; });
        return started;
    }
    static bool rowReady(void* context, int y) {
        auto* t = static_cast<Transcode*>(context);
        std::unique_lock lock(t->mutex);
        t->changed.wait(lock, [&] { return t->rows > y || t->finished; });
        return t->rows > y;
    }
};

} // namespace

DecodedJpeg decodeJpegAndEncode(const QByteArray& bytes, int quality) {
    Transcode transcode;
    QImage image;
    const char* failure = nullptr;
    bool decoded = false;
    std::thread decoder([&] {
        decoded = decodeInto(bytes, image, &failure,
                             {Transcode::onStarted, Transcode::onRows, &transcode});
        transcode.finish();
    });
    EncodeBuffer buffer;
    bool encoded = false;
    if (transcode.waitForStart()) {
        // The encoder reads rows the decoder has finished, never one it is writing.
        const QImage rows(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                          QImage::Format_RGB32);
        encoded = encodeInto(rows, quality, buffer, Transcode::rowReady, &transcode);
    }
    decoder.join();
    if (!decoded)
        throw UnreadablePicture(failure ? failure : "the JPEG data are damaged");
    if (!encoded)
        throw std::bad_alloc();
    return {image, QByteArray(reinterpret_cast<const char*>(buffer.data), qsizetype(buffer.size))};
}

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
