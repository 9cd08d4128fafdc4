/*
 * Parses the fixed header of a Paradox data table from raw bytes and checks it against those bytes
 * before pxlib ever sees the file. It reads little-endian values through a small reader and
 * validates the file type, version and block size. It then decodes the field list with names and
 * record widths and finds the encryption key. Finally it follows the chain of data blocks,
 * decrypting each one when needed, to count the records. Each failed check throws through fail()
 * with a message naming the table, so a header that is returned fits both the file's length and
 * its own record count.
 */
#include "settings/paradox/paradoxheader.h"

#include "platform/errors.h"
#include "platform/windows1252.h"
#include "settings/paradox/pxlibdocument.h"

#include <QSet>
#include <optional>

namespace hb::settings {

namespace {

// Offsets in the common header (and the data header that follows it from version 4 on).
constexpr int CommonHeaderSize = 0x58;
constexpr int DataHeaderSize = 0x20;
// A data block starts with six bytes, of which this code reads the next block's number at 0 and
// the last record's offset at 4.
constexpr int BlockHeaderSize = 6;
// A key of this value at 0x25 means the real key sits at 0x5C, inside the data header.
constexpr quint32 KeyInDataHeader = 0xFF00FF00;

// Reads little-endian unsigned values from an array it refers to without copying, so it must not
// outlive that array; the size checks made before each read keep the offsets in range.
class Bytes {
public:
    explicit Bytes(const QByteArray& data) : m_data(data) {}
    int u8(qsizetype at) const { return static_cast<unsigned char>(m_data.at(at)); }
    // Bytes 34 12 give 0x1234.
    int u16(qsizetype at) const { return u8(at) | (u8(at + 1) << 8); }
    quint32 u32(qsizetype at) const {
        return static_cast<quint32>(u16(at)) | (static_cast<quint32>(u16(at + 2)) << 16);
    }

private:
    const QByteArray& m_data;
};

[[noreturn]] void fail(const QString& displayName, const QString& reason) {
    throw DatabaseError(
        QStringLiteral("The table \"%1\" cannot be read: %2.").arg(displayName, reason));
}

// The width a field takes in the record, or nullopt when `size` is impossible for the type.
std::optional<int> recordWidth(int type, int size) {
    // The width follows from the type: a Short of size 2 takes 2 bytes, a Short of size 4 is
    // refused, and codes outside the enum give nullopt.
    switch (static_cast<ParadoxType>(type)) {
    case ParadoxType::Alpha:
    case ParadoxType::Bytes:
        return size >= 1 ? std::optional(size) : std::nullopt;
    case ParadoxType::Logical:
        return size == 1 ? std::optional(size) : std::nullopt;
    case ParadoxType::Short:
        return size == 2 ? std::optional(size) : std::nullopt;
    case ParadoxType::Date:
    case ParadoxType::Long:
    case ParadoxType::Time:
    case ParadoxType::AutoIncrement:
        return size == 4 ? std::optional(size) : std::nullopt;
    case ParadoxType::Currency:
    case ParadoxType::Number:
    case ParadoxType::Timestamp:
        return size == 8 ? std::optional(size) : std::nullopt;
    case ParadoxType::Memo:
    case ParadoxType::Blob:
    case ParadoxType::FormattedMemo:
    case ParadoxType::Ole:
    case ParadoxType::Graphic:
        // Memo-like types accept any size from 10 to 250 and take that many bytes in the record.
        return size >= 10 && size <= 250 ? std::optional(size) : std::nullopt;
    case ParadoxType::Bcd:
        // The size byte holds the number of decimals; the value always takes 17 bytes.
        return size <= 32 ? std::optional(17) : std::nullopt;
    }
    return std::nullopt;
}

bool isKnownBlockSize(int kilobytes) {
    // Accepts 1, 2, 3, 4, 8, 16 or 32 KB.
    return (kilobytes >= 1 && kilobytes <= 4) || kilobytes == 8 || kilobytes == 16 ||
           kilobytes == 32;
}

} // namespace

ParadoxHeader ParadoxHeader::parse(const QByteArray& data, const QString& displayName) {
    const Bytes bytes(data);
    // Every fixed offset read before the field list lies within these first 0x58 bytes.
    if (data.size() < CommonHeaderSize)
        fail(displayName, QStringLiteral("the file is too short to be a Paradox table"));

    ParadoxHeader header;
    const int fileType = bytes.u8(0x04);
    const int version = bytes.u8(0x39);
    if (fileType != 0 && fileType != 2)
        fail(displayName, QStringLiteral("it is not a Paradox data table"));
    if (version < 3 || version > 12)
        fail(displayName, QStringLiteral("it is not a Paradox table of a known version"));

    const int blockKilobytes = bytes.u8(0x05);
    if (!isKnownBlockSize(blockKilobytes))
        fail(displayName, QStringLiteral("its block size of %1 KB is not a Paradox block size")
                              .arg(blockKilobytes));
    // For example, 2 KB gives 2048.
    header.blockSize = blockKilobytes * 1024;

    header.recordSize = bytes.u16(0x00);
    header.headerSize = bytes.u16(0x02);
    const int fieldCount = bytes.u16(0x21);
    if (fieldCount < 1 || fieldCount > MaxFields)
        fail(displayName, QStringLiteral("its header gives %1 fields").arg(fieldCount));
    // The header cannot reach past the file, so every later read bounded by headerSize stays
    // inside the data.
    if (header.headerSize > data.size())
        fail(displayName, QStringLiteral("the file ends inside its header"));

    // The layout after the fixed part: field types and sizes, the table-name pointer, one
    // pointer per field name, the table name, then the field names.
    const bool hasDataHeader = version >= 5;
    // Version 12 reserves 261 bytes for the table name; every other version reserves 79.
    const int tableNameLength = version == 12 ? 261 : 79;
    const int fieldInfoAt = CommonHeaderSize + (hasDataHeader ? DataHeaderSize : 0);
    // For version 5 with 6 fields, the field info starts at 0x58 + 0x20 = 120, the table name at
    // 120 + 12 + 4 + 24 = 160, and the first field name at 160 + 79 = 239.
    const int tableNameAt = fieldInfoAt + fieldCount * 2 + 4 + fieldCount * 4;
    int nameAt = tableNameAt + tableNameLength;
    // Since nameAt is at most headerSize, which is at most the file size, all field info bytes and
    // the data-header key at 0x5C are within the data.
    if (nameAt > header.headerSize)
        fail(displayName, QStringLiteral("its header is too short for %1 fields").arg(fieldCount));
    // The table name needs a zero byte inside its slot; finding none, or one only past the slot,
    // fails.
    if (data.indexOf('\0', tableNameAt) < 0 || data.indexOf('\0', tableNameAt) >= nameAt)
        fail(displayName, QStringLiteral("its table name is not terminated"));

    int widthSum = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const int type = bytes.u8(fieldInfoAt + 2 * i);
        const int size = bytes.u8(fieldInfoAt + 2 * i + 1);
        const std::optional<int> width = recordWidth(type, size);
        if (!width)
            fail(displayName, QStringLiteral("field %1 has the invalid type %2 or size %3")
                                  .arg(i + 1)
                                  .arg(type)
                                  .arg(size));
        const qsizetype end = data.indexOf('\0', nameAt);
        // Each name runs to the next zero byte; empty names, names longer than 255 bytes, and
        // names that end at or past the header's end are refused.
        if (end < 0 || end >= header.headerSize || end == nameAt || end - nameAt > 255)
            fail(displayName, QStringLiteral("the name of field %1 is damaged").arg(i + 1));
        ParadoxField field;
        field.name =
            platform::windows1252::decode(QByteArrayView(data).sliced(nameAt, end - nameAt));
        field.type = static_cast<ParadoxType>(type);
        field.length = *width;
        header.fields.append(field);
        widthSum += *width;
        // The next name starts right after this one's zero byte.
        nameAt = static_cast<int>(end) + 1;
    }
    // An Alpha of 20, a Short and a Long take 20 + 2 + 4 = 26 bytes, which must equal recordSize.
    // Every width is at least 1, so recordSize is never 0 below.
    if (widthSum != header.recordSize)
        fail(displayName, QStringLiteral("its fields take %1 bytes, but its records are %2 bytes")
                              .arg(widthSum)
                              .arg(header.recordSize));
    // A block holds its six-byte header and then records: 2048-byte blocks with 100-byte records
    // hold (2048 - 6) / 100 = 20.
    const int recordsPerBlock = (header.blockSize - BlockHeaderSize) / header.recordSize;
    if (recordsPerBlock < 1)
        fail(displayName, QStringLiteral("its records are larger than its blocks"));

