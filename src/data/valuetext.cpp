/*
 * Turns field values into the text that boxes and grids show, and reads typed numbers back, both
 * by a locale.
 */
#include "data/valuetext.h"

#include "data/datetext.h"

#include <cmath>

namespace hb::data {

QString displayText(FieldType type, const QVariant& value, const QLocale& locale) {
    if (value.isNull())
        return {};
    QLocale shown = locale;
    // Without group separators, the shown number reads back through readNumber as the same value.
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (type) {
    case FieldType::DateTime:
        return dateTimeText(value.toDateTime(), locale);
    case FieldType::Float:
        // 15 significant digits in 'g' form, switching to an exponent for very large or very small
        // magnitudes.
        return shown.toString(value.toDouble(), 'g', 15);
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Identity:
        return shown.toString(value.toLongLong());
    case FieldType::Boolean:
    case FieldType::Blob:
        return {};
    case FieldType::Text:
    case FieldType::Memo:
        return value.toString();
    }
    return {};
}

std::optional<double> readNumber(const QString& text, const QLocale& locale) {
    const QString typed = text.trimmed();
    // The locale first: "1,500" is fifteen hundred in the United States and one and a half in
    // Germany, as the user there reads it.
    bool ok = false;
    double number = locale.toDouble(typed, &ok);
    if (!ok) {
        QLocale own = QLocale::c();
        // The C fallback refuses separators, so "1,500" that the locale rejected does not read as
        // 1500 here.
        own.setNumberOptions(QLocale::RejectGroupSeparator);
        number = own.toDouble(typed, &ok);
    }
    // Infinity or not-a-number typed as text counts as no number.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace hb::data
