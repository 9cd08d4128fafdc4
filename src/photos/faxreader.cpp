#include "photos/faxreader.h"

#include "photos/picturedecoding.h"
#include "photos/qtreader.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <tiffio.h>

namespace hb::photos {
namespace {

constexpr int FaxWidth = 1728;
// A raw fax carries no height; an A4 page in fine resolution has about 2300 lines.
constexpr int MaxFaxLines = 8192;

struct Memory {
    QByteArray bytes;
    toff_t pos = 0;
};

tsize_t readMemory(thandle_t h, tdata_t buffer, tsize_t size) {
    auto* m = static_cast<Memory*>(h);
    const toff_t left = toff_t(m->bytes.size()) > m->pos ? toff_t(m->bytes.size()) - m->pos : 0;
    const tsize_t n = tsize_t(std::min<toff_t>(toff_t(size), left));
    std::memcpy(buffer, m->bytes.constData() + m->pos, size_t(n));
    m->pos += toff_t(n);
    return n;
}
tsize_t writeNothing(thandle_t, tdata_t, tsize_t) {
    return 0;
}
toff_t seekMemory(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<Memory*>(h);
    const toff_t base = whence == SEEK_CUR   ? m->pos
                        : whence == SEEK_END ? toff_t(m->bytes.size())
                                             : 0;
    m->pos = std::min<toff_t>(base + offset, toff_t(m->bytes.size()));
    return m->pos;
}
int closeNothing(thandle_t) {
    return 0;
}
toff_t sizeMemory(thandle_t h) {
    return toff_t(static_cast<Memory*>(h)->bytes.size());
}
void quiet(const char*, const char*, va_list) {}

// A little-endian TIFF around the raw data: one strip of Group 3 fax, `options` saying 1D or 2D.
QByteArray wrap(const QByteArray& raw, quint32 options) {
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    const quint32 stripAt = 8 + 2 + 10 * 12 + 4;
    const Entry entries[] = {
        {256, 4, 1, FaxWidth},            // width
        {257, 4, 1, MaxFaxLines},         // height: as many lines as decode
        {258, 3, 1, 1},                   // one bit a sample
        {259, 3, 1, 3},                   // CCITT Group 3
        {262, 3, 1, 0},                   // white is zero
        {273, 4, 1, stripAt},             // strip offset
        {277, 3, 1, 1},                   // one sample a pixel
        {278, 4, 1, MaxFaxLines},         // rows in the strip
        {279, 4, 1, quint32(raw.size())}, // strip bytes
        {292, 4, 1, options},             // Group 3 options
    };
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    const auto put16 = [&](quint16 v) { tiff.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto put32 = [&](quint32 v) { put16(quint16(v & 0xFFFF)), put16(quint16(v >> 16)); };
    put16(10);
    for (const Entry& e : entries) {
        put16(e.tag), put16(e.type), put32(e.count);
        e.type == 3 ? (put16(quint16(e.value)), put16(0)) : put32(e.value);
    }
    put32(0);
    return tiff + raw;
}

// The lines that decode, until the data end or stop making sense; a null picture when none.
QImage decodeRaw(const QByteArray& raw, quint32 options) {
    TIFFSetErrorHandler(quiet);
    TIFFSetWarningHandler(quiet);
    Memory memory{wrap(raw, options)};
    TIFF* tiff = TIFFClientOpen("fax", "rm", &memory, readMemory, writeNothing, seekMemory,
                                closeNothing, sizeMemory, nullptr, nullptr);
    if (!tiff)
        return {};
    QImage page(FaxWidth, MaxFaxLines, QImage::Format_Mono);
    page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    int lines = 0;
    while (lines < MaxFaxLines && TIFFReadScanline(tiff, page.scanLine(lines), quint32(lines)) == 1)
        ++lines;
    TIFFClose(tiff);
    if (lines == 0)
        return {};
    return page.copy(0, 0, FaxWidth, lines).convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage readFax(const QByteArray& bytes) {
    if (bytes.startsWith("II*") || bytes.startsWith(QByteArray("MM\0*", 4)))
        return readWithQt(bytes, "tiff");
    // Raw data: one-dimensional coding first, then two-dimensional.
    QImage page = decodeRaw(bytes, 0);
    const QImage twoD = decodeRaw(bytes, 1);
    if (twoD.height() > page.height())
        page = twoD;
    if (page.isNull())
        throw UnreadablePicture("the data are not fax data");
    return page;
}

} // namespace hb::photos
