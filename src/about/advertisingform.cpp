/*
 * A stay-on-top tool window filled by a browser view, centred on the primary screen's available
 * area when it is built. The page loads on each show the program asks for, through FormShow inside
 * the error guard, so a failure is shown instead of escaping the event handler. A ModalsAbove
 * helper, attached in the constructor, lets modal boxes come up above it.
 */
#include "about/advertisingform.h"

#include "widgets/errorbox.h"
#include "widgets/modalsabove.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace hb::about {

const QUrl TAdvertisingForm::SponsorPage(QStringLiteral("https://www.quorlen.example/tarnwick/"));

TAdvertisingForm::TAdvertisingForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AdvertisingForm"));
    setWindowTitle(QStringLiteral("Try Quorlen Tarnwick 4.0"));
    resize(860, 407);
    // Staying above every window must not bury the program's own questions.
    new widgets::ModalsAbove(*this);

    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // With no network the browser explains that in its own error page.
    WebBrowser1->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser1);
    // Without a primary screen, the window keeps its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
}

void TAdvertisingForm::FormShow() {
    WebBrowser1->load(SponsorPage);
}

void TAdvertisingForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimised, and do not
    // reload the page.
    if (event->spontaneous())
        return;
    widgets::guarded([this] { FormShow(); });
}

} // namespace hb::about
