#include "app/startup.h"

namespace hb::app {

// The sponsor window must exist before show, because the show step displays it.
std::unique_ptr<TREMainForm> startUp(StartupSteps steps) {
    auto form = std::make_unique<TREMainForm>(std::move(steps));
    form->create();
    form->createAdvertisingForm();
    form->show();
    return form;
}

} // namespace hb::app
