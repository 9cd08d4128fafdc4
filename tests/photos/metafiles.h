/*
 * Builds test pictures byte by byte. Bytes appends little-endian 16- and 32-bit values and raw
 * text to one growing buffer. Each picture function builds its records first, so that the header
 * written afterwards can carry their total length. wmfPicture puts a checksummed 22-byte header in
 * front, emfPicture an 88-byte header, and aviPicture nests chunks and lists inside one RIFF
 * container with an index of its two frames. All three use the same two colour constants, and
 * aviFrame reorders their bytes for the video's pixels.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>

// Metafiles and a video written byte by byte, since no Debian tool writes them: the fixture
// picture (40 x 30, yellow top-left quarter on blue) as a Windows metafile, an enhanced
// metafile and an uncompressed two-frame AVI whose second frame is red.
namespace picturefixtures {

// Appends the least significant byte first; u16 and u32 keep only the low 2 or 4 bytes of their
// argument, so u16(0x12345) writes 45 23.
class Bytes {
public:
    Bytes& u16(quint32 v) { return raw(v, 2); }
    Bytes& u32(quint32 v) { return raw(v, 4); }
    // Appends the characters up to the terminating zero but not the zero, so "RIFF" adds exactly
    // four bytes.
    Bytes& text(const char* s) {
        m_b.append(s);
        return *this;
    }
    Bytes& bytes(const QByteArray& b) {
        m_b.append(b);
        return *this;
    }
    QByteArray data() const { return m_b; }
    qsizetype size() const { return m_b.size(); }

private:
    Bytes& raw(quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            m_b.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    QByteArray m_b;
};

// Read as 0x00BBGGRR, YellowRef is red F0, green C0, blue 20 and BlueRef is red 20, green 50, blue
// A0, the same colours that picturefixtures.h compares against.
constexpr quint32 YellowRef = 0x20C0F0; // COLORREF: 0x00BBGGRR
constexpr quint32 BlueRef = 0xA05020;

inline QByteArray wmfPicture() {
    Bytes records;
    const auto record = [&](quint16 function, std::initializer_list<quint16> params) {
        // The first field counts the whole record in 16-bit words: the 4-byte size and the 2-byte
        // function make 3 words, so the window extent record with its two parameters is 5 words,
        // or 10 bytes.
        records.u32(quint32(3 + params.size())).u16(function);
        for (quint16 p : params)
            records.u16(p);
    };
    record(0x020B, {0, 0});   // window origin
    record(0x020C, {30, 40}); // window extent (y, x)
    // Brushes 0 and 1, a null pen 2.
    record(0x02FC, {0, BlueRef & 0xFFFF, BlueRef >> 16, 0});
    record(0x02FC, {0, YellowRef & 0xFFFF, YellowRef >> 16, 0});
    record(0x02FA, {5, 0, 0, 0, 0});
    record(0x012D, {2});
    record(0x012D, {0});
    // The blue rectangle reaches one past the 40 x 30 window on each axis and the yellow one
    // reaches 21 x 16, one past the 20 x 15 quarter; yellow is drawn second, so it lies over the
    // blue.
    record(0x041B, {31, 41, 0, 0}); // rectangle: bottom, right, top, left
    record(0x012D, {1});
    record(0x041B, {16, 21, 0, 0});
    record(0x0000, {});
    Bytes header;
    // The header's own 18 bytes are 9 words, and the size field adds the records' byte count
    // halved, which is always whole because each record is 2 × (3 + n) bytes; 8 matches the
    // longest record above (3 + 5 words) and 3 matches the three objects named there.
    header.u16(1).u16(9).u16(0x0300).u32(quint32(9 + records.size() / 2)).u16(3).u32(8).u16(0);
    Bytes placeable;
    placeable.u32(0x9AC6CDD7).u16(0).u16(0).u16(0).u16(40).u16(30).u16(96).u32(0);
    QByteArray p = placeable.data();
    quint16 checksum = 0;
    // XORs the first 20 bytes of the placeable header as ten little-endian words; the checksum
    // itself is appended afterwards and is not part of the sum.
    for (int i = 0; i < 20; i += 2)
        checksum ^= quint16(quint8(p[i]) | quint8(p[i + 1]) << 8);
    return placeable.u16(checksum).data() + header.data() + records.data();
}

inline QByteArray emfPicture() {
    Bytes records;
    // Each record is its type, then its length in bytes: six 32-bit values make 24, three make 12
    // and five make 20, so the records come to 152 bytes.
    records.u32(39).u32(24).u32(1).u32(0).u32(BlueRef).u32(0);   // brush 1
    records.u32(39).u32(24).u32(2).u32(0).u32(YellowRef).u32(0); // brush 2
    records.u32(37).u32(12).u32(0x80000008);                     // null pen
    records.u32(37).u32(12).u32(1);
    records.u32(43).u32(24).u32(0).u32(0).u32(40).u32(30);
    records.u32(37).u32(12).u32(2);
    records.u32(43).u32(24).u32(0).u32(0).u32(20).u32(15);
    records.u32(14).u32(20).u32(0).u32(16).u32(20);
    Bytes header;
    header.u32(1).u32(88).u32(0).u32(0).u32(39).u32(29); // bounds
    // 40 and 30 pixels at 96 per inch, in hundredths of a millimetre: 40 / 96 × 25.4 = 10.58 mm
    // gives 1058, and 30 pixels give 7.9375 mm, so 793.
    header.u32(0).u32(0).u32(1058).u32(793);             // frame, 0.01 mm
    header.u32(0x464D4520).u32(0x10000);
    // The total length and the count of 9 cover the 88-byte header plus the eight records above.
    header.u32(quint32(88 + records.size())).u32(9).u16(3).u16(0);
    header.u32(0).u32(0).u32(0).u32(1024).u32(768).u32(320).u32(240);
    return header.data() + records.data();
}

// Rows bottom-up, BGR, for an uncompressed AVI frame.
inline QByteArray aviFrame(bool first) {
    QByteArray frame;
    // Each row is 40 × 3 = 120 bytes, already a multiple of four, so no padding is written; a
    // whole frame is 3600 bytes.
    for (int y = 29; y >= 0; --y)
        for (int x = 0; x < 40; ++x) {
            // c is in 0x00BBGGRR order, so shifting by 16, 8 and 0 writes blue, green and red; the
            // second frame's 0x2020C0 is red C0 with green and blue at 20.
            const quint32 c = !first ? 0x2020C0 : (x < 20 && y < 15) ? YellowRef : BlueRef;
            frame.append(char((c >> 16) & 0xFF))
                .append(char((c >> 8) & 0xFF))
                .append(char(c & 0xFF));
        }
    return frame;
}

inline QByteArray aviPicture() {
    const QByteArray frames[] = {aviFrame(true), aviFrame(false)};
    const auto chunk = [](const char* id, const QByteArray& body) {
        return Bytes().text(id).u32(quint32(body.size())).bytes(body).data();
    };
    const auto list = [](const char* type, const QByteArray& body) {
        return Bytes().text("LIST").u32(quint32(4 + body.size())).text(type).bytes(body).data();
    };
    Bytes avih;
    avih.u32(100000).u32(0).u32(0).u32(0x10).u32(2).u32(0).u32(1).u32(3600).u32(40).u32(30);
    avih.u32(0).u32(0).u32(0).u32(0);
    Bytes strh;
    strh.text("vids").text("DIB ").u32(0).u16(0).u16(0).u32(0).u32(1).u32(10).u32(0).u32(2);
    strh.u32(3600).u32(0xFFFFFFFF).u32(0).u16(0).u16(0).u16(40).u16(30);
    Bytes strf;
    // strf begins with its own length (its fields total 40 bytes), then width, height and 24 bits
    // per pixel, which is the three bytes aviFrame writes per pixel.
    strf.u32(40).u32(40).u32(30).u16(1).u16(24).u32(0).u32(3600).u32(0).u32(0).u32(0).u32(0);
    const QByteArray hdrl =
        list("hdrl", chunk("avih", avih.data()) +
                         list("strl", chunk("strh", strh.data()) + chunk("strf", strf.data())));
    const QByteArray movi = list("movi", chunk("00db", frames[0]) + chunk("00db", frames[1]));
    Bytes index;
    // Index offsets count from the movi list's four-byte type, so the first frame's chunk is at 4
    // and the second at 4 + 8 + 3600 = 3612.
    quint32 offset = 4;
    for (const QByteArray& f : frames) {
        index.text("00db").u32(0x10).u32(offset).u32(quint32(f.size()));
        offset += quint32(8 + f.size());
    }
    const QByteArray body = hdrl + movi + chunk("idx1", index.data());
    return Bytes().text("RIFF").u32(quint32(4 + body.size())).text("AVI ").bytes(body).data();
}

} // namespace picturefixtures
