#pragma once

#include <QWidget>
#include <functional>

class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWebEngineView;

namespace hb::widgets {
class TitledPanel;
}

namespace hb::web {

// The "Web Server" tab's content: an address bar over the embedded browser that shows the
// office's published property list. The system serves no page and reads nothing from the pages
// it shows; the browser reports unreachable pages itself.
class TWebPageTab : public QWidget {
    Q_OBJECT
public:
    // `iisServer` reads the configured web server address (IISServer of the general settings)
    // whenever it is needed.
    explicit TWebPageTab(std::function<QString()> iisServer, QWidget* parent = nullptr);

    widgets::TitledPanel* suiPanel5;
    QToolButton* SpeedButton16; // back
    QToolButton* SpeedButton15; // forward
    QToolButton* SpeedButton14; // "GO"
    QLineEdit* Edit1;
    QProgressBar* ProgressBar4;
    QFrame* Panel5;
    QPushButton* cxButton7; // "Property List"
    QWebEngineView* WebBrowser10;

    // Points the browser at its start address: the local page when the web application is
    // installed on this machine, the warning page when the configured server is this machine
    // without it, else the published list on the configured server.
    void ShowStartPage();

    // Asks the browser for `address` as typed; the page loads in the background.
    void Navigate(const QString& address);

    void cxButton7Click();
    void SpeedButton14Click();
    void SpeedButton16Click();
    void SpeedButton15Click();
    // `progress` out of `progressMax`, both as the browser reports them.
    void WebBrowser10ProgressChange(int progress, int progressMax);
    void WebBrowser10DocumentComplete();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBar();
    void layOutBar();

    std::function<QString()> m_iisServer;
};

} // namespace hb::web
