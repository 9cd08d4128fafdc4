#pragma once

#include "widgets/dbtextedit.h"

class QCalendarWidget;

namespace hb::widgets {

// A date box: the column's date as yyyy-MM-dd, typed or chosen from a drop-down calendar.
// An unchanged date keeps the time of day the column holds.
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
