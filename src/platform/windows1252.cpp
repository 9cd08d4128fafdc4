/*
 * Converts between Windows-1252 bytes and QString one unit at a time. Bytes outside 0x80..0x9F
 * keep their value as the code point, and the 32 bytes in that range go through HighControls in
 * both directions.
 */
#include "platform/windows1252.h"

#include <array>

namespace hb::platform::windows1252 {

namespace {

// 0x80..0x9F; the five unassigned bytes keep their C1 control code, as Windows does.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t toUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return HighControls[byte - 0x80];
    return byte;
}

char fromUnicode(char16_t ch) {
    // Code points below 0x80 or from 0xA0 to 0xFF encode as the same byte. Others are sought by a
    // linear search of the table and otherwise become '?'.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<char>(ch);
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == ch)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QString decode(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes)
        text.append(QChar(toUnicode(static_cast<unsigned char>(byte))));
    return text;
}

QByteArray encode(const QString& text, int maxBytes) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // Checked before each character, so maxBytes 3 turns "abcd" into "abc" and maxBytes 0
        // gives no bytes.
        if (maxBytes >= 0 && bytes.size() >= maxBytes)
            break;
        const QChar ch = text.at(i);
        // A lone surrogate falls through to fromUnicode and becomes '?'.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            bytes.append('?'); // one character outside the code page, not two
            ++i;
            continue;
        }
        bytes.append(fromUnicode(ch.unicode()));
    }
    return bytes;
}

} // namespace hb::platform::windows1252
