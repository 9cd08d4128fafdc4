#pragma once

namespace hb::app {

// The first start of a user without a machine root (no engine.cfg below it): offers to lay out
// an empty office or the demo office with the installer's own code, rather than leaving the
// connection wizard with nothing to repair. Returns true when there is an office to start on;
// false when the user declined (a silent end) or laying it out failed (shown in the error box).
bool offerFirstOffice();

} // namespace hb::app
