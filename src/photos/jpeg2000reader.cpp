/*
 * Decodes JPEG 2000 data held in memory into a 32-bit QImage through OpenJPEG. readJpeg2000 picks
 * the JP2 or the bare code stream codec from the first bytes. It feeds the library from a
 * MemoryStream through the read, skip and seek callbacks, and Decoder frees the codec, stream and
 * image on every way out, throws included. After decoding it checks every component, then samples
 * the components into grey, grey with alpha, RGB or RGB with alpha pixels, each scaled to 8 bits.
 */
#include "photos/jpeg2000reader.h"

#include "photos/picturedecoding.h"

#include <algorithm>
#include <cstring>
#include <openjpeg.h>

namespace hb::photos {
namespace {

// The cursor that the stream callbacks share: pos is the offset of the next byte to read and stays
// within 0 and bytes->size(). The bytes are not owned, so they must outlive the stream.
struct MemoryStream {
    const QByteArray* bytes;
    OPJ_OFF_T pos = 0;
};

OPJ_SIZE_T readStream(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    const OPJ_OFF_T left = s->bytes->size() - s->pos;
    // OpenJPEG takes (OPJ_SIZE_T)-1 as the end of the stream, so an exhausted buffer reports that
    // and not 0.
    if (left <= 0)
        return OPJ_SIZE_T(-1);
    // A read near the end is cut short: asking for 100 bytes with 30 left copies and returns 30.
    const OPJ_SIZE_T n = std::min<OPJ_SIZE_T>(count, OPJ_SIZE_T(left));
    std::memcpy(buffer, s->bytes->constData() + s->pos, n);
    s->pos += OPJ_OFF_T(n);
    return n;
}

OPJ_OFF_T skipStream(OPJ_OFF_T count, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    // Clamping keeps pos inside the buffer, and the distance actually moved is returned: skipping
    // 50 from pos 90 of 100 bytes moves and returns 10.
    const OPJ_OFF_T to = std::clamp<OPJ_OFF_T>(s->pos + count, 0, s->bytes->size());
    const OPJ_OFF_T moved = to - s->pos;
    s->pos = to;
    return moved;
}

OPJ_BOOL seekStream(OPJ_OFF_T to, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    // Seeking exactly to the end is allowed; a target before the start or past the end fails and
    // leaves pos where it was.
    if (to < 0 || to > s->bytes->size())
        return OPJ_FALSE;
    s->pos = to;
    return OPJ_TRUE;
}

// Swallows OpenJPEG's messages; a failure reaches readJpeg2000 only through the return values it
// checks.
void quiet(const char*, void*) {}

// Owns what OpenJPEG hands out, whatever way the reader leaves.
struct Decoder {
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    ~Decoder() {
        if (image)
            opj_image_destroy(image);
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
    }
};

// Maps pixel (x, y) of the whole picture onto the component's grid, where one sample covers dx by
// dy pixels, clamping to the last column and row. A signed value is shifted up by half its range,
// then scaled to 8 bits: a 12-bit 4095 shifts right by 4 to 255, and a 4-bit 15 shifts left by 4
// to 240.
int sample(const opj_image_comp_t& c, int x, int y) {
    const int cx = std::min<int>(x / int(c.dx), int(c.w) - 1);
    const int cy = std::min<int>(y / int(c.dy), int(c.h) - 1);
    int v = c.data[qsizetype(cy) * c.w + cx];
    if (c.sgnd)
        v += 1 << (c.prec - 1);
    if (c.prec > 8)
        v >>= c.prec - 8;
    else if (c.prec < 8)
        v <<= 8 - c.prec;
    return std::clamp(v, 0, 255);
}

} // namespace

bool isJp2File(const QByteArray& bytes) {
    return bytes.startsWith(QByteArray("\x00\x00\x00\x0CjP  \r\n\x87\n", 12));
}

bool isJpeg2000CodeStream(const QByteArray& bytes) {
    return bytes.startsWith(QByteArray("\xFF\x4F\xFF\x51", 4));
}

QImage readJpeg2000(const QByteArray& bytes) {
    Decoder d;
    MemoryStream source{&bytes};
    d.codec = opj_create_decompress(isJp2File(bytes) ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_set_error_handler(d.codec, quiet, nullptr);
    opj_set_warning_handler(d.codec, quiet, nullptr);
    opj_set_info_handler(d.codec, quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(d.codec, &parameters))
        throw UnreadablePicture("the JPEG 2000 decoder cannot start");
    d.stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    opj_stream_set_user_data(d.stream, &source, nullptr);
    opj_stream_set_user_data_length(d.stream, OPJ_UINT64(bytes.size()));
    opj_stream_set_read_function(d.stream, readStream);
    opj_stream_set_skip_function(d.stream, skipStream);
    opj_stream_set_seek_function(d.stream, seekStream);
    // Only the header is read here, so the size check below runs before opj_decode allocates the
    // component buffers.
    if (!opj_read_header(d.stream, d.codec, &d.image) || !d.image)
        throw UnreadablePicture("the JPEG 2000 data are damaged");
    // The area is measured as 64-bit differences, so a huge area cannot overflow on the way in,
    // and an inverted one comes out negative and is refused as having no size.
    checkPictureSize(qint64(d.image->x1) - d.image->x0, qint64(d.image->y1) - d.image->y0);
    if (!opj_decode(d.codec, d.stream, d.image) || !opj_end_decompress(d.codec, d.stream))
        throw UnreadablePicture("the JPEG 2000 data are damaged");

    const opj_image_t& img = *d.image;
    if (img.numcomps < 1 || !img.comps)
        throw UnreadablePicture("the JPEG 2000 picture has no colours");
    // Each component is checked because sample divides by dx and dy and indexes data by w and h.
    for (OPJ_UINT32 i = 0; i < img.numcomps; ++i) {
        const opj_image_comp_t& c = img.comps[i];
        if (!c.data || c.w == 0 || c.h == 0 || c.dx == 0 || c.dy == 0 || c.prec < 1 || c.prec > 31)
            throw UnreadablePicture("the JPEG 2000 picture is damaged");
    }
    // The picture size comes from the first component times its subsampling; every other component
    // is reached through sample's clamping, so it is never read past its own w and h.
    const int width = int(img.comps[0].w * img.comps[0].dx);
    const int height = int(img.comps[0].h * img.comps[0].dy);
    // One component is grey, two are grey and alpha, three are RGB, and four or more are RGB with
    // the fourth as alpha; any further components are not read.
    const bool colour = img.numcomps >= 3;
    const bool alpha = img.numcomps == 2 || img.numcomps >= 4;
    QImage image =
        allocatePicture(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = sample(img.comps[0], x, y);
            const int g = colour ? sample(img.comps[1], x, y) : r;
            const int b = colour ? sample(img.comps[2], x, y) : r;
            const int a = alpha ? sample(img.comps[colour ? 3 : 1], x, y) : 255;
            out[x] = qRgba(r, g, b, a);
        }
    }
    // Pixels were written unpremultiplied, then converted, since pictures with alpha are delivered
    // premultiplied.
    if (alpha)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace hb::photos
