#include "app/startupsteps.h"

#include "app/mainform.h"
#include "lang/languagestep.h"
#include "settings/wizard/checkdbconnection.h"
#include "web/webpagetab.h"

namespace hb::app {

// Binds each step to the program's own code. The wizard runs without a form. Language loading
// fills the form's form and message resources. The start page goes to the form's web tab. The form
// is supplied at call time, so the lambdas capture nothing.
StartupSteps programSteps() {
    StartupSteps steps;
    steps.connectionWizard = [] { settings::runConnectionWizard(); };
    steps.loadLanguage = [](TREMainForm& form, const QString& language) {
        lang::loadLanguage(*form.smlFormLangRes1, *form.smlMsgLangRes1, language);
    };
    steps.showWebStartPage = [](TREMainForm& form) { form.WebPageTab->ShowStartPage(); };
    return steps;
}

} // namespace hb::app
