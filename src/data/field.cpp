/*
 * Names the field types, turns raw stored values into typed ones, and lets a Field read and write
 * its dataset's current record. A Field holds no value itself: it finds its index in the dataset
 * and goes through fieldValue, fieldOldValue and setFieldValue. Every write passes convert, which
 * clears empty text to null, turns text, numbers and booleans into the field's type and throws
 * DatabaseError on what does not fit.
 */
#include "data/field.h"

#include "data/dataset.h"
#include "data/datetext.h"
#include "data/storedvalue.h"
#include "data/valuetext.h"
#include "engine/storeddatetime.h"
#include "platform/errors.h"

#include <cmath>
#include <limits>

namespace hb::data {

QString fieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::SmallInt:
        return QStringLiteral("Small integer");
    case FieldType::Text:
        return QStringLiteral("Text");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    case FieldType::DateTime:
        return QStringLiteral("Date-time");
    case FieldType::Identity:
        return QStringLiteral("Identity");
    }
    return {};
}

bool isWholeNumber(FieldType type) {
    return type == FieldType::Integer || type == FieldType::SmallInt || type == FieldType::Identity;
}

bool isNumber(FieldType type) {
    return isWholeNumber(type) || type == FieldType::Float;
}

qint64 wallClockMs(const QDate& date, const QTime& time) {
    // Whole Julian days times DayMs, plus the milliseconds since midnight; no time zone is
    // consulted.
    return date.toJulianDay() * DayMs + time.msecsSinceStartOfDay();
}

bool sameValue(const QVariant& a, const QVariant& b) {
    // A null matches only a null, so null against 0 or an empty text counts as a change; two
    // non-null values compare with QVariant equality.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

// Reads a raw stored value into the type the field holds without raising an error of its own: text
// that does not parse as a date-time becomes null, and a text boolean is true only for "true" in
// any case or "1".
QVariant storedValue(FieldType type, const QVariant& raw) {
    if (raw.isNull())
        return {};
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Identity:
        return raw.toInt();
    case FieldType::Float:
        return raw.toDouble();
    case FieldType::Boolean:
        if (raw.typeId() == QMetaType::QString)
            return raw.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                   raw.toString() == QLatin1String("1");
        return raw.toBool();
    case FieldType::Text:
    case FieldType::Memo:
        return raw.toString();
    case FieldType::Blob:
        return raw.toByteArray();
    case FieldType::DateTime:
        if (raw.typeId() == QMetaType::QDateTime)
            return raw;
        if (raw.typeId() == QMetaType::QDate)
            return raw.toDate().startOfDay();
        {
            const QDateTime dt = engine::parseStoredDateTime(raw.toString());
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
    }
    return raw;
}

namespace {

// Bool is not counted, so convert handles it separately for whole numbers and refuses it for
// Float.
bool holdsNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Cuts to `width` characters (code points, so no letter is split in half).
QString cutToWidth(const QString& text, int width) {
    // size() counts UTF-16 units, so a text over width by that count may still fit in code points
    // and come back whole. With width 2 and "a", a surrogate pair, "b": the pair counts once,
    // chars reaches 2 at index 3, and left(3) keeps the a and the pair.
    if (width <= 0 || text.size() <= width)
        return text;
    int chars = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (chars == width)
            return text.left(i);
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++chars;
    }
    return text;
}

} // namespace

Field::Field(DataSet* dataSet, const FieldDef& def) : m_dataSet(dataSet), m_def(def) {}

QString Field::objectName() const {
    // The dataset's object name followed directly by the field name, as "Orders" and "Total" give
    // "OrdersTotal"; without a dataset, the field name alone.
    return (m_dataSet ? m_dataSet->objectName() : QString()) + m_def.name;
}

QVariant Field::value() const {
    // value(), oldValue() and setValue() dereference m_dataSet, so the field must belong to a
    // dataset.
    return m_dataSet->fieldValue(m_dataSet->fieldIndex(this));
}

QVariant Field::oldValue() const {
    return m_dataSet->fieldOldValue(m_dataSet->fieldIndex(this));
}

void Field::setValue(const QVariant& value) {
    // The read-only check comes before conversion, so a read-only field refuses even a value that
    // would not convert.
    if (m_def.readOnly)
        throw DatabaseError(QStringLiteral("Field '%1' cannot be modified.").arg(m_def.name));
    // Converting first lets the identity check compare like with like: text "5" becomes 5 and
    // matches a current 5, so writing an identity its own value passes.
    const QVariant converted = convert(value);
    // The server assigns an identity: a changed one would never be written, yet would show.
    if (m_def.type == FieldType::Identity && !sameValue(converted, this->value()))
        throw DatabaseError(
            QStringLiteral("Field '%1' is numbered by the database and cannot be changed.")
                .arg(m_def.name));
    m_dataSet->setFieldValue(m_dataSet->fieldIndex(this), converted);
}

