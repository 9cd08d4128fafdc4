#pragma once

#include <QDateTime>
#include <QString>

namespace hb::engine {

// How the local instance's files hold a date-time: the text "2003-05-17 14:30:00.000", hours
// on the 24-hour clock, so that text order is time order. Statements compare with it in the
// same form on both engines.
QString storedDateTimeText(const QDateTime& when);

// That text read back, also without milliseconds or seconds, with a "T", or a bare date.
// Invalid when the text is none of these.
QDateTime parseStoredDateTime(const QString& text);
// The same, as a date and a time of day; false when the text is none of these.
bool parseStoredDateTimeParts(const QString& text, QDate& date, QTime& time);

} // namespace hb::engine
