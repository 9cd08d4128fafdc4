#include "data/columnstore.h"

#include "data/storedvalue.h"

#include <QDateTime>
#include <optional>

namespace hb::data {

namespace {

// Date-times are kept as wall-clock milliseconds since the Julian day 0, without a time zone:
// converting every row to and from UTC costs more than the whole rest of a list's load.
constexpr qint64 DayMs = 86400000;

qint64 wallClockMs(const QDate& date, const QTime& time) {
    return date.toJulianDay() * DayMs + time.msecsSinceStartOfDay();
}

// A date-time in the field's form or as the server's stored text; nullopt when it is neither.
std::optional<qint64> dateTimeKey(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return wallClockMs(dt.date(), dt.time());
    }
    if (v.typeId() == QMetaType::QDate)
        return wallClockMs(v.toDate(), QTime(0, 0));
    QDate date;
    QTime time;
    if (parseDateTimeParts(v.toString(), date, time))
        return wallClockMs(date, time);
    return std::nullopt;
}

} // namespace

ColumnStore::ColumnStore(const QVector<FieldType>& types) {
    for (FieldType type : types)
        m_columns.push_back(Column{type, {}, {}, {}, {}, {}, {}});
}

void ColumnStore::clear() {
    for (Column& c : m_columns)
        c = Column{c.type, {}, {}, {}, {}, {}, {}};
    m_size = 0;
}

void ColumnStore::append(const QVector<QVariant>& row) {
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        Column& c = m_columns[i];
        const QVariant& v = row.value(int(i));
        if (c.type == FieldType::DateTime) {
            const std::optional<qint64> key = v.isNull() ? std::nullopt : dateTimeKey(v);
            c.nulls.push_back(!key);
            c.numbers.push_back(key.value_or(0));
            continue;
        }
        c.nulls.push_back(v.isNull());
        switch (c.type) {
        case FieldType::Integer:
        case FieldType::SmallInt:
        case FieldType::Identity:
        case FieldType::Boolean:
            c.numbers.push_back(v.toLongLong());
            break;
        case FieldType::DateTime:
            break;
        case FieldType::Float:
            c.reals.push_back(v.toDouble());
            break;
        case FieldType::Text:
        case FieldType::Memo:
            c.starts.push_back(c.text.size());
            c.text += v.toString();
            break;
        case FieldType::Blob:
            c.bytes.push_back(v.toByteArray());
            break;
        }
    }
    ++m_size;
}

QVector<QVariant> ColumnStore::row(int index) const {
    QVector<QVariant> values(int(m_columns.size()));
    if (index < 0 || index >= m_size)
        return values;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        if (c.nulls[index])
            continue;
        QVariant& v = values[int(i)];
        switch (c.type) {
        case FieldType::Integer:
        case FieldType::SmallInt:
        case FieldType::Identity:
            v = int(c.numbers[index]);
            break;
        case FieldType::Boolean:
            v = c.numbers[index] != 0;
            break;
        case FieldType::DateTime:
            v = QDateTime(QDate::fromJulianDay(c.numbers[index] / DayMs),
                          QTime::fromMSecsSinceStartOfDay(int(c.numbers[index] % DayMs)));
            break;
        case FieldType::Float:
            v = c.reals[index];
            break;
        case FieldType::Text:
        case FieldType::Memo: {
            const qsizetype start = c.starts[index];
            const qsizetype end = index + 1 < m_size ? c.starts[index + 1] : c.text.size();
            v = c.text.mid(start, end - start);
            break;
        }
        case FieldType::Blob:
            v = c.bytes[index];
            break;
        }
    }
    return values;
}

} // namespace hb::data
