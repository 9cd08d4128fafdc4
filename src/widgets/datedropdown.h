#pragma once

#include <QDate>
#include <QObject>

class QCalendarWidget;
class QLineEdit;

namespace hb::widgets {

// The drop-down calendar of a date box, the same in the editor, in grid cells and on the search
// page: the button at the box's end, Alt+Down and F4 open it on the date the box shows (today
// when it shows none); a click or Enter on a day closes it and hands the day on as `chosen`;
// Escape closes it choosing nothing, as it closes any popup.
class DateDropDown : public QObject {
    Q_OBJECT
public:
    explicit DateDropDown(QLineEdit* box);

    QCalendarWidget* calendar() const { return m_calendar; } // nullptr until first opened
    void open();

signals:
    void chosen(QDate date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override; // Alt+Down, F4

private:
    void choose(QDate date);

    QLineEdit* m_box;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace hb::widgets
