/*
 * Keeps rows column by column. Each Column has one null flag per row plus the one typed vector its
 * FieldType selects, and every appended cell adds exactly one entry to each of the two, so both
 * stay aligned by row index. Cells arrive through appendCell or the typed append shortcuts, and
 * endRow then counts the row. A shortcut whose form the column does not keep hands the cell to
 * appendCell, so both paths store the same thing. Reads rebuild Qt values (value, row), give
 * date-times as plain milliseconds for ordering (orderValue), or compare stored forms directly
 * (sameCell).
 */
#include "data/columnstore.h"

#include "data/storedvalue.h"
#include "engine/storeddatetime.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

namespace hb::data {

namespace {

// A date-time in the field's form or as the server's stored text; nullopt when it is neither.
std::optional<qint64> dateTimeKey(const QVariant& v) {
    // Only the wall-clock date and time are kept; value() reads the key back as Julian day = key /
    // DayMs and time of day = key % DayMs.
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return wallClockMs(dt.date(), dt.time());
    }
    // A plain date counts as midnight of that day.
    if (v.typeId() == QMetaType::QDate)
        return wallClockMs(v.toDate(), QTime(0, 0));
    QDate date;
    QTime time;
    // Any other value is read as text; text that does not parse gives nullopt, which appendCell
    // stores as a null cell.
    if (engine::parseStoredDateTimeParts(v.toString(), date, time))
        return wallClockMs(date, time);
    return std::nullopt;
}

} // namespace

// The number of types fixes the number of columns, and clear keeps it.
ColumnStore::ColumnStore(const QVector<FieldType>& types) {
    for (FieldType type : types) {
        Column column;
        column.type = type;
        m_columns.push_back(std::move(column));
    }
}

// Each column is replaced by a freshly built one of the same type instead of having its members
// emptied, so every vector starts again as newly constructed.
void ColumnStore::clear() {
    for (Column& c : m_columns) {
        Column empty;
        empty.type = c.type;
        c = std::move(empty);
    }
    m_size = 0;
}

void ColumnStore::append(const QVector<QVariant>& row) {
    // row.value(i) is a null QVariant past the row's end, so a short row stores nulls in its last
    // columns; values beyond the column count are ignored.
    for (int i = 0; i < int(m_columns.size()); ++i)
        appendCell(i, row.value(i));
    endRow();
}

void ColumnStore::appendCell(int column, const QVariant& v) {
    Column& c = m_columns[std::size_t(column)];
    bool null = v.isNull();
    // A null cell still pushes a placeholder (0, false, an empty text or byte array) so the typed
    // vector keeps one entry per row.
    switch (c.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Identity:
        c.integers.push_back(qint32(v.toLongLong()));
        break;
    case FieldType::Boolean:
        // Servers deliver 0/1, a boolean, or the text "true"/"1".
        c.flags.push_back(
            v.typeId() == QMetaType::QString
                ? (v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                   v.toString() == QLatin1String("1"))
                : v.toBool());
        break;
    case FieldType::DateTime: {
        const std::optional<qint64> key = null ? std::nullopt : dateTimeKey(v);
        // A date-time in neither form is stored as null rather than refused. For example, the text
        // "soon" gives no key, so null becomes true and 0 holds its place.
        null = !key;
        c.times.push_back(key.value_or(0));
        break;
    }
    case FieldType::Float:
        c.reals.push_back(v.toDouble());
        break;
    case FieldType::Text:
    case FieldType::Memo:
        // The null flag, not the empty text, later tells a null from "".
        c.texts.append(null ? QString() : v.toString());
        break;
    case FieldType::Blob:
        c.bytes.push_back(v.toByteArray());
        break;
    }
    // This is the single nulls entry for the cell, matching the single typed entry pushed above.
    c.nulls.push_back(null);
}

void ColumnStore::appendNull(int column) {
    // An invalid QVariant makes appendCell push the column's placeholder and a true null flag.
    appendCell(column, QVariant());
}

void ColumnStore::appendInteger(int column, qint64 value) {
    Column& c = m_columns[std::size_t(column)];
    switch (c.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Identity:
        c.integers.push_back(qint32(value));
        break;
    case FieldType::Boolean:
        // Any non-zero number is true.
        c.flags.push_back(value != 0);
        break;
    case FieldType::Float:
        c.reals.push_back(double(value));
        break;
    default:
        appendCell(column, QVariant(value));
        // The early return matters here because appendCell has already pushed the null flag, so
        // falling through would add a second one and misalign the row.
        return;
    }
    c.nulls.push_back(false);
}

void ColumnStore::appendReal(int column, double value) {
    Column& c = m_columns[std::size_t(column)];
    if (c.type != FieldType::Float) {
        appendCell(column, QVariant(value));
        return;
    }
    c.reals.push_back(value);
    c.nulls.push_back(false);
}

