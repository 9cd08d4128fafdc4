#pragma once

namespace hb::widgets {

// The windows are laid out for "Tahoma" and "MS Sans Serif". Debian's fonts-wine ships free
// fonts of the same names and metrics that fontconfig does not list; this registers them with
// the application so captions fit as designed. Returns how many fonts were added.
int loadWindowsFonts();

} // namespace hb::widgets
