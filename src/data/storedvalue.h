#pragma once

#include "data/field.h"

#include <QVariant>

namespace hb::data {

// A value as the server delivered it, in the form a field of `type` holds: date-times from their
// stored text, booleans from 0/1, whole numbers as int. Never refuses: what the server holds is
// shown as it is.
QVariant storedValue(FieldType type, const QVariant& raw);

// A date and time of day as milliseconds of the wall-clock reading since the Julian day 0,
// without a time zone: converting every row of a list to and from UTC costs more than the rest
// of its load, and the wall-clock reading orders as the instants do.
inline constexpr qint64 DayMs = 86400000;
qint64 wallClockMs(const QDate& date, const QTime& time);

// Equal values, two nulls included.
bool sameValue(const QVariant& a, const QVariant& b);

} // namespace hb::data
