/*
 * Reads a Paradox data table from disk or from memory and turns its records into rows of QVariant.
 * Construction loads the whole file under a size cap and parses its header at once, so every
 * ParadoxFile holds bytes whose layout has passed ParadoxHeader::parse. readRecords() checks the
 * password and hands those same bytes to pxlib through an in-memory stream. It then confirms that
 * pxlib sees the header's record count and size, and decodes each raw record field by field with
 * the helpers here. paradoxTypeName() gives the words used in error messages.
 */
#include "settings/paradox/paradoxfile.h"

#include "platform/errors.h"
#include "platform/windows1252.h"
#include "settings/paradox/pxlibdocument.h"

#include <algorithm>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstdio>
#include <cstring>

namespace hb::settings {

namespace {

// Paradox stores numbers big-endian with the sign bit flipped, so that bytes sort as values;
// all bytes zero is the empty value.
bool isEmptyValue(const char* at, int width) {
    for (int i = 0; i < width; ++i) {
        if (at[i] != 0)
            return false;
    }
    return true;
}

QVariant decodeShort(const char* at) {
    if (isEmptyValue(at, 2))
        return {};
    // Flips the sign bit back: stored bytes 80 05 give 0x8005 ^ 0x8000 = 5, and 7F FF give 0xFFFF,
    // which as qint16 is -1.
    return static_cast<int>(static_cast<qint16>(qFromBigEndian<quint16>(at) ^ 0x8000u));
}

QVariant decodeLong(const char* at) {
    if (isEmptyValue(at, 4))
        return {};
    // The same scheme over four bytes: 80 00 00 01 decodes to 1, and 7F FF FF FF decodes to -1.
    return static_cast<int>(static_cast<qint32>(qFromBigEndian<quint32>(at) ^ 0x80000000u));
}

QVariant decodeNumber(const char* at) {
    if (isEmptyValue(at, 8))
        return {};
    quint64 bits = qFromBigEndian<quint64>(at);
    // A set top bit marks a stored non-negative value whose other bits are the double's own;
    // otherwise every bit was inverted. For example, 1.0 has the bits 0x3FF0000000000000, is
    // stored as 0xBFF0000000000000, and is decoded by clearing the top bit.
    bits = (bits & 0x8000000000000000ull) ? bits & ~0x8000000000000000ull : ~bits;
    double value;
    // memcpy reinterprets the 64 bits as a double without breaking the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QVariant decodeDate(const char* at) {
    const QVariant days = decodeLong(at);
    if (days.isNull())
        return {};
    // Day 1 is 1 January of the year 1; Julian day 1721426 is that same day.
    return QDate::fromJulianDay(days.toInt() + qint64(1721425));
}

QVariant decodeAlpha(const char* at, int width) {
    // The text ends at the first zero byte or at the field's width, whichever comes first; an
    // empty text gives null, not an empty string.
    const auto length = static_cast<int>(qstrnlen(at, width));
    if (length == 0)
        return {};
    return platform::windows1252::decode(QByteArrayView(at, length));
}

} // namespace

// An empty display name falls back to the path, both for the messages raised while reading and for
// the object itself.
ParadoxFile::ParadoxFile(const QString& path, const QString& displayName)
    : ParadoxFile(readFile(path, displayName.isEmpty() ? path : displayName),
                  displayName.isEmpty() ? path : displayName) {}

// m_bytes is declared before m_header, so it is filled first and the header is parsed from the
// stored copy; a file that fails a check throws, and no object is made.
ParadoxFile::ParadoxFile(Contents contents, const QString& displayName)
    : m_bytes(std::move(contents.bytes)), m_displayName(displayName),
      m_header(ParadoxHeader::parse(m_bytes, displayName)) {}

ParadoxFile ParadoxFile::fromBytes(const QByteArray& bytes, const QString& displayName) {
    return ParadoxFile(Contents{bytes}, displayName);
}

ParadoxFile::Contents ParadoxFile::readFile(const QString& path, const QString& displayName) {
    const QFileInfo info(path);
    if (!info.exists())
        throw DatabaseError(QStringLiteral("The table \"%1\" does not exist.").arg(displayName));
    if (!info.isFile())
        throw DatabaseError(QStringLiteral("\"%1\" is not a table file.").arg(displayName));
    if (info.size() > MaxFileSize)
        throw DatabaseError(
            QStringLiteral("The table \"%1\" cannot be read: the file is too large.")
                .arg(displayName));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("The table \"%1\" cannot be opened: %2.")
                                .arg(displayName, file.errorString()));
    // In pieces up to one byte past the limit: a file that grew meanwhile is still refused, and
    // a small file does not cost a buffer of the limit's size.
    Contents contents;
    while (contents.bytes.size() <= MaxFileSize) {
        const QByteArray piece =
            file.read(std::min<qint64>(1024 * 1024, MaxFileSize + 1 - contents.bytes.size()));
        // An empty piece means end of file or a read error; either one ends the loop with what has
        // been read so far.
        if (piece.isEmpty())
            break;
        contents.bytes += piece;
    }
    if (contents.bytes.size() > MaxFileSize)
        throw DatabaseError(
            QStringLiteral("The table \"%1\" cannot be read: the file is too large.")
                .arg(displayName));
    return contents;
}

