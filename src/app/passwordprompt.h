#pragma once

namespace hb::app {

// Lets the database session ask the user, through the application's dialogs, for the password
// of a protected local table that none of its passwords opens.
void askTablePasswordsThroughDialogs();

} // namespace hb::app
