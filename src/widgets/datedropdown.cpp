#include "widgets/datedropdown.h"

#include "data/datetext.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

namespace hb::widgets {

DateDropDown::DateDropDown(QLineEdit* box) : QObject(box), m_box(box) {
    QAction* drop = box->addAction(box->style()->standardIcon(QStyle::SP_ArrowDown),
                                   QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("dropDown"));
    connect(drop, &QAction::triggered, this, &DateDropDown::open);
    box->installEventFilter(this);
}

void DateDropDown::open() {
    // Made when first opened: a window has many date boxes, and few of them are ever dropped
    // down. A child of the box, so that a grid does not take the calendar's focus for its
    // editor being left.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(m_box);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setWindowFlags(Qt::Popup);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateDropDown::choose);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateDropDown::choose);
    }
    const QDateTime shown = data::readDateTime(m_box->text());
    m_calendar->setSelectedDate(shown.isValid() ? shown.date() : QDate::currentDate());
    m_calendar->move(m_box->mapToGlobal(QPoint(0, m_box->height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateDropDown::choose(QDate date) {
    m_calendar->hide();
    m_box->setFocus();
    emit chosen(date);
}

bool DateDropDown::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const bool altDown = key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier;
    if (!altDown && !(key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier))
        return false;
    open();
    return true;
}

} // namespace hb::widgets
