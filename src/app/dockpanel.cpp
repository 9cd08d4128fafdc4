/*
 * Gives a dock panel its own title bar, a caption label and a checkable maximise button, with
 * every dock feature off so it cannot float or close. The button's checked state is the panel's
 * maximised state: setMaximized sets it, and the toggle handler swaps icon and tooltip and emits
 * maximizedChanged for the owner to act on. TDockingManager sets dock options, the tab position,
 * and a shared font and black-text palette on the dock panels already in a site, so it must run
 * after they are added.
 */
#include "app/dockpanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace hb::app {

TDockPanel::TDockPanel(const QString& name, const QString& caption, QWidget* parent)
    : QDockWidget(caption, parent) {
    setObjectName(name);
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    setAllowedAreas(Qt::AllDockWidgetAreas);

    auto* bar = new QWidget(this);
    bar->setObjectName(name + QStringLiteral("Caption"));
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::Mid);
    m_caption = new QLabel(caption, bar);
    m_maximize = new QToolButton(bar);
    m_maximize->setCheckable(true);
    m_maximize->setAutoRaise(true);
    m_maximize->setIconSize(QSize(10, 10));
    m_maximize->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    m_maximize->setToolTip(QStringLiteral("Maximize"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 1, 1, 1);
    layout->addWidget(m_caption, 1);
    layout->addWidget(m_maximize);
    // The custom title bar replaces the default one, so its float and close buttons never appear.
    setTitleBarWidget(bar);

    // The caption follows the panel's title, so a translated title shows at once.
    connect(this, &QDockWidget::windowTitleChanged, m_caption, &QLabel::setText);
    connect(m_maximize, &QToolButton::toggled, this, [this](bool on) {
        m_maximize->setIcon(style()->standardIcon(on ? QStyle::SP_TitleBarNormalButton
                                                     : QStyle::SP_TitleBarMaxButton));
        m_maximize->setToolTip(on ? QStringLiteral("Restore") : QStringLiteral("Maximize"));
        emit maximizedChanged(on);
    });
}

bool TDockPanel::isMaximized() const {
    return m_maximize->isChecked();
}

void TDockPanel::setMaximized(bool maximized) {
    // setChecked emits toggled only on a real change, so setting the current state emits nothing.
    m_maximize->setChecked(maximized);
}

TDockingManager::TDockingManager(const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
}

void TDockingManager::manage(QMainWindow& site) const {
    site.setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                        QMainWindow::AllowNestedDocks);
    site.setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    QPalette palette = site.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    // Panels added after this call keep their own font and palette.
    for (QDockWidget* panel : site.findChildren<QDockWidget*>()) {
        panel->setFont(QFont(QStringLiteral("Tahoma"), 8));
        panel->setPalette(palette);
    }
}

} // namespace hb::app
