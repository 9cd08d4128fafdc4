#pragma once

#include <QDockWidget>
#include <QMainWindow>

class QLabel;
class QToolButton;

namespace hb::app {

// A dock panel that stays where it is docked: it cannot float, close or auto-hide; its caption
// shows only a maximise button, which lets the panel take the whole work area and give it back.
class TDockPanel : public QDockWidget {
    Q_OBJECT
public:
    TDockPanel(const QString& name, const QString& caption, QWidget* parent = nullptr);

    bool isMaximized() const;
    void setMaximized(bool maximized);

    QToolButton* maximizeButton() const { return m_maximize; }

signals:
    void maximizedChanged(bool maximized);

private:
    QLabel* m_caption;
    QToolButton* m_maximize;
};

// The docking manager: the behaviour and look that every dock site of the window shares.
class TDockingManager : public QObject {
    Q_OBJECT
public:
    TDockingManager(const QString& name, QObject* parent);
    void manage(QMainWindow& site) const;
};

} // namespace hb::app
