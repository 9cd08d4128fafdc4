#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <cstring>

namespace hb::platform {

// Whether every byte is below 0x80, eight bytes at a time: the fast paths for plain text (its
// UTF-8 bytes are its characters) hang on this test being cheap.
inline bool isAscii(QByteArrayView bytes) {
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; p < end; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

} // namespace hb::platform
