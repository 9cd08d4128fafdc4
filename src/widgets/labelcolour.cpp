/*
 * Recolours a label's text by setting WindowText in a copy of its palette and making WindowText
 * its foreground role.
 */
#include "widgets/labelcolour.h"

#include <QLabel>
#include <QPalette>

namespace hb::widgets {

void setLabelColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setForegroundRole(QPalette::WindowText);
}

} // namespace hb::widgets
