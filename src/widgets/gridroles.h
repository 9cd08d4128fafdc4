#pragma once

#include <Qt>

namespace hb::widgets {

// Item roles the grid models share beyond Qt's own.
enum GridRole {
    // The value that names a data row's record (its key), the same in every column.
    RecordKeyRole = Qt::UserRole + 1,
    // A group row's value of the grouping column (null for the group of empty values).
    GroupValueRole,
};

} // namespace hb::widgets
