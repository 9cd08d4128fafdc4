#pragma once

#include "data/field.h"

#include <QVariant>

namespace hb::data {

// A value as the server delivered it, in the form a field of `type` holds: date-times from their
// stored text, booleans from 0/1, whole numbers as int. Never refuses: what the server holds is
// shown as it is.
QVariant storedValue(FieldType type, const QVariant& raw);

// Equal values, two nulls included.
bool sameValue(const QVariant& a, const QVariant& b);

} // namespace hb::data
