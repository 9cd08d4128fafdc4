#include "app/startupsteps.h"

#include "app/mainform.h"
#include "settings/wizard/checkdbconnection.h"
#include "web/webpagetab.h"

namespace hb::app {

// The translations fill theirs in as they arrive.
StartupSteps programSteps() {
    StartupSteps steps;
    steps.connectionWizard = [] { settings::runConnectionWizard(); };
    steps.loadLanguage = [](TREMainForm&, const QString&) {};
    steps.showWebStartPage = [](TREMainForm& form) { form.WebPageTab->ShowStartPage(); };
    return steps;
}

} // namespace hb::app
