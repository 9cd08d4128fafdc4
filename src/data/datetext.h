#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace hb::data {

// The one way dates are shown and typed, in boxes and grids alike: the locale's numeric short
// date with the year in four digits, or ISO yyyy-MM-dd where the locale has no numeric one (as
// C/POSIX); a time of day other than midnight follows in the locale's short time format.
QString dateFormat(const QLocale& locale = QLocale());
QString timeFormat(const QLocale& locale = QLocale());

QString dateText(QDate date, const QLocale& locale = QLocale());
// The date alone at midnight, the date and the time otherwise; empty for an invalid value.
QString dateTimeText(const QDateTime& when, const QLocale& locale = QLocale());

// A date, or a date and a time, typed in that format or in ISO form; invalid when the text is
// neither.
QDateTime parseDateTimeText(const QString& text, const QLocale& locale = QLocale());

// The one reading of a typed date wherever one is typed (editor, grid, search page): the stored
// form (engine::parseStoredDateTime) or as dates are shown. A two-digit year is no date rather
// than one in the wrong century.
QDateTime readDateTime(const QString& text, const QLocale& locale = QLocale());

} // namespace hb::data
