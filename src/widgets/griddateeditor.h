#pragma once

#include <QLineEdit>

namespace hb::widgets {

class DateDropDown;

// A date box that is no data-aware control: a grid cell's editor and the search page's date
// boxes. The date is typed as dates are shown or chosen from the drop-down calendar; what is
// typed is read by whoever takes the text (a field gives its own message for a wrong date).
class GridDateEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit GridDateEditor(QWidget* parent = nullptr);

    DateDropDown* dropDown() const { return m_dropDown; }

private:
    DateDropDown* m_dropDown;
};

} // namespace hb::widgets
