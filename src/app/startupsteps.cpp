#include "app/startupsteps.h"

namespace hb::app {

// The wizard, the translations and the web tab fill these in as they arrive.
StartupSteps programSteps() {
    StartupSteps steps;
    steps.connectionWizard = [] {};
    steps.loadLanguage = [](TREMainForm&, const QString&) {};
    steps.showWebStartPage = [](TREMainForm&) {};
    return steps;
}

} // namespace hb::app
