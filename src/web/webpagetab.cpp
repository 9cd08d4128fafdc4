/*
 * Builds the web tab: a titled bar with back, forward and GO buttons, an address box, a hidden
 * progress bar and a right-hand Property List button, above a web view that takes the rest of the
 * height. The four button handlers and the view's two signals all run through widgets::guarded.
 * Clicks and the start page go through Navigate, which turns text into a URL with browserUrl. The
 * view's progress and load-finished signals then drive the progress bar and write the final
 * address back into the box. The bar's children sit at fixed coordinates, and the right-hand panel
 * and the box's width are recomputed on each resize of the bar.
 */
#include "web/webpagetab.h"

#include "web/webaddresses.h"
#include "widgets/errorbox.h"
#include "widgets/titledpanel.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadialGradient>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <algorithm>

namespace hb::web {
namespace {

// The bar's height, passed to the titled panel; the buttons at y 22 and the box at y 26 both end
// at y 43, inside it.
constexpr int BarHeight = 45;
// Width of the right-hand panel; its Property List button is 81 wide at x 6, which leaves 10
// pixels spare.
constexpr int Panel5Width = 97;

// A white arrow on a green disc, 16 x 16, pointing left or right.
QPixmap arrowPicture(Qt::ArrowType direction) {
    QPixmap picture(16, 16);
    // Starts transparent so that only the disc shows against the button.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Lightest at (6, 5), up and left of the centre, and darkening out to 10 pixels, so the disc
    // looks lit from the top left.
    QRadialGradient disc(QPointF(6, 5), 10);
    disc.setColorAt(0, QColor(0x6C, 0xD0, 0x5A));
    disc.setColorAt(1, QColor(0x1E, 0x8A, 0x1E));
    painter.setPen(QColor(0x16, 0x6E, 0x16));
    painter.setBrush(disc);
    // The half-pixel offset puts the one-pixel outline on pixel centres and keeps it inside the 16
    // x 16 picture.
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    // Drawn pointing left, mirrored for right.
    if (direction == Qt::RightArrow) {
        // Mirroring maps x to 16 - x, so the tip at x 3 lands at x 13 and the tail end at 12.5
        // lands at 3.5.
        painter.translate(16, 0);
        painter.scale(-1, 1);
    }
    QPainterPath arrow;
    // Tip at the left middle, a head 9 pixels tall reaching back to x 8, then a 3-pixel-tall shaft
    // out to x 12.5.
    arrow.moveTo(3, 8);
    arrow.lineTo(8, 3.5);
    arrow.lineTo(8, 6.5);
    arrow.lineTo(12.5, 6.5);
    arrow.lineTo(12.5, 9.5);
    arrow.lineTo(8, 9.5);
    arrow.lineTo(8, 12.5);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
    return picture;
}

// Clicking a NoFocus button leaves keyboard focus where it was, for example in the address box.
QToolButton* flatButton(const QString& name, QWidget* parent, const QRect& geometry) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(geometry);
    return button;
}

} // namespace

TWebPageTab::TWebPageTab(std::function<QString()> iisServer, QWidget* parent)
    : QWidget(parent), m_iisServer(std::move(iisServer)) {
    setObjectName(QStringLiteral("WebPageTab"));
    // The bar is built first so that the layout below can add suiPanel5.
    buildBar();

    WebBrowser10 = new QWebEngineView(this);
    WebBrowser10->setObjectName(QStringLiteral("WebBrowser10"));
    // Loading reports a count out of 100.
    connect(WebBrowser10, &QWebEngineView::loadProgress, this, [this](int progress) {
        // The view reports 0 to 100, so the maximum passed is 100 and the percentage equals the
        // count.
        widgets::guarded([&] { WebBrowser10ProgressChange(progress, 100); });
    });
    connect(WebBrowser10, &QWebEngineView::loadFinished, this,
            [this] { widgets::guarded([this] { WebBrowser10DocumentComplete(); }); });

    // No margins or spacing, so the bar sits directly on the browser; the stretch of 1 gives the
    // browser all spare height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(suiPanel5);
    layout->addWidget(WebBrowser10, 1);
}

