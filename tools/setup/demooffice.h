#pragma once

#include <QSqlDatabase>

namespace hb::setup {

// Adds `count` realistic properties, each with a few dated tasks, in one transaction. The same
// seed gives the same office. Type ids refer to the installed type lists.
void addDemoProperties(QSqlDatabase db, bool postgres, int count, unsigned seed = 2003);

} // namespace hb::setup
