#pragma once

#include "photos/picturedecoding.h"

#include <QByteArray>
#include <cstdint>

namespace hb::photos {

// Reads little-endian values from outside bytes; every read past the end throws
// UnreadablePicture, so a reader never looks outside its input.
class ByteReader {
public:
    explicit ByteReader(const QByteArray& bytes, qsizetype start = 0)
        : m_data(reinterpret_cast<const std::uint8_t*>(bytes.constData())), m_size(bytes.size()),
          m_pos(start) {}

    qsizetype pos() const { return m_pos; }
    qsizetype size() const { return m_size; }
    qsizetype left() const { return m_pos < m_size ? m_size - m_pos : 0; }
    bool atEnd() const { return m_pos >= m_size; }
    void seek(qsizetype pos) {
        if (pos < 0 || pos > m_size)
            truncated();
        m_pos = pos;
    }
    void skip(qsizetype count) {
        if (count < 0 || count > left())
            truncated();
        m_pos += count;
    }

    std::uint8_t u8() {
        if (m_pos >= m_size)
            truncated();
        return m_data[m_pos++];
    }
    std::uint16_t u16() {
        const std::uint16_t lo = u8();
        return std::uint16_t(lo | (u8() << 8));
    }
    std::uint32_t u32() {
        const std::uint32_t lo = u16();
        return lo | (std::uint32_t(u16()) << 16);
    }
    std::int16_t i16() { return std::int16_t(u16()); }
    std::int32_t i32() { return std::int32_t(u32()); }
    // `count` bytes from the current position, which then moves past them.
    const std::uint8_t* take(qsizetype count) {
        const qsizetype at = m_pos;
        skip(count);
        return m_data + at;
    }

    [[noreturn]] static void truncated() { throw UnreadablePicture("the data end too early"); }

private:
    const std::uint8_t* m_data;
    qsizetype m_size;
    qsizetype m_pos;
};

} // namespace hb::photos
