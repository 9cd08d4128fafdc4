#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace hb::widgets {

// Keeps every modal window that comes up while `window`, a window that stays on top of all
// others, is shown above it and with the keyboard: otherwise a window manager keeps the modal
// window in the normal layer, under `window`, where the user can neither see nor close it while
// the rest of the program waits for it. The modal window is made transient for `window` as it is
// shown, so the window manager stacks it in `window`'s layer above `window`, and raises it with
// `window` when that is clicked. A modal window already transient for another modal window
// keeps that tie; its first ancestor carries the chain.
class ModalsAbove : public QObject {
    Q_OBJECT
public:
    explicit ModalsAbove(QWidget& window);
    ~ModalsAbove() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace hb::widgets
