#pragma once

#include "data/narrowingvector.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

namespace hb::data {

// The texts of one column of a long list, as UTF-8 one after another. A column whose texts
// repeat (a type, a state, a currency) keeps each distinct text once and gives every row the
// number of its text; a column of mostly different texts keeps every row's text. Which one is
// found while rows are appended.
class TextColumn {
public:
    void append(QByteArrayView utf8); // throws DatabaseError when the column outgrows 4 GiB
    void append(QStringView text);
    QString at(int row) const; // UTF-8 that is not valid reads with replacement characters
    QByteArrayView utf8(int row) const;
    int size() const { return int(m_shared ? m_entryOfRow.size() : m_ends.size()); }
    bool shared() const { return m_shared; }

private:
    QByteArrayView entry(std::size_t index) const;
    std::size_t findOrAdd(QByteArrayView utf8);
    void addEntry(QByteArrayView utf8);
    void unshare();

    QByteArray m_bytes;          // the entries' UTF-8, one after another
    std::vector<quint32> m_ends; // where each entry ends in m_bytes
    bool m_shared = true;
    // While shared: each row's entry, and a hash table of entry numbers + 1 (0: free slot).
    NarrowingVector<quint8, quint16> m_entryOfRow;
    std::vector<quint32> m_slots;
};

} // namespace hb::data