QVariant Field::convert(const QVariant& value) const {
    if (value.isNull())
        return {};
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString() : QString();
    // What a user clears is empty, not an empty text or false.
    if (isText && text.isEmpty())
        return {};
    const auto notValid = [&](const QString& what) {
        return DatabaseError(QStringLiteral("'%1' is not a valid %2 for field '%3'.")
                                 .arg(value.toString(), what, m_def.name));
    };
    switch (m_def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Identity: {
        double number = 0;
        if (isText) {
            // Text must read as a number with no fraction: "3.0" gives 3, "3.5" is refused; a bool
            // gives 1 or 0; any other non-number type is refused.
            const std::optional<double> d = readNumber(text);
            if (!d || *d != std::trunc(*d))
                throw notValid(QStringLiteral("whole number"));
            number = *d;
        } else if (value.typeId() == QMetaType::Bool) {
            number = value.toBool() ? 1 : 0;
        } else if (holdsNumber(value)) {
            number = value.toDouble();
            if (!std::isfinite(number) || number != std::trunc(number))
                throw notValid(QStringLiteral("whole number"));
        } else {
            throw notValid(QStringLiteral("whole number"));
        }
        // The range is checked on the double before the cast, so int(number) cannot overflow:
        // 40000 is refused for a SmallInt (range -32768 to 32767) but fits an Integer.
        const bool small = m_def.type == FieldType::SmallInt;
        const double low = small ? -32768.0 : double(std::numeric_limits<qint32>::min());
        const double high = small ? 32767.0 : double(std::numeric_limits<qint32>::max());
        if (number < low || number > high)
            throw DatabaseError(
                QStringLiteral("'%1' is not a valid value for field '%2'. The allowed range is "
                               "%3 to %4.")
                    .arg(value.toString(), m_def.name, QString::number(qint64(low)),
                         QString::number(qint64(high))));
        return int(number);
    }
    case FieldType::Float: {
        double number = 0;
        if (isText) {
            const std::optional<double> d = readNumber(text);
            if (!d)
                throw notValid(QStringLiteral("number"));
            number = *d;
        } else if (holdsNumber(value)) {
            number = value.toDouble();
        } else {
            throw notValid(QStringLiteral("number"));
        }
        // Infinity and NaN are refused whether typed or passed as numbers.
        if (!std::isfinite(number))
            throw notValid(QStringLiteral("number"));
        return number;
    }
    case FieldType::Boolean: {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool();
        if (holdsNumber(value))
            return value.toDouble() != 0;
        // Reached for text and for any value that is neither bool nor number; for the latter text
        // is empty and ends in the error. Trimmed and lowered, " Yes " reads as true.
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("t") ||
            t == QLatin1String("y") || t == QLatin1String("1"))
            return true;
        if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("f") ||
            t == QLatin1String("n") || t == QLatin1String("0"))
            return false;
        throw notValid(QStringLiteral("yes/no value"));
    }
    case FieldType::Text:
        // Cut to the field's size in code points; a size of zero or less keeps the whole text.
        return cutToWidth(value.toString(), m_def.size);
    case FieldType::Memo:
        return value.toString();
    case FieldType::Blob:
        if (isText)
            return text.toUtf8();
        return value.toByteArray();
    case FieldType::DateTime: {
        if (value.typeId() == QMetaType::QDateTime) {
            // An invalid date-time clears the field rather than failing; a bare date becomes
            // midnight of that day.
            if (!value.toDateTime().isValid())
                return {};
            return value;
        }
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().startOfDay();
        // Everything else is read as typed date text through readDateTime; a value that is not
        // text reaches it as an empty string.
        const QDateTime dt = readDateTime(text);
        if (!dt.isValid())
            throw notValid(QStringLiteral("date and time"));
        return dt;
    }
    }
    return value;
}

QString Field::asString() const {
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (m_def.type) {
    case FieldType::Float:
        // Fifteen significant digits, so 0.1 shows as "0.1" rather than its longer binary
        // expansion.
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::DateTime: {
        // The stored form, without milliseconds when there are none.
        const QDateTime dt = v.toDateTime();
        const QString stored = engine::storedDateTimeText(dt);
        return dt.time().msec() ? stored : stored.chopped(4);
    }
    case FieldType::Blob:
        return {};
    default:
        return v.toString();
    }
}

void Field::setAsString(const QString& text) {
    // Goes through setValue, so the read-only, conversion and identity rules apply and an empty
    // text stores null.
    setValue(text);
}

int Field::asInteger() const {
    // These getters read a null as QVariant's default: 0, 0.0, false, an invalid date-time or
    // empty bytes.
    return value().toInt();
}

double Field::asFloat() const {
    return value().toDouble();
}

bool Field::asBoolean() const {
    return value().toBool();
}

QDateTime Field::asDateTime() const {
    return value().toDateTime();
}

QByteArray Field::asBytes() const {
    return value().toByteArray();
}

} // namespace hb::data
