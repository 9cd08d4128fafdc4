#pragma once

#include "settings/paradox/paradoxheader.h"
#include "settings/paradox/paradoxtypes.h"

#include <QByteArray>
#include <QString>

namespace hb::settings {

// A Paradox data table, read whole into memory and checked before pxlib reads its records.
// Every failure (a missing or unreadable file, a damaged one, a wrong password) throws
// DatabaseError with a message that names the table.
class ParadoxFile {
public:
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    // `displayName` names the table in messages; by default the path.
    explicit ParadoxFile(const QString& path, const QString& displayName = {});
    // A table held in memory (the fuzzer reads this way).
    static ParadoxFile fromBytes(const QByteArray& bytes, const QString& displayName);

    QString displayName() const { return m_displayName; }
    const ParadoxFields& fields() const { return m_header.fields; }
    int fieldIndex(const QString& name) const; // without regard to case; -1 when absent
    int recordCount() const { return m_header.recordCount; }

    bool isEncrypted() const { return m_header.key != 0; }
    // Whether `password` opens the table; any password opens one that is not encrypted.
    bool acceptsPassword(const QString& password) const;

    // Every record in the table's order. Throws when the password does not open the table.
    QVector<ParadoxRow> readRecords(const QString& password = {}) const;

private:
    struct Contents {
        QByteArray bytes;
    };
    ParadoxFile(Contents contents, const QString& displayName);
    static Contents readFile(const QString& path, const QString& displayName);
    ParadoxRow decodeRecord(const QByteArray& record) const;

    QByteArray m_bytes;
    QString m_displayName;
    ParadoxHeader m_header;
};

} // namespace hb::settings
