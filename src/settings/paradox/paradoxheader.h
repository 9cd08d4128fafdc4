#pragma once

#include "settings/paradox/paradoxtypes.h"

#include <QByteArray>
#include <QVector>

namespace hb::settings {

// The layout of a Paradox data table, taken from its raw bytes and checked from end to end
// before pxlib reads it: pxlib trusts the header and loops, reads out of bounds or crashes on
// damaged files. Only what a sound file can hold passes: a data-table type, a known version and
// block size, a sane field list whose widths add up to the record size, a header and blocks that
// the file really holds, and a chain of data blocks without loops that holds the record count.
struct ParadoxHeader {
    static constexpr int MaxFields = 255;

    ParadoxFields fields;
    int recordSize = 0;
    int headerSize = 0;
    int blockSize = 0;
    int recordCount = 0;
    quint32 key = 0; // the password key; 0 when the table is not encrypted

    // Throws DatabaseError naming `displayName` and what is wrong.
    static ParadoxHeader parse(const QByteArray& bytes, const QString& displayName);
};

} // namespace hb::settings
