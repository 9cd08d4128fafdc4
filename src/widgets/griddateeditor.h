#pragma once

#include <QLineEdit>

class QCalendarWidget;

namespace hb::widgets {

// A grid cell's date box: the date typed as dates are shown or chosen from a drop-down calendar.
// What is typed is checked by the field it is written to, so a wrong date gets the field's
// own message.
class GridDateEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit GridDateEditor(QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return m_calendar; }
    void showCalendar();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void chooseDate(QDate date);

    QCalendarWidget* m_calendar;
};

} // namespace hb::widgets
