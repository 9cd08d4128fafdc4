/*
 * A text box whose drop-down calendar writes the chosen date into it, formatted by data::dateText.
 */
#include "widgets/griddateeditor.h"

#include "data/datetext.h"
#include "widgets/datedropdown.h"

namespace hb::widgets {

GridDateEditor::GridDateEditor(QWidget* parent)
    : QLineEdit(parent), m_dropDown(new DateDropDown(this)) {
    connect(m_dropDown, &DateDropDown::chosen, this,
            [this](QDate date) { setText(data::dateText(date)); });
}

} // namespace hb::widgets
