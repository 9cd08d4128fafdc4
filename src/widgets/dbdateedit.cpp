#include "widgets/dbdateedit.h"

#include "data/datetext.h"
#include "widgets/errorbox.h"

#include <QAction>
#include <QCalendarWidget>
#include <QStyle>

namespace hb::widgets {

DBDateEdit::DBDateEdit(QWidget* parent) : DBTextEdit(parent), m_calendar(new QCalendarWidget) {
    m_calendar->setParent(this, Qt::Popup);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    QAction* drop =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("dropDown"));
    connect(drop, &QAction::triggered, this, &DBDateEdit::showCalendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DBDateEdit::chooseDate);
    connect(m_calendar, &QCalendarWidget::activated, this, &DBDateEdit::chooseDate);
}

QString DBDateEdit::valueText(const data::Field& field) const {
    return field.isNull() ? QString() : data::dateTimeText(field.asDateTime());
}

void DBDateEdit::writeText(data::Field& field, const QString& text) {
    if (text.trimmed() == valueText(field))
        return;
    field.setAsString(text);
}

void DBDateEdit::showCalendar() {
    const QDateTime shown = data::parseDateTimeText(text());
    m_calendar->setSelectedDate(shown.isValid() ? shown.date() : QDate::currentDate());
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DBDateEdit::chooseDate(QDate date) {
    m_calendar->hide();
    guarded([&] {
        if (typeText(data::dateText(date)))
            writeValue();
    });
}

} // namespace hb::widgets
