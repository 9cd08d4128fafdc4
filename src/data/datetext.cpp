/*
 * Builds the date and time formats used for showing and typing, renders date-times with them and
 * reads typed text back. dateFormat widens two-digit years and falls back to ISO for the C locale
 * or a format with month or day names. Parsing tries the given locale, then the C locale, whose
 * formats are ISO, and readDateTime tries the stored form before either.
 */
#include "data/datetext.h"

#include "engine/storeddatetime.h"

namespace hb::data {

namespace {

bool usesIso(const QLocale& locale) {
    return locale.language() == QLocale::C;
}

// A two-digit year is read back in the wrong century; four digits cannot be.
QString withFourDigitYears(const QString& format) {
    QString result;
    for (qsizetype i = 0; i < format.size();) {
        qsizetype run = 0;
        while (i + run < format.size() && format[i + run] == QLatin1Char('y'))
            ++run;
        if (run == 0) {
            result += format[i++];
            continue;
        }
        // Only a run of exactly two y's widens: "M/d/yy" becomes "M/d/yyyy", while runs of one,
        // three or four are copied as they are.
        result += QString(run == 2 ? 4 : run, QLatin1Char('y'));
        i += run;
    }
    return result;
}

} // namespace

QString dateFormat(const QLocale& locale) {
    const QString iso = QStringLiteral("yyyy-MM-dd");
    if (usesIso(locale))
        return iso;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Month and day names are not numeric.
    if (format.contains(QLatin1String("MMM")) || format.contains(QLatin1String("ddd")))
        return iso;
    return withFourDigitYears(format);
}

QString timeFormat(const QLocale& locale) {
    return usesIso(locale) ? QStringLiteral("HH:mm") : locale.timeFormat(QLocale::ShortFormat);
}

QString dateText(QDate date, const QLocale& locale) {
    return date.isValid() ? locale.toString(date, dateFormat(locale)) : QString();
}

QString dateTimeText(const QDateTime& when, const QLocale& locale) {
    if (!when.isValid())
        return {};
    const QString date = dateText(when.date(), locale);
    // Midnight shows as the date alone, which parseDateTimeText reads back as the start of that
    // day, so a date-only value round-trips.
    if (when.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(when.time(), timeFormat(locale));
}

QDateTime parseDateTimeText(const QString& text, const QLocale& locale) {
    // simplified() trims and collapses runs of whitespace, so text typed with several spaces
    // between date and time still matches the single space the formats use.
    const QString typed = text.simplified();
    for (const QLocale& reading : {locale, QLocale::c()}) {
        const QString date = dateFormat(reading);
        const QDateTime withTime =
            reading.toDateTime(typed, date + QLatin1Char(' ') + timeFormat(reading));
        if (withTime.isValid())
            return withTime;
        const QDate alone = reading.toDate(typed, date);
        if (alone.isValid())
            return alone.startOfDay();
    }
    return {};
}

QDateTime readDateTime(const QString& text, const QLocale& locale) {
    const QDateTime stored = engine::parseStoredDateTime(text);
    return stored.isValid() ? stored : parseDateTimeText(text, locale);
}

} // namespace hb::data