// The first match wins, so of two names that differ only in case, the earlier field is found.
int ParadoxFile::fieldIndex(const QString& name) const {
    for (int i = 0; i < m_header.fields.size(); ++i) {
        if (m_header.fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool ParadoxFile::acceptsPassword(const QString& password) const {
    // The key derived from the password must equal the key the header holds.
    return !isEncrypted() || paradoxPasswordKey(password) == m_header.key;
}

QVector<ParadoxRow> ParadoxFile::readRecords(const QString& password) const {
    // Checked before pxlib is involved, so a wrong password gives this message rather than a pxlib
    // error.
    if (!acceptsPassword(password))
        throw DatabaseError(
            QStringLiteral("The password does not open the table \"%1\".").arg(m_displayName));

    PxlibDocument doc;
    // pxlib reads the very bytes that were checked, not the file as it may be now.
    FILE* stream =
        fmemopen(const_cast<char*>(m_bytes.constData()), static_cast<size_t>(m_bytes.size()), "rb");
    if (!stream)
        throw DatabaseError(
            QStringLiteral("Not enough memory to read the table \"%1\".").arg(m_displayName));
    doc.setFile(stream);
    const auto failure = [&](const QString& fallback) {
        return DatabaseError(QStringLiteral("The table \"%1\" cannot be read: %2")
                                 .arg(m_displayName, doc.lastError(fallback)));
    };
    if (PX_open_fp(doc.get(), stream) < 0)
        throw failure(QStringLiteral("pxlib cannot open it."));
    // The loop below sizes its buffer and bounds its index from the header. pxlib must agree on
    // both, or a longer record from pxlib would overrun the buffer.
    if (PX_get_num_records(doc.get()) != m_header.recordCount ||
        PX_get_recordsize(doc.get()) != m_header.recordSize)
        throw failure(QStringLiteral("pxlib reads another layout."));

    QVector<ParadoxRow> rows;
    rows.reserve(m_header.recordCount);
    QByteArray record(m_header.recordSize, '\0');
    for (int i = 0; i < m_header.recordCount; ++i) {
        if (!PX_get_record(doc.get(), i, record.data()))
            throw failure(QStringLiteral("record %1 cannot be read.").arg(i + 1));
        // The buffer is reused for every record; decodeRecord copies each value into the row.
        rows.append(decodeRecord(record));
    }
    return rows;
}

// Walks the record with a pointer that moves by each field's length. parse() made those lengths
// add up to the record size, so the walk ends exactly at the buffer's end.
ParadoxRow ParadoxFile::decodeRecord(const QByteArray& record) const {
    ParadoxRow row;
    row.reserve(m_header.fields.size());
    const char* at = record.constData();
    for (const ParadoxField& field : m_header.fields) {
        switch (field.type) {
        case ParadoxType::Alpha:
            row.append(decodeAlpha(at, field.length));
            break;
        case ParadoxType::Short:
            row.append(decodeShort(at));
            break;
        case ParadoxType::Long:
        case ParadoxType::AutoIncrement:
            row.append(decodeLong(at));
            break;
        case ParadoxType::Logical:
            // A zero byte is empty; otherwise only the low seven bits decide, so 0x80 reads as
            // false and 0x81 as true.
            row.append(at[0] == 0 ? QVariant() : QVariant((at[0] & 0x7F) != 0));
            break;
        case ParadoxType::Number:
        case ParadoxType::Currency:
            row.append(decodeNumber(at));
            break;
        case ParadoxType::Date:
            row.append(decodeDate(at));
            break;
        // Memos, blobs, times, BCD and bytes give null, but their width is still skipped below.
        default:
            row.append(QVariant());
            break;
        }
        at += field.length;
    }
    return row;
}

QString paradoxTypeName(ParadoxType type) {
    switch (type) {
    case ParadoxType::Alpha:
        return QStringLiteral("text");
    case ParadoxType::Date:
        return QStringLiteral("date");
    case ParadoxType::Short:
        return QStringLiteral("short integer");
    case ParadoxType::Long:
        return QStringLiteral("long integer");
    case ParadoxType::Currency:
        return QStringLiteral("money");
    case ParadoxType::Number:
        return QStringLiteral("number");
    case ParadoxType::Logical:
        return QStringLiteral("logical");
    case ParadoxType::Memo:
    case ParadoxType::FormattedMemo:
        return QStringLiteral("memo");
    case ParadoxType::Blob:
    case ParadoxType::Ole:
    case ParadoxType::Graphic:
        return QStringLiteral("binary");
    case ParadoxType::Time:
        return QStringLiteral("time");
    case ParadoxType::Timestamp:
        return QStringLiteral("timestamp");
    case ParadoxType::AutoIncrement:
        return QStringLiteral("auto-increment");
    case ParadoxType::Bcd:
        return QStringLiteral("BCD");
    case ParadoxType::Bytes:
        return QStringLiteral("bytes");
    }
    // A code outside the enum's values falls through to "unknown".
    return QStringLiteral("unknown");
}

} // namespace hb::settings
