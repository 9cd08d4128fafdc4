#pragma once

#include <QString>
#include <functional>

namespace hb::app {

class TREMainForm;

// The steps of start-up that other parts of the program supply.
struct StartupSteps {
    // After a failed first connection: creates the connection wizard with no owner window,
    // runs it (modally when it needs the user) and destroys it.
    std::function<void()> connectionWizard;
    // Loads the form and message translations of `language` (not "English").
    std::function<void(TREMainForm& form, const QString& language)> loadLanguage;
    // Points the browser of the "Web Server" tab at its start address.
    std::function<void(TREMainForm& form)> showWebStartPage;
};

// The program's own steps.
StartupSteps programSteps();

} // namespace hb::app
