#pragma once

#include <QPixmap>

namespace hb::settings {

// The wizard's side picture, 169 × 312: a database drum on a blue band with a plug reaching
// for it. Drawn, so the program carries no picture file for it.
QPixmap connectionWizardPicture();

} // namespace hb::settings
