#pragma once

#include <QColor>

class QLabel;

namespace hb::widgets {

// Draws the label's text in `colour`. A label takes its ink from the background role it
// inherits, which on the main window is the button face's (ButtonText), so setting WindowText
// alone does not show.
void setLabelColour(QLabel* label, const QColor& colour);

} // namespace hb::widgets
