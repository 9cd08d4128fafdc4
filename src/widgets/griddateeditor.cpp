#include "widgets/griddateeditor.h"

#include "data/datetext.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QStyle>

namespace hb::widgets {

GridDateEditor::GridDateEditor(QWidget* parent) : QLineEdit(parent) {
    // A child of the editor, so that the grid does not take the calendar's focus for the
    // editor being left.
    m_calendar = new QCalendarWidget(this);
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->hide();
    connect(m_calendar, &QCalendarWidget::clicked, this, &GridDateEditor::chooseDate);
    connect(m_calendar, &QCalendarWidget::activated, this, &GridDateEditor::chooseDate);
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), TrailingPosition);
    connect(drop, &QAction::triggered, this, &GridDateEditor::showCalendar);
}

void GridDateEditor::showCalendar() {
    const QDateTime shown = data::parseDateTimeText(text());
    m_calendar->setSelectedDate(shown.isValid() ? shown.date() : QDate::currentDate());
    m_calendar->move(mapToGlobal(rect().bottomLeft()));
    m_calendar->show();
    m_calendar->setFocus();
}

void GridDateEditor::chooseDate(QDate date) {
    setText(data::dateText(date));
    m_calendar->hide();
    setFocus();
}

void GridDateEditor::keyPressEvent(QKeyEvent* event) {
    // Alt+Down drops the calendar down, as in any date box.
    if (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace hb::widgets
