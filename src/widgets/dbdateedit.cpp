/*
 * A day chosen in the calendar is typed into the box as date text and written at once; when the
 * column cannot be edited now, nothing is written.
 */
#include "widgets/dbdateedit.h"

#include "data/datetext.h"
#include "widgets/datedropdown.h"
#include "widgets/errorbox.h"

namespace hb::widgets {

DBDateEdit::DBDateEdit(QWidget* parent) : DBTextEdit(parent), m_dropDown(new DateDropDown(this)) {
    connect(m_dropDown, &DateDropDown::chosen, this, [this](QDate date) {
        guarded([&] {
            if (typeText(data::dateText(date)))
                dataBinding()->writeValue();
        });
    });
}

} // namespace hb::widgets
