#include "data/field.h"

#include "data/dataset.h"
#include "data/datetext.h"
#include "data/storedvalue.h"
#include "platform/errors.h"

#include <QLocale>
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

namespace {

// Reads `count` digits at `at`; -1 when any is not a digit.
int digits(const QString& t, qsizetype at, int count) {
    if (at + count > t.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = t[at + i];
        if (!c.isDigit())
            return -1;
        value = value * 10 + c.digitValue();
    }
    return value;
}

} // namespace

bool parseDateTimeParts(const QString& text, QDate& date, QTime& time) {
    // Read by hand: this runs for every row of a list, where QDateTime::fromString is slow.
    const QString t = text.trimmed();
    const int year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2);
    if (year < 0 || month < 0 || day < 0 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-'))
        return false;
    date = QDate(year, month, day);
    time = QTime(0, 0);
    if (t.size() > 10) {
        const QChar sep = t[10];
        const int hour = digits(t, 11, 2), minute = digits(t, 14, 2);
        if ((sep != QLatin1Char(' ') && sep != QLatin1Char('T')) || hour < 0 || minute < 0 ||
            t.size() < 16 || t[13] != QLatin1Char(':'))
            return false;
        int second = 0, ms = 0;
        qsizetype end = 16;
        if (t.size() > 16) {
            second = digits(t, 17, 2);
            if (t[16] != QLatin1Char(':') || second < 0)
                return false;
            end = 19;
            if (t.size() > 19) {
                ms = digits(t, 20, 3);
                if (t[19] != QLatin1Char('.') || ms < 0)
                    return false;
                end = 23;
            }
        }
        if (end != t.size())
            return false;
        time = QTime(hour, minute, second, ms);
    }
    return date.isValid() && time.isValid();
}

QDateTime parseDateTime(const QString& text) {
    QDate date;
    QTime time;
    if (!parseDateTimeParts(text, date, time))
        return {};
    return QDateTime(date, time);
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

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
            const QDateTime dt = parseDateTime(raw.toString());
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
    }
    return raw;
}

namespace {

bool isNumber(const QVariant& v) {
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

// A number as a user reads it: "12.5" in the program's own notation, also accepted as the
// locale writes it.
std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok)
        return d;
    const double l = QLocale().toDouble(text.trimmed(), &ok);
    if (ok)
        return l;
    return std::nullopt;
}

// Cuts to `width` characters (code points, so no letter is split in half).
QString cutToWidth(const QString& text, int width) {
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
    return (m_dataSet ? m_dataSet->objectName() : QString()) + m_def.name;
}

QVariant Field::value() const {
    return m_dataSet->fieldValue(m_dataSet->fieldIndex(this));
}

QVariant Field::oldValue() const {
    return m_dataSet->fieldOldValue(m_dataSet->fieldIndex(this));
}

void Field::setValue(const QVariant& value) {
    if (m_def.readOnly)
        throw DatabaseError(QStringLiteral("Field '%1' cannot be modified.").arg(m_def.name));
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
            bool ok = false;
            number = double(text.trimmed().toLongLong(&ok));
            if (!ok) {
                const std::optional<double> d = parseNumber(text);
                if (!d || *d != std::trunc(*d))
                    throw notValid(QStringLiteral("whole number"));
                number = *d;
            }
        } else if (value.typeId() == QMetaType::Bool) {
            number = value.toBool() ? 1 : 0;
        } else if (isNumber(value)) {
            number = value.toDouble();
            if (!std::isfinite(number) || number != std::trunc(number))
                throw notValid(QStringLiteral("whole number"));
        } else {
            throw notValid(QStringLiteral("whole number"));
        }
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
            const std::optional<double> d = parseNumber(text);
            if (!d)
                throw notValid(QStringLiteral("number"));
            number = *d;
        } else if (isNumber(value)) {
            number = value.toDouble();
        } else {
            throw notValid(QStringLiteral("number"));
        }
        if (!std::isfinite(number))
            throw notValid(QStringLiteral("number"));
        return number;
    }
    case FieldType::Boolean: {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool();
        if (isNumber(value))
            return value.toDouble() != 0;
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
        return cutToWidth(value.toString(), m_def.size);
    case FieldType::Memo:
        return value.toString();
    case FieldType::Blob:
        if (isText)
            return text.toUtf8();
        return value.toByteArray();
    case FieldType::DateTime: {
        if (value.typeId() == QMetaType::QDateTime) {
            if (!value.toDateTime().isValid())
                return {};
            return value;
        }
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().startOfDay();
        QDateTime dt = parseDateTime(text);
        if (!dt.isValid())
            dt = parseDateTimeText(text); // as the boxes and grids show dates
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
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case FieldType::Blob:
        return {};
    default:
        return v.toString();
    }
}

void Field::setAsString(const QString& text) {
    setValue(text);
}

int Field::asInteger() const {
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
