/*
 * Keeps a column's texts as UTF-8 entries laid end to end, each found through its end offset.
 * While shared, append finds or adds each text through an open-addressing hash table of entry
 * numbers and stores the row's entry number. Once distinct texts dominate, unshare rewrites the
 * column with one entry per row, and later appends just add entries. Reads go through utf8, which
 * maps a row to its entry in either mode.
 */
#include "data/textcolumn.h"

#include "platform/errors.h"

#include <QHashFunctions>
#include <limits>

namespace hb::data {

namespace {

// This is 65536 entries: rows store their entry numbers as quint16, so the column unshares when
// this many distinct texts exist.
constexpr std::size_t MaxSharedEntries = std::numeric_limits<quint16>::max() + std::size_t(1);
// Below this many distinct texts a column stays shared whatever its rows hold.
constexpr std::size_t FewEntries = 256;

} // namespace

QByteArrayView TextColumn::entry(std::size_t index) const {
    const quint32 start = index == 0 ? 0 : m_ends[index - 1];
    return QByteArrayView(m_bytes.constData() + start, m_ends[index] - start);
}

void TextColumn::addEntry(QByteArrayView utf8) {
    // End offsets are quint32, so the bytes are capped at the quint32 maximum.
    if (quint64(m_bytes.size()) + quint64(utf8.size()) > std::numeric_limits<quint32>::max())
        throw DatabaseError(
            QStringLiteral("The list holds more text than this program can keep in memory."));
    m_bytes.append(utf8);
    m_ends.push_back(quint32(m_bytes.size()));
}

std::size_t TextColumn::findOrAdd(QByteArrayView utf8) {
    // The table is rebuilt when it would be more than half full after one more entry. Sizes start
    // at 512 and double, so they stay powers of two and the mask below works.
    if (m_slots.size() < 2 * (m_ends.size() + 1)) {
        // Grown twofold and filled anew, so that a slot is free at least every other time.
        m_slots.assign(std::max<std::size_t>(2 * FewEntries, 2 * m_slots.size()), 0);
        for (std::size_t index = 0; index < m_ends.size(); ++index) {
            std::size_t slot = qHash(entry(index)) & (m_slots.size() - 1);
            while (m_slots[slot] != 0)
                slot = (slot + 1) & (m_slots.size() - 1);
            m_slots[slot] = quint32(index + 1);
        }
    }
    std::size_t slot = qHash(utf8) & (m_slots.size() - 1);
    // Linear probing stops at a free slot, and that is where a new entry goes.
    for (; m_slots[slot] != 0; slot = (slot + 1) & (m_slots.size() - 1))
        if (entry(m_slots[slot] - 1) == utf8)
            return m_slots[slot] - 1;
    addEntry(utf8);
    m_slots[slot] = quint32(m_ends.size());
    return m_ends.size() - 1;
}

void TextColumn::append(QByteArrayView utf8) {
    if (!m_shared) {
        addEntry(utf8);
        return;
    }
    const std::size_t index = findOrAdd(utf8);
    m_entryOfRow.push_back(quint16(index));
    const std::size_t entries = m_ends.size();
    // For example, 300 rows holding 257 distinct texts give 2 × 257 = 514 > 300, so the column
    // unshares.
    if (entries == MaxSharedEntries || (entries > FewEntries && 2 * entries > m_entryOfRow.size()))
        unshare();
}

void TextColumn::append(QStringView text) {
    append(QByteArrayView(text.toUtf8()));
}

// From here on every row keeps its own text: most texts so far were new ones.
void TextColumn::unshare() {
    TextColumn own;
    own.m_shared = false;
    own.m_ends.reserve(m_entryOfRow.size());
    for (std::size_t row = 0; row < m_entryOfRow.size(); ++row)
        own.addEntry(entry(m_entryOfRow[row]));
    *this = std::move(own);
}

QByteArrayView TextColumn::utf8(int row) const {
    return entry(m_shared ? m_entryOfRow[std::size_t(row)] : std::size_t(row));
}

QString TextColumn::at(int row) const {
    return QString::fromUtf8(utf8(row));
}

} // namespace hb::data
