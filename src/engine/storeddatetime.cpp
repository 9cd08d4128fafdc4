/*
 * Writes and reads the fixed-position date-time text. storedDateTimeText formats it,
 * parseStoredDateTimeParts checks each digit group and separator at its known offset, and
 * parseStoredDateTime turns the parts into a QDateTime, which is invalid on failure.
 */
#include "engine/storeddatetime.h"

namespace hb::engine {

namespace {

// Reads `count` digits at `at`; -1 when any is not a digit.
int digits(const QString& t, qsizetype at, int count) {
    // The range check comes first, so a short text gives -1 rather than a read past its end.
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

QString storedDateTimeText(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

bool parseStoredDateTimeParts(const QString& text, QDate& date, QTime& time) {
    // Read by hand: this runs for every row of a list, where QDateTime::fromString is slow.
    const QString t = text.trimmed();
    const int year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2);
    // t[4] and t[7] are read only after the day's digits at offsets 8 and 9 succeeded, so the text
    // then has at least ten characters.
    if (year < 0 || month < 0 || day < 0 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-'))
        return false;
    date = QDate(year, month, day);
    // A bare date stands for midnight.
    time = QTime(0, 0);
    if (t.size() > 10) {
        const QChar sep = t[10];
        const int hour = digits(t, 11, 2), minute = digits(t, 14, 2);
        // For example, "2003-05-17T14:30" passes here and ends at offset 16, giving 14:30:00.000.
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
        // This rejects trailing text. "2003-05-17 14:30:00.0001" ends at offset 23 but has 24
        // characters, so it fails.
        if (end != t.size())
            return false;
        time = QTime(hour, minute, second, ms);
    }
    // QDate and QTime reject values the digit checks let through, such as month 13 or hour 25.
    return date.isValid() && time.isValid();
}

QDateTime parseStoredDateTime(const QString& text) {
    QDate date;
    QTime time;
    if (!parseStoredDateTimeParts(text, date, time))
        return {};
    return QDateTime(date, time);
}

} // namespace hb::engine
