#pragma once

#include "widgets/dbtextedit.h"

class QCalendarWidget;

namespace hb::widgets {

// A date box: the column's date (and its time of day, unless midnight) as dates are shown
// everywhere, typed or chosen from a drop-down calendar. An unchanged text keeps the value the
// column holds.
class DBDateEdit : public DBTextEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return m_calendar; }
    void showCalendar();

protected:
    QString valueText(const data::Field& field) const override;
    void writeText(data::Field& field, const QString& text) override;

private:
    void chooseDate(QDate date);

    QCalendarWidget* m_calendar;
};

} // namespace hb::widgets
