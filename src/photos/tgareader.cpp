/*
 * Decodes Targa pictures. It reads the 18-byte header, rejects unsupported types and depths, and
 * reads any colour map with the same PixelReader used for true-colour pixels. It checks that
 * enough data remains before it allocates the picture. It then fills scan lines from plain or
 * run-length coded pixels and honours the two origin bits. Pictures with an alpha count come out
 * premultiplied.
 */
#include "photos/tgareader.h"

#include "photos/bytereader.h"

#include <QVector>

namespace hb::photos {
namespace {

// Splits 5-5-5 bits and ignores the top bit. Each 5-bit level widens to 8 bits by repeating its
// high bits, so 31 gives 248|7 = 255 and 16 gives 128|4 = 132.
QRgb colour16(std::uint16_t v) {
    const auto scale = [](int five) { return (five << 3) | (five >> 2); };
    return qRgb(scale((v >> 10) & 31), scale((v >> 5) & 31), scale(v & 31));
}

// One pixel of `depth` bits from the input as a colour; colour-mapped and grey pixels are
// indexes into `palette` or grey levels.
class PixelReader {
public:
    // Holds references to the reader and the palette, so both must outlive it. Type 1 is
    // colour-mapped, type 3 is grey, and every other type is read as true colour.
    PixelReader(ByteReader& in, int type, int depth, bool alpha, const QVector<QRgb>& palette)
        : m_in(in), m_type(type), m_depth(depth), m_alpha(alpha), m_palette(palette) {}

    QRgb read() {
        switch (m_type) {
        case 1: {
            // An index past the palette gives black instead of reading outside it.
            const int index = m_depth == 8 ? m_in.u8() : m_in.u16();
            return index < m_palette.size() ? m_palette[index] : qRgb(0, 0, 0);
        }
        case 3: {
            const int grey = m_in.u8();
            // With 16 bits and alpha, the second byte is the pixel's alpha level.
            return m_depth == 16 ? qRgba(grey, grey, grey, m_alpha ? m_in.u8() : 255)
                                 : qRgb(grey, grey, grey);
        }
        default:
            // Both 15- and 16-bit pixels take two bytes through colour16, so the top bit never
            // becomes alpha.
            if (m_depth <= 16)
                return colour16(m_in.u16());
            // The bytes are blue, green, red and, at 32 bits, alpha.
            const std::uint8_t* p = m_in.take(m_depth / 8);
            return qRgba(p[2], p[1], p[0], m_depth == 32 && m_alpha ? p[3] : 255);
        }
    }

private:
    ByteReader& m_in;
    int m_type;
    int m_depth;
    bool m_alpha;
    const QVector<QRgb>& m_palette;
};

} // namespace

QImage readTga(const QByteArray& bytes) {
    ByteReader in(bytes);
    // The fixed header is 18 bytes, so shorter data is refused before any field is read.
    if (bytes.size() < 18)
        throw UnreadablePicture("the data are not a Targa picture");
    const int idLength = in.u8();
    const int mapType = in.u8();
    const int imageType = in.u8();
    const int mapFirst = in.u16();
    const int mapLength = in.u16();
    const int mapDepth = in.u8();
    in.skip(4); // origin
    const int width = in.u16();
    const int height = in.u16();
    const int depth = in.u8();
    const int descriptor = in.u8();

    // Types 9 to 11 are the run-length forms of 1 to 3; for example 10 gives true colour, type 2.
    const bool rle = imageType >= 9;
    const int type = rle ? imageType - 8 : imageType;
    const bool validDepth =
        (type == 1 && (depth == 8 || depth == 16) && mapType == 1) ||
        (type == 2 && (depth == 15 || depth == 16 || depth == 24 || depth == 32)) ||
        (type == 3 && (depth == 8 || depth == 16));
    // Descriptor bits 6 and 7 must be clear; any other origin is not accepted.
    if (mapType > 1 || type < 1 || type > 3 || (imageType > 3 && imageType < 9) || imageType > 11 ||
        !validDepth || (descriptor & 0xC0))
        throw UnreadablePicture("the data are not a Targa picture");
    if (mapType == 1 && mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32)
        throw UnreadablePicture("the Targa colour map is damaged");
    checkPictureSize(width, height);
    in.skip(idLength);

    QVector<QRgb> palette;
    if (mapType == 1) {
        // The palette is sized mapFirst + mapLength, and entries below mapFirst stay black. For
        // example, first 2 and length 3 make five entries with 2 to 4 filled. Alpha is on for
        // entries, so 32-bit entries keep theirs.
        palette.resize(mapFirst + mapLength, qRgb(0, 0, 0));
        PixelReader entry(in, 2, mapDepth, true, palette);
        for (int i = 0; i < mapLength; ++i)
            palette[mapFirst + i] = entry.read();
    }
    // The low four descriptor bits count alpha bits; any nonzero count gives an alpha picture.
    const bool alpha = (descriptor & 0x0F) != 0;
    // An uncompressed picture must be all there before anything is allocated for it.
    // The pixels must be there before anything is allocated for them: all of them when plain,
    // and at least one packet of two bytes for every 128 when run-length coded.
    const qint64 count = qint64(width) * height;
    // For example, 640x480 is 307200 pixels, which needs at least 4800 bytes when coded. Plain
    // 15-bit pixels take (15 + 7) / 8 = 2 bytes each.
    if (rle ? in.left() * 64 < count : in.left() < count * ((depth + 7) / 8))
        ByteReader::truncated();

    QImage image =
        allocatePicture(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Bit 4 mirrors each row and bit 5 puts row 0 at the top; by default the first row read fills
    // scan line height - 1.
    const bool rightToLeft = descriptor & 0x10;
    const bool topDown = descriptor & 0x20;
    PixelReader pixels(in, type, depth, alpha, palette);
    int run = 0;         // pixels left in the current packet
    bool repeat = false; // the packet repeats one colour
    QRgb colour = 0;
    for (int row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(topDown ? row : height - 1 - row));
        for (int i = 0; i < width; ++i) {
            // `run` outlives the row loop, so a packet may continue onto the next row.
            if (rle && run == 0) {
                const int packet = in.u8();
                run = (packet & 0x7F) + 1;
                repeat = packet & 0x80;
                // A repeat packet reads one pixel for its whole run; a raw packet reads a new
                // pixel for each position on the next step.
                if (repeat)
                    colour = pixels.read();
            }
            if (!rle || !repeat)
                colour = pixels.read();
            --run;
            out[rightToLeft ? width - 1 - i : i] = colour;
        }
    }
    // Pixels were written straight, not premultiplied, so the conversion comes only after every
    // pixel is in place.
    if (alpha)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace hb::photos
