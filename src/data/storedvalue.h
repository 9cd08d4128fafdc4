#pragma once

#include "data/field.h"

#include <QVariant>

namespace hb::data {

// A value as the server delivered it, in the form a field of `type` holds: date-times from their
// stored text, booleans from 0/1, whole numbers as int. Never refuses: what the server holds is
// shown as it is.
QVariant storedValue(FieldType type, const QVariant& raw);

// Date-time text as the program writes and reads it ("2003-05-17 14:30:00.000"), also without
// milliseconds or seconds, with a "T", or a bare date. Invalid when the text is none of these.
QDateTime parseDateTime(const QString& text);
// The same, as a date and a time of day; false when the text is none of these.
bool parseDateTimeParts(const QString& text, QDate& date, QTime& time);

// Equal values, two nulls included.
bool sameValue(const QVariant& a, const QVariant& b);

} // namespace hb::data
