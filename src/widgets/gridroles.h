#pragma once

#include <Qt>

namespace hb::widgets {

// Item roles the grid models share beyond Qt's own.
enum GridRole {
    // The value that names a data row's record (its key), the same in every column.
    RecordKeyRole = Qt::UserRole + 1,
    // A group row's value of the grouping column (null for the group of empty values).
    GroupValueRole,
    // A cell's value in a form that orders as the value does and is quick to make for every row
    // (a date-time as its wall-clock milliseconds); models that do not answer it are ordered by
    // their edit role.
    SortKeyRole,
};

} // namespace hb::widgets
