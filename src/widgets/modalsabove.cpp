#include "widgets/modalsabove.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace hb::widgets {

ModalsAbove::ModalsAbove(QWidget& window) : QObject(&window), m_window(&window) {
    qApp->installEventFilter(this);
}

ModalsAbove::~ModalsAbove() {
    qApp->removeEventFilter(this);
}

bool ModalsAbove::eventFilter(QObject* watched, QEvent* event) {
    // A window's show event comes after its native window exists and before it is mapped, so
    // the window manager learns the tie with the window itself.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* shown = static_cast<QWidget*>(watched);
    if (!shown->isWindow() || !shown->isModal() || shown == m_window || !m_window ||
        !m_window->isVisible())
        return false;
    QWindow* modal = shown->windowHandle();
    QWindow* above = m_window->windowHandle();
    if (!modal || !above)
        return false;
    const QWindow* owner = modal->transientParent();
    if (owner && owner->modality() != Qt::NonModal)
        return false; // above a modal window that is tied already
    modal->setTransientParent(above);
    return false;
}

} // namespace hb::widgets
