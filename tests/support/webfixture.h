#pragma once

#include "loopbackhttpserver.h"
#include "web/webaddresses.h"

#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

// The office's web server as the browser tests see it: the published list, a few more pages to
// walk, a page with a frame, and the list again under the path a trailing slash in the configured
// server produces.
class OfficeWebServer : public LoopbackHttpServer {
public:
    OfficeWebServer() {
        addPage(QString::fromLatin1(hb::web::PagePath), page("Published list"));
        addPage(QStringLiteral("/") + QString::fromLatin1(hb::web::PagePath),
                page("Published list after a slash"));
        addPage(QStringLiteral("/second.html"), page("Second page"));
        addPage(QStringLiteral("/third.html"), page("Third page"));
        addPage(QStringLiteral("/frames.html"),
                "<html><head><title>Frames</title></head><body>Outer"
                "<iframe src=\"/inner.html\"></iframe></body></html>");
        addPage(QStringLiteral("/inner.html"), page("Inner page"));
    }

    QString published() const { return address() + QString::fromLatin1(hb::web::PagePath); }

private:
    static QByteArray page(const char* title) {
        return QByteArray("<html><head><title>") + title + "</title></head><body>" + title +
               "</body></html>";
    }
};

// Waits for the browser's next completed document; false when none completes in time.
inline bool waitForDocument(QWebEngineView* view) {
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    return finished.wait(60000);
}

// The text the browser shows, as the user reads it.
inline QString shownText(QWebEngineView* view) {
    QString text;
    bool done = false;
    view->page()->toPlainText([&](const QString& shown) {
        text = shown;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 20000))
        return QStringLiteral("(no text)");
    return text;
}
