#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace hb::settings {

// Field types of a Paradox table, by their code in the file.
enum class ParadoxType : unsigned char {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoIncrement = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

// "text", "short integer", ... for messages.
QString paradoxTypeName(ParadoxType type);

struct ParadoxField {
    QString name;
    ParadoxType type = ParadoxType::Alpha;
    int length = 0; // bytes in the record; characters for Alpha
};
using ParadoxFields = QVector<ParadoxField>;

// One record, a value per field: Alpha QString, Short/Long/AutoIncrement int, Logical bool,
// Number/Currency double, Date QDate; null (an invalid QVariant) when the field is empty and for
// the types read as nothing (memos, blobs, times, BCD, bytes).
using ParadoxRow = QVector<QVariant>;

} // namespace hb::settings
