#include "app/startupsteps.h"

#include "settings/wizard/checkdbconnection.h"

namespace hb::app {

// The translations and the web tab fill these in as they arrive.
StartupSteps programSteps() {
    StartupSteps steps;
    steps.connectionWizard = [] { settings::runConnectionWizard(); };
    steps.loadLanguage = [](TREMainForm&, const QString&) {};
    steps.showWebStartPage = [](TREMainForm&) {};
    return steps;
}

} // namespace hb::app
