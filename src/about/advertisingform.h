#pragma once

#include <QUrl>
#include <QWidget>

class QWebEngineView;

namespace hb::about {

// The sponsor window: a web page presenting another product of the maker. It stays above every
// other window except the modal boxes shown meanwhile, which come up above it; closing it only
// hides it.
class TAdvertisingForm : public QWidget {
    Q_OBJECT
public:
    static const QUrl SponsorPage;

    explicit TAdvertisingForm(QWidget* parent = nullptr);

    QWebEngineView* WebBrowser1;

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace hb::about