    const int blockCount = bytes.u16(0x0C);
    // qint64 is needed because up to 65535 blocks of 32768 bytes, plus the header, can pass the
    // int range.
    if (header.headerSize + qint64(blockCount) * header.blockSize > data.size())
        fail(displayName, QStringLiteral("the file is cut short: its header gives %1 blocks of "
                                         "%2 bytes after %3 bytes of header, but it has %4 bytes")
                              .arg(blockCount)
                              .arg(header.blockSize)
                              .arg(header.headerSize)
                              .arg(data.size()));

    header.key = bytes.u32(0x25);
    if (header.key == KeyInDataHeader) {
        if (!hasDataHeader)
            fail(displayName, QStringLiteral("its encryption key is damaged"));
        header.key = bytes.u32(0x5C);
    }

    // Walk the chain of data blocks as pxlib will, so that it can neither loop nor step outside.
    const quint32 declaredRecords = bytes.u32(0x06);
    qint64 records = 0;
    QSet<int> visited;
    QByteArray block;
    // Block numbers count from 1 and 0 ends the chain; the first block's number is at 0x0E.
    for (int number = bytes.u16(0x0E); number != 0;) {
        // A number past blockCount would read beyond the blocks checked above; a number already
        // seen would make the walk loop.
        if (number > blockCount || visited.contains(number))
            fail(displayName, QStringLiteral("its chain of data blocks is damaged"));
        visited.insert(number);
        block =
            data.mid(header.headerSize + qint64(number - 1) * header.blockSize, header.blockSize);
        if (header.key != 0) {
            auto* raw = reinterpret_cast<unsigned char*>(block.data());
            // Only the copy from mid() is decrypted; the file's bytes stay as stored for pxlib.
            px_decrypt_db_block(raw, raw, header.key, header.blockSize, number);
        }
        const Bytes blockBytes(block);
        const int lastRecordAt = blockBytes.u16(4); // offset of the block's last record
        // The offset must fall on a record within the block. With 100-byte records and 20 per
        // block, 300 marks the fourth record and counts four; 250 and 2000 are refused.
        if (lastRecordAt % header.recordSize != 0 ||
            lastRecordAt / header.recordSize >= recordsPerBlock)
            fail(displayName, QStringLiteral("data block %1 is damaged").arg(number));
        records += lastRecordAt / header.recordSize + 1;
        // The next block's number comes from the block's first two bytes.
        number = blockBytes.u16(0);
    }
    if (records != declaredRecords)
        fail(displayName, QStringLiteral("its header gives %1 records, but its blocks hold %2")
                              .arg(declaredRecords)
                              .arg(records));
    // The cast cannot overflow: at most 65535 distinct blocks of at most 32762 records each come
    // to 2147057670, below the int maximum.
    header.recordCount = static_cast<int>(records);
    return header;
}

} // namespace hb::settings
