/*
 * Reads PCX pictures and the first page of DCX files. readPcx checks the 128-byte header, then a
 * LineDecoder unpacks the run-length data one line of all planes at a time. Each line becomes
 * pixels either through a palette (the trailing 256-colour one, black and white, or the header's
 * 16 colours) or directly for 8-bit data in three or four planes. readDcx finds the first page in
 * the offset table and passes just those bytes to readPcx.
 */
#include "photos/pcxreader.h"

#include "photos/bytereader.h"

#include <QVector>
#include <algorithm>
#include <array>
#include <cstring>

namespace hb::photos {
namespace {

constexpr int HeaderSize = 128;
// The first 32-bit word of a DCX file, followed by the page offsets.
constexpr std::uint32_t DcxMagic = 987654321;

// The header fields readPcx needs; width and height are already derived from the inclusive bounds
// and size-checked.
struct PcxHeader {
    int bitsPerPixel = 0;
    int planes = 0;
    int bytesPerLine = 0;
    int width = 0;
    int height = 0;
    std::array<QRgb, 16> egaPalette{};
};

// The fields are read in file order, each read moving the reader on, and are only judged once all
// are read.
PcxHeader readHeader(ByteReader& in) {
    if (in.size() < HeaderSize)
        throw UnreadablePicture("the data are not a PCX picture");
    PcxHeader h;
    const int manufacturer = in.u8();
    const int version = in.u8();
    const int encoding = in.u8();
    h.bitsPerPixel = in.u8();
    const int xMin = in.u16(), yMin = in.u16(), xMax = in.u16(), yMax = in.u16();
    in.skip(4); // resolution
    for (QRgb& colour : h.egaPalette) {
        const int r = in.u8(), g = in.u8(), b = in.u8();
        colour = qRgb(r, g, b);
    }
    in.skip(1);
    h.planes = in.u8();
    h.bytesPerLine = in.u16();
    if (manufacturer != 0x0A || version > 5 || encoding > 1)
        throw UnreadablePicture("the data are not a PCX picture");
    if (xMax < xMin || yMax < yMin)
        throw UnreadablePicture("the picture has no size");
    // The bounds are inclusive: xMin 0 and xMax 639 give a width of 640.
    h.width = xMax - xMin + 1;
    h.height = yMax - yMin + 1;
    checkPictureSize(h.width, h.height);
    const bool known = (h.planes == 1 && (h.bitsPerPixel == 1 || h.bitsPerPixel == 2 ||
                                          h.bitsPerPixel == 4 || h.bitsPerPixel == 8)) ||
                       (h.bitsPerPixel == 1 && h.planes >= 2 && h.planes <= 4) ||
                       (h.bitsPerPixel == 8 && (h.planes == 3 || h.planes == 4));
    if (!known)
        throw UnreadablePicture("the PCX colour layout is not supported");
    // A line must hold the picture's width, and a little padding at most.
    const qint64 needed = (qint64(h.width) * h.bitsPerPixel + 7) / 8;
    // For example, 640 pixels at 1 bit need 80 bytes, so a line length of 80 to 96 is accepted.
    if (h.bytesPerLine < needed || h.bytesPerLine > needed + 16)
        throw UnreadablePicture("the PCX line length does not fit the picture");
    // The pixel data always begin at offset 128, wherever the field reads left the reader.
    in.seek(HeaderSize);
    return h;
}

// The run-length coded planes, one scan line at a time; a run may go on into the next line.
class LineDecoder {
public:
    // When encoded is false every byte is a literal, even one with both top bits set.
    LineDecoder(ByteReader& in, bool encoded) : m_in(in), m_encoded(encoded) {}
    void read(std::uint8_t* line, int length) {
        for (int i = 0; i < length;) {
            // A new run starts: in encoded data a byte with both top bits set gives the count in
            // its low six bits and the value in the next byte, and any other byte is a run of one.
            // A count of 0 makes an empty run, and the next pass reads another byte.
            if (m_run == 0) {
                const std::uint8_t b = m_in.u8();
                if (m_encoded && (b & 0xC0) == 0xC0) {
                    m_run = b & 0x3F;
                    m_value = m_in.u8();
                } else {
                    m_run = 1;
                    m_value = b;
                }
                continue;
            }
            // A run longer than the rest of the line keeps its remainder in m_run for the next
            // read call, which is how a run goes on into the next line.
            const int n = std::min(m_run, length - i);
            std::memset(line + i, m_value, size_t(n));
            i += n;
            m_run -= n;
        }
    }

private:
    ByteReader& m_in;
    bool m_encoded;
    int m_run = 0;
    std::uint8_t m_value = 0;
};

// The 256-colour palette that follows the pixels of an 8-bit picture (after a 12 byte).
QVector<QRgb> trailingPalette(const QByteArray& bytes) {
    // The marker byte 12 and 256 RGB triples, 769 bytes at the very end of the file: in 10000
    // bytes the marker is at 9231 and the colours start at 9232.
    constexpr qsizetype Size = 769;
    if (bytes.size() < HeaderSize + Size || bytes.at(bytes.size() - Size) != 12)
        throw UnreadablePicture("the PCX palette is missing");
    QVector<QRgb> palette(256);
    ByteReader in(bytes, bytes.size() - Size + 1);
    for (QRgb& colour : palette) {
        const int r = in.u8(), g = in.u8(), b = in.u8();
        colour = qRgb(r, g, b);
    }
    return palette;
}

} // namespace

QImage readPcx(const QByteArray& bytes) {
    ByteReader in(bytes);
    const PcxHeader h = readHeader(in);
    // Byte 2 is the encoding field, which readHeader has already limited to 0 or 1.
    const bool encoded = bytes.at(2) == 1;
    LineDecoder decoder(in, encoded);
    QVector<QRgb> palette;
    // An 8-bit single plane takes the trailing palette, a 1-bit single plane black and white,
    // other single planes and multi-plane 1-bit data the header's 16 colours, and 8-bit data in
    // three or four planes no palette.
    if (h.planes == 1 && h.bitsPerPixel == 8)
        palette = trailingPalette(bytes);
    else if (h.planes == 1 && h.bitsPerPixel == 1)
        palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    else if (h.planes == 1 || h.bitsPerPixel == 1)
        palette = QVector<QRgb>(h.egaPalette.begin(), h.egaPalette.end());

    // Each coded pair gives at most 63 bytes: reject data too short before allocating.
    const qint64 lineBytes = qint64(h.planes) * h.bytesPerLine;
    if (in.left() * (encoded ? 32 : 1) < lineBytes * h.height)
        ByteReader::truncated();
    QImage image = allocatePicture(h.width, h.height,
                                   h.planes == 4 && h.bitsPerPixel == 8 ? QImage::Format_ARGB32
                                                                        : QImage::Format_RGB32);
    // One line of all planes back to back, each plane bytesPerLine long.
    QByteArray lineBuffer(qsizetype(h.planes) * h.bytesPerLine, '\0');
    auto* line = reinterpret_cast<std::uint8_t*>(lineBuffer.data());
    for (int y = 0; y < h.height; ++y) {
        decoder.read(line, int(lineBuffer.size()));
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < h.width; ++x) {
            // The colour planes lie one after the other in the line: red at x, green at x +
            // bytesPerLine, blue at x + 2·bytesPerLine, and alpha after them.
            if (h.bitsPerPixel == 8 && h.planes >= 3) {
                const int a = h.planes == 4 ? line[x + 3 * h.bytesPerLine] : 255;
                out[x] = qRgba(line[x], line[x + h.bytesPerLine], line[x + 2 * h.bytesPerLine], a);
                continue;
            }
            int index = 0;
            if (h.planes == 1) {
                // Packed pixels, most significant bits first: at 2 bits, x 5 starts at bit 10, so
                // byte 1 is shifted right by 8 − 2 − 2 = 4.
                const int bit = x * h.bitsPerPixel;
                const int shift = 8 - h.bitsPerPixel - bit % 8;
                index = (line[bit / 8] >> shift) & ((1 << h.bitsPerPixel) - 1);
            } else {
                // Plane p gives bit p of the index; x 10 reads bit 7 − 2 = 5 of byte 1 in each
                // plane.
                for (int p = 0; p < h.planes; ++p)
                    index |= ((line[p * h.bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
            }
            // An index beyond the palette is shown as black and never read out of range.
            out[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
        }
    }
    // Four-plane 8-bit pixels were written unpremultiplied and are converted so the picture is
    // delivered premultiplied.
    if (image.format() == QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

QImage readDcx(const QByteArray& bytes) {
    ByteReader in(bytes);
    // The length check comes first, so the magic and the first offset are read only from at least
    // 8 bytes.
    if (bytes.size() < 8 || in.u32() != DcxMagic)
        throw UnreadablePicture("the data are not a multi-page PCX file");
    const std::uint32_t first = in.u32();
    // The first page must start after the magic and its own table entry and inside the file.
    if (first < 8 || first >= std::uint32_t(bytes.size()))
        throw UnreadablePicture("the multi-page PCX file has no readable first page");
    // The first page ends where the second begins, or with the file.
    std::uint32_t end = std::uint32_t(bytes.size());
    // A second offset of 0 or one out of order leaves the end at the file's end.
    const std::uint32_t second = in.u32();
    if (second > first && second < end)
        end = second;
    // The page is passed as its own bytes, so readPcx's offsets, and its trailing palette, count
    // from the page.
    return readPcx(bytes.mid(first, end - first));
}

} // namespace hb::photos
