#pragma once

namespace hb::app {

class TREMainForm;

// For timing start-up from outside the program: when HOLLENBY_REPORT_PAINTED is set, the program
// writes "list painted" to its standard output once the property list has painted its rows, and
// "sponsor loading" when the sponsor window's page starts loading. Otherwise it does nothing.
void reportPaintingWhenAsked(TREMainForm& form);

} // namespace hb::app
