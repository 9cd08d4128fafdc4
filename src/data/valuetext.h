#pragma once

#include "data/field.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace hb::data {

// A value as boxes and grids show it, and as their editors start from: dates as dateTimeText,
// numbers as the locale writes them without group separators (so that the text reads back as
// the same number), texts as they are; nothing for an empty value, a yes/no value (its check
// box shows it) or a picture.
QString displayText(FieldType type, const QVariant& value, const QLocale& locale = QLocale());

// Whether a typed text is a number, and which: as the locale writes numbers (its decimal sign,
// group separators allowed), or else in the program's own notation (a point for decimals, no
// separators), an exponent allowed either way; spaces around it do not count. Nothing for any
// other text, for a text of spaces and for infinity or not-a-number.
std::optional<double> readNumber(const QString& text, const QLocale& locale = QLocale());

} // namespace hb::data
