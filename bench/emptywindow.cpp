/*
 * Opens the baseline window for the start-up benchmark and writes "painted" to standard output
 * after its first paint; the filter then removes itself, so later paints pass through untouched.
 */
#include "emptywindow.h"

#include "about/advertisingform.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <cstdio>

namespace hb::bench {

namespace {

class PaintReporter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        // The paint is delivered to the window before reporting, so "painted" appears only once
        // the paint has run; returning true keeps it from being delivered a second time.
        watched->event(event);
        std::puts("painted");
        std::fflush(stdout);
        watched->removeEventFilter(this);
        return true;
    }
};

} // namespace

int runEmptyWindow(bool web) {
    QWidget window;
    window.resize(1024, 700);
    PaintReporter reporter;
    window.installEventFilter(&reporter);
    if (web) {
        auto* view = new QWebEngineView(&window);
        (new QVBoxLayout(&window))->addWidget(view);
        view->load(about::TAdvertisingForm::SponsorPage);
    }
    window.show();
    return QApplication::exec();
}

} // namespace hb::bench
