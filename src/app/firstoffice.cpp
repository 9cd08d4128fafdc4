/*
 * Runs before anything needs the engine's configuration. When its file exists, it returns at once.
 * Otherwise the user chooses an empty or demo office, and the installer lays it out inside the
 * error guard, whose result is returned.
 */
#include "app/firstoffice.h"

#include "app/officechoicedialog.h"
#include "engine/config.h"
#include "installer.h"
#include "platform/machine.h"
#include "widgets/dialogs.h"
#include "widgets/errorbox.h"

#include <QFileInfo>

namespace hb::app {

bool offerFirstOffice() {
    if (QFileInfo::exists(engine::engineConfigPath()))
        return true;
    OfficeChoiceDialog choice(platform::machineRoot());
    const int answer = widgets::dialogs().execModal(choice);
    // Any other answer, such as closing the dialog, is taken as a refusal.
    if (answer != OfficeChoiceDialog::EmptyOffice && answer != OfficeChoiceDialog::DemoOffice)
        return false;
    setup::InstallOptions options;
    options.demo = answer == OfficeChoiceDialog::DemoOffice;
    return widgets::guarded([&options] { setup::installMachine(options); });
}

} // namespace hb::app