void TWebPageTab::buildBar() {
    suiPanel5 = new widgets::TitledPanel(QStringLiteral("URL"), BarHeight, this);
    suiPanel5->setObjectName(QStringLiteral("suiPanel5"));

    SpeedButton16 = flatButton(QStringLiteral("SpeedButton16"), suiPanel5, QRect(38, 22, 20, 21));
    SpeedButton16->setIcon(arrowPicture(Qt::LeftArrow));
    SpeedButton15 = flatButton(QStringLiteral("SpeedButton15"), suiPanel5, QRect(60, 22, 20, 21));
    SpeedButton15->setIcon(arrowPicture(Qt::RightArrow));
    // Both arrows draw at their 16 x 16 size rather than at the style's default icon size.
    for (QToolButton* arrow : {SpeedButton16, SpeedButton15})
        arrow->setIconSize(QSize(16, 16));

    SpeedButton14 = flatButton(QStringLiteral("SpeedButton14"), suiPanel5, QRect(86, 22, 30, 21));
    SpeedButton14->setText(QStringLiteral("GO"));
    QFont bold(QStringLiteral("Tahoma"), 8);
    bold.setBold(true);
    SpeedButton14->setFont(bold);
    QPalette green = SpeedButton14->palette();
    green.setColor(QPalette::ButtonText, QColor(0x00, 0x80, 0x00));
    SpeedButton14->setPalette(green);

    // The box shows the local page's address until the first load finishes and writes the real
    // one.
    Edit1 = new QLineEdit(QString::fromLatin1(LocalPageAddress), suiPanel5);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFrame(false);

    ProgressBar4 = new QProgressBar(suiPanel5);
    ProgressBar4->setObjectName(QStringLiteral("ProgressBar4"));
    ProgressBar4->setGeometry(34, 6, 150, 11);
    ProgressBar4->setRange(0, 100);
    ProgressBar4->setValue(0);
    ProgressBar4->setTextVisible(false);
    // Hidden until the first usable progress report; DocumentComplete hides it again.
    ProgressBar4->hide();

    Panel5 = new QFrame(suiPanel5);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFrameStyle(QFrame::NoFrame);
    Panel5->setAutoFillBackground(true);
    QPalette white = Panel5->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel5->setPalette(white);
    cxButton7 = new QPushButton(QStringLiteral("Property List"), Panel5);
    cxButton7->setObjectName(QStringLiteral("cxButton7"));
    cxButton7->setGeometry(6, 0, 81, 16);

    // The filter lets resizes of the bar re-place Panel5 and the address box; layOutBar runs once
    // now for the initial size.
    suiPanel5->installEventFilter(this);
    layOutBar();

    // One helper wires each button to a member function, through the guard, by a pointer to that
    // member.
    const auto handle = [this](QAbstractButton* button, void (TWebPageTab::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { widgets::guarded([this, handler] { (this->*handler)(); }); });
    };
    handle(SpeedButton16, &TWebPageTab::SpeedButton16Click);
    handle(SpeedButton15, &TWebPageTab::SpeedButton15Click);
    handle(SpeedButton14, &TWebPageTab::SpeedButton14Click);
    handle(cxButton7, &TWebPageTab::cxButton7Click);
}

// Panel5 stays at the bar's right end, and the address box runs up to it.
void TWebPageTab::layOutBar() {
    const QRect body = suiPanel5->bodyRect();
    // Example: a body spanning x 0 to 599 puts Panel5 at x 503, 97 wide, and the box from x 128,
    // 375 wide; a body narrower than 225 leaves the box 0 wide.
    Panel5->setGeometry(body.right() + 1 - Panel5Width, body.top(), Panel5Width, body.height());
    Edit1->setGeometry(128, 26, qMax(0, Panel5->x() - 128), 17);
}

bool TWebPageTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == suiPanel5 && event->type() == QEvent::Resize)
        layOutBar();
    // Passes the event on, so the bar still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TWebPageTab::ShowStartPage() {
    // An installed local site wins, whatever server is configured.
    if (localSiteInstalled()) {
        Navigate(QString::fromLatin1(LocalPageAddress));
        return;
    }
    const QString server = m_iisServer();
    // Compared as exact text, so only the precise LocalServerAddress string selects the warning
    // page.
    if (server == QLatin1String(LocalServerAddress))
        Navigate(warningPagePath());
    else
        Navigate(publishedListAddress(server));
}

void TWebPageTab::Navigate(const QString& address) {
    // load returns at once; progress and completion arrive through the signals connected in the
    // constructor.
    WebBrowser10->load(browserUrl(address));
}

void TWebPageTab::cxButton7Click() {
    // Reads the server setting at click time, so a changed setting applies without rebuilding the
    // tab.
    Navigate(publishedListAddress(m_iisServer()));
}

void TWebPageTab::SpeedButton14Click() {
    // Whatever the box holds goes through browserUrl, so a Windows path or a bare host name works
    // too.
    Navigate(Edit1->text());
}

// The browser ignores back and forward when its history has nowhere to go.
void TWebPageTab::SpeedButton16Click() {
    WebBrowser10->back();
}

void TWebPageTab::SpeedButton15Click() {
    WebBrowser10->forward();
}

void TWebPageTab::WebBrowser10ProgressChange(int progress, int progressMax) {
    // No maximum, the browser's "complete" signal (-1) and a count past the maximum say nothing.
    if (progressMax == 0 || progress == -1 || progress > progressMax)
        return;
    // Shown on the first usable report of a load.
    ProgressBar4->show();
    // In 64 bits, so that a large count cannot overflow the product.
    const qint64 percent = qint64(progress) * 100 / progressMax;
    // Example: 45 of 100 gives 45; the clamp holds any negative count other than -1 at 0.
    ProgressBar4->setValue(int(std::clamp<qint64>(percent, 0, 100)));
}

void TWebPageTab::WebBrowser10DocumentComplete() {
    // Reset to 0 so that the next load's bar starts empty.
    ProgressBar4->setValue(0);
    ProgressBar4->hide();
    // The top-level page's address, not that of a frame inside it.
    Edit1->setText(WebBrowser10->url().toString());
}

} // namespace hb::web
