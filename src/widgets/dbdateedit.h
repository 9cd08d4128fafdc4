#pragma once

#include "widgets/dbtextedit.h"

namespace hb::widgets {

class DateDropDown;

// A date box: the column's date (and its time of day, unless midnight) as dates are shown
// everywhere, typed or chosen from the drop-down calendar, which writes the chosen day at once.
class DBDateEdit : public DBTextEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    DateDropDown* dropDown() const { return m_dropDown; }

private:
    DateDropDown* m_dropDown;
};

} // namespace hb::widgets
