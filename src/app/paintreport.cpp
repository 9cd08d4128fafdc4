/*
 * Writes start-up markers to standard output. The list marker comes from a one-shot event filter
 * on the property list's viewport: it lets the first paint that has rows go through, prints, and
 * removes itself. The sponsor marker comes from a connection to the sponsor browser's loadStarted,
 * which prints on every load start.
 */
#include "app/paintreport.h"

#include "about/advertisingform.h"
#include "app/mainform.h"
#include "widgets/gridtableview.h"

#include <QEvent>
#include <QWebEngineView>
#include <cstdio>

namespace hb::app {

namespace {

void say(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    // Flushed at once, so a program reading the pipe sees the line while this program is still
    // running, not when the C library's buffer fills.
    std::fflush(stdout);
}

// Paints the list's rows first, then tells, once.
class ListPaintReporter : public QObject {
public:
    ListPaintReporter(widgets::GridTableView& view) : QObject(view.viewport()), m_view(view) {
        view.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A paint with no model or no rows passes through untouched, so an empty first paint is
        // not counted.
        if (event->type() != QEvent::Paint || !m_view.model() || m_view.model()->rowCount() == 0)
            return false;
        // The paint is delivered here, before the line is written, so "list painted" follows the
        // drawing. Returning true stops a second delivery.
        watched->event(event);
        say("list painted");
        // Deleting the filter after one report is what makes the line appear only once.
        deleteLater();
        return true;
    }

private:
    widgets::GridTableView& m_view;
};

} // namespace

void reportPaintingWhenAsked(TREMainForm& form) {
    if (!qEnvironmentVariableIsSet("HOLLENBY_REPORT_PAINTED"))
        return;
    if (auto* list = form.findChild<widgets::GridTableView*>(QStringLiteral("cxGridDBTableView6")))
        new ListPaintReporter(*list);
    if (form.AdvertisingForm)
        QObject::connect(form.AdvertisingForm->WebBrowser1, &QWebEngineView::loadStarted,
                         [] { say("sponsor loading"); });
}

} // namespace hb::app
