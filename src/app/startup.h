#pragma once

#include "app/mainform.h"

#include <memory>

namespace hb::app {

// Start-up from the main window on: builds it, runs its creation step (connecting, the wizard
// when needed, the list query), creates the sponsor window hidden and shows the main window,
// whose show step opens the settings, applies the language, chooses the web tab's start page and
// shows the sponsor window. Errors are reported on the way; the window opens all the same.
std::unique_ptr<TREMainForm> startUp(StartupSteps steps);

} // namespace hb::app