void ColumnStore::appendUtf8(int column, QByteArrayView text) {
    Column& c = m_columns[std::size_t(column)];
    if (c.type != FieldType::Text && c.type != FieldType::Memo) {
        // A Text or Memo column keeps the bytes as given; any other column first gets the decoded
        // text, so a DateTime column parses it as stored text.
        appendCell(column, QVariant(QString::fromUtf8(text)));
        return;
    }
    c.texts.append(text);
    c.nulls.push_back(false);
}

void ColumnStore::appendBytes(int column, QByteArrayView bytes) {
    Column& c = m_columns[std::size_t(column)];
    if (c.type != FieldType::Blob) {
        appendCell(column, QVariant(bytes.toByteArray()));
        return;
    }
    c.bytes.push_back(bytes.toByteArray());
    c.nulls.push_back(false);
}

void ColumnStore::appendBoolean(int column, bool value) {
    Column& c = m_columns[std::size_t(column)];
    switch (c.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Identity:
        // In an integer column the flag is stored as 0 or 1.
        c.integers.push_back(value);
        break;
    case FieldType::Boolean:
        c.flags.push_back(value);
        break;
    default:
        appendCell(column, QVariant(value));
        return;
    }
    c.nulls.push_back(false);
}

void ColumnStore::appendDateTime(int column, const QDate& date, const QTime& time) {
    Column& c = m_columns[std::size_t(column)];
    if (c.type != FieldType::DateTime) {
        appendCell(column, QVariant(QDateTime(date, time)));
        return;
    }
    // This is the same key dateTimeKey derives for a QDateTime, so both ways of appending compare
    // equal.
    c.times.push_back(wallClockMs(date, time));
    c.nulls.push_back(false);
}

// Built through value(), so an index outside the store gives a row of nulls.
QVector<QVariant> ColumnStore::row(int index) const {
    QVector<QVariant> values(int(m_columns.size()));
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        values[int(i)] = value(index, int(i));
    return values;
}

QVariant ColumnStore::orderValue(int index, int column) const {
    if (index < 0 || index >= m_size || column < 0 || column >= int(m_columns.size()))
        return {};
    const Column& c = m_columns[std::size_t(column)];
    if (c.type != FieldType::DateTime)
        return value(index, column);
    // The raw qint64 key orders date-times as numbers; a null cell stays null.
    return c.nulls[index] ? QVariant() : QVariant::fromValue(c.times[index]);
}

const TextColumn* ColumnStore::texts(int column) const {
    if (column < 0 || column >= int(m_columns.size()))
        return nullptr;
    const Column& c = m_columns[std::size_t(column)];
    return c.type == FieldType::Text || c.type == FieldType::Memo ? &c.texts : nullptr;
}

// Nothing is bounds-checked here: both indexes must lie inside their stores and the column must
// exist in both. Two nulls match, one null never does, texts compare as UTF-8 bytes and floats
// with ==.
bool ColumnStore::sameCell(int index, int column, const ColumnStore& other, int otherIndex) const {
    const Column& a = m_columns[std::size_t(column)];
    const Column& b = other.m_columns[std::size_t(column)];
    if (a.nulls[index] || b.nulls[otherIndex])
        return a.nulls[index] == b.nulls[otherIndex];
    switch (a.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Identity:
        return a.integers[index] == b.integers[otherIndex];
    case FieldType::Boolean:
        return a.flags[index] == b.flags[otherIndex];
    case FieldType::DateTime:
        return a.times[index] == b.times[otherIndex];
    case FieldType::Float:
        return a.reals[index] == b.reals[otherIndex];
    case FieldType::Text:
    case FieldType::Memo:
        return a.texts.utf8(index) == b.texts.utf8(otherIndex);
    case FieldType::Blob:
        return a.bytes[index] == b.bytes[otherIndex];
    }
    return false;
}

QVariant ColumnStore::value(int index, int column) const {
    if (index < 0 || index >= m_size || column < 0 || column >= int(m_columns.size()))
        return {};
    const Column& c = m_columns[std::size_t(column)];
    if (c.nulls[index])
        return {};
    switch (c.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Identity:
        return int(c.integers[index]);
    case FieldType::Boolean:
        return bool(c.flags[index]);
    case FieldType::DateTime:
        // For example, key 2451545 × DayMs + 3600000 gives Julian day 2451545 (2000-01-01) at
        // 01:00:00.
        return QDateTime(QDate::fromJulianDay(c.times[index] / DayMs),
                         QTime::fromMSecsSinceStartOfDay(int(c.times[index] % DayMs)));
    case FieldType::Float:
        return c.reals[index];
    case FieldType::Text:
    case FieldType::Memo:
        return c.texts.at(index);
    case FieldType::Blob:
        return c.bytes[index];
    }
    return {};
}

} // namespace hb::data
