/*
 * Serves the catalog over HTTP. Every request goes through respond(), which accepts only GET,
 * dispatches by exact path to the list, property or picture handler, and redirects the root paths
 * to the list. An exception from any handler becomes a 503 whose details go to stderr only.
 * Picture responses carry an ETag from a hash of the bytes and a Last-Modified from the time that
 * ETag was first served, so repeat requests can be answered with 304. Connections are accepted
 * through a BoundedTcpServer limited to the given number.
 */
#include "webpublisher.h"

#include "boundedtcpserver.h"
#include "webpages.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrlQuery>
#include <optional>

namespace hb::web {

namespace {

using Status = QHttpServerResponse::StatusCode;

QHttpServerResponse plain(const QString& message, Status status) {
    QHttpServerResponse r(QByteArrayLiteral("text/plain; charset=utf-8"),
                          (message + QLatin1Char('\n')).toUtf8(), status);
    return r;
}

// no-cache makes a cache check back each time before reusing the page, so listings never show
// stale.
QHttpServerResponse html(const QByteArray& page) {
    QHttpServerResponse r(QByteArrayLiteral("text/html; charset=utf-8"), page);
    r.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    return r;
}

// A positive decimal that fits an int; nullopt for anything else ("", "-1", "1e3", "0x10").
std::optional<int> positiveNumber(const QString& text) {
    // At most nine digits keeps the value below 1,000,000,000, which always fits an int; "0" and
    // "000" pass the pattern but are refused below.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int n = text.toInt();
    return n > 0 ? std::optional<int>(n) : std::nullopt;
}

// The C locale keeps day and month names in English whatever the system locale, as the HTTP date
// format needs.
QByteArray httpDate(const QDateTime& time) {
    return QLocale::c()
        .toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
        .toLatin1();
}

// Only this one date form is accepted; any other text gives an invalid QDateTime, which the caller
// checks. The text names GMT, so the result is marked UTC.
QDateTime parseHttpDate(const QByteArray& text) {
    QDateTime d = QLocale::c().toDateTime(QString::fromLatin1(text).trimmed(),
                                          QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    d.setTimeSpec(Qt::UTC);
    return d;
}

QString queryValue(const QHttpServerRequest& request, const QString& key) {
    // A missing key gives "", which positiveNumber refuses.
    return request.query().queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

WebPublisher::WebPublisher(int pageSize, QObject* parent)
    : QAbstractHttpServer(parent), m_pageSize(qMax(1, pageSize)) {}

// The server is parented to this publisher and deleted at once when listen fails; with port 0 the
// returned port is the one the system chose.
quint16 WebPublisher::listenOn(const QHostAddress& address, quint16 port, int maxConnections) {
    auto* server = new BoundedTcpServer(maxConnections, this);
    if (!server->listen(address, port)) {
        delete server;
        return 0;
    }
    bind(server);
    return server->serverPort();
}

bool WebPublisher::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Every request is answered through respond() and reported as handled.
    respond(request).write(makeResponder(request, socket));
    return true;
}

void WebPublisher::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    plain(QStringLiteral("Not found."), Status::NotFound).write(makeResponder(request, socket));
}

// Methods are compared with GET alone, so HEAD also gets 405. Paths must match exactly, with the
// query ignored; only the root forms accept a trailing slash. Catalog failures, and any other
// std::exception raised while building a response, become a 503 with Retry-After 30.
QHttpServerResponse WebPublisher::respond(const QHttpServerRequest& request) {
    if (request.method() != QHttpServerRequest::Method::Get) {
        QHttpServerResponse r =
            plain(QStringLiteral("Only GET is served here."), Status::MethodNotAllowed);
        r.setHeader(QByteArrayLiteral("Allow"), QByteArrayLiteral("GET"));
        return r;
    }
    const QString path = request.url().path();
    try {
        if (path == QLatin1String(ListPath))
            return listResponse(request);
        if (path == QLatin1String(PropertyPath))
            return propertyResponse(request);
        if (path == QLatin1String(PicturePath))
            return pictureResponse(request);
        if (path == QLatin1String("/") || path == QLatin1String("/HollenbyWeb") ||
            path == QLatin1String("/HollenbyWeb/")) {
            QHttpServerResponse r(Status::Found);
            r.setHeader(QByteArrayLiteral("Location"), QByteArray(ListPath));
            return r;
        }
    } catch (const std::exception& e) {
        // The details are for whoever runs the publisher, not for the office's customers.
        const auto* error = dynamic_cast<const Error*>(&e);
        QTextStream(stderr) << "hollenby-web: the property database is not available: "
                            << (error ? error->text() : QString::fromLocal8Bit(e.what()))
                            << Qt::endl;
        QHttpServerResponse r =
            plain(QStringLiteral("The property list is not available at the moment. Please try "
                                 "again later."),
                  Status::ServiceUnavailable);
        r.setHeader(QByteArrayLiteral("Retry-After"), QByteArrayLiteral("30"));
        return r;
    }
    return plain(QStringLiteral("Not found."), Status::NotFound);
}

QHttpServerResponse WebPublisher::listResponse(const QHttpServerRequest& request) {
    int page = 1;
    // An absent page means page 1, but a present and invalid one, even "page=", is a 400.
    if (request.query().hasQueryItem(QStringLiteral("page"))) {
        const std::optional<int> n = positiveNumber(queryValue(request, QStringLiteral("page")));
        if (!n)
            return plain(QStringLiteral("The page number must be a whole number from 1 on."),
                         Status::BadRequest);
        page = *n;
    }
    // The offset is computed in qint64, so a nine-digit page times the page size cannot overflow.
    // Pages round up: 120 properties at 50 a page give (120 + 49) / 50 = 3, and an empty list
    // still counts one page so page 1 shows the empty message.
    const ListSlice slice = m_catalog.list(qint64(page - 1) * m_pageSize, m_pageSize);
    const int pageCount = int(qMax<qint64>(1, (slice.total + m_pageSize - 1) / m_pageSize));
    // The catalog has already been queried for the too-high page; the total it returns is what
    // decides the 404.
    if (page > pageCount)
        return plain(
            QStringLiteral("There is no page %1; the list has %2.").arg(page).arg(pageCount),
            Status::NotFound);
    return html(listPage(slice, page, pageCount));
}

QHttpServerResponse WebPublisher::propertyResponse(const QHttpServerRequest& request) {
    const std::optional<int> id = positiveNumber(queryValue(request, QStringLiteral("id")));
    // A bad id and a property the catalog does not return both give the same 404.
    const std::optional<PropertyDetails> property = id ? m_catalog.property(*id) : std::nullopt;
    if (!property)
        return plain(QStringLiteral("No such property is offered."), Status::NotFound);
    return html(propertyPage(*property));
}

QHttpServerResponse WebPublisher::pictureResponse(const QHttpServerRequest& request) {
    const std::optional<int> id = positiveNumber(queryValue(request, QStringLiteral("id")));
    const QString column = queryValue(request, QStringLiteral("picture"));
    // The picture name is passed on as the request gives it; the catalog decides whether the
    // column exists and holds bytes.
    const std::optional<QByteArray> bytes = id ? m_catalog.picture(*id, column) : std::nullopt;
    if (!bytes)
        return plain(QStringLiteral("No such picture."), Status::NotFound);

    // The tag is the first 32 of the 40 hex digits of the SHA-1, in quotes, so the same bytes give
    // the same tag even after a restart.
    const QByteArray etag =
        '"' + QCryptographicHash::hash(*bytes, QCryptographicHash::Sha1).toHex().left(32) + '"';
    const QDateTime modified = firstServed(etag);
    const QByteArray ifNoneMatch = request.value(QByteArrayLiteral("If-None-Match"));
    const QByteArray ifModifiedSince = request.value(QByteArrayLiteral("If-Modified-Since"));
    bool unchanged = false;
    // If-None-Match, when present, decides alone and If-Modified-Since is ignored; any listed tag
    // or "*" counts as a match.
    if (!ifNoneMatch.isEmpty()) {
        for (const QByteArray& tag : ifNoneMatch.split(','))
            unchanged = unchanged || tag.trimmed() == etag || tag.trimmed() == "*";
    } else if (!ifModifiedSince.isEmpty()) {
        const QDateTime since = parseHttpDate(ifModifiedSince);
        // Compared in whole seconds, the resolution of HTTP dates.
        unchanged = since.isValid() && modified.toSecsSinceEpoch() <= since.toSecsSinceEpoch();
    }
    // A 304 carries the same ETag, Last-Modified and Cache-Control as a full answer; full answers
    // are always sent as JPEG.
    QHttpServerResponse r = unchanged
                                ? QHttpServerResponse(Status::NotModified)
                                : QHttpServerResponse(QByteArrayLiteral("image/jpeg"), *bytes);
    r.setHeader(QByteArrayLiteral("ETag"), etag);
    r.setHeader(QByteArrayLiteral("Last-Modified"), httpDate(modified));
    r.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    return r;
}

QDateTime WebPublisher::firstServed(const QByteArray& etag) {
    // Forgetting only makes later times, which is always safe for a validator.
    if (m_firstServed.size() > 200000)
        m_firstServed.clear();
    // A tag seen for the first time is stamped with the current time; it then keeps that time
    // until the map is cleared or the process ends.
    auto it = m_firstServed.find(etag);
    if (it == m_firstServed.end()) {
        QDateTime now = QDateTime::currentDateTimeUtc();
        // Milliseconds are dropped so the stored time equals the one Last-Modified sends:
        // 12:00:05.700 is kept as 12:00:05, and a client echoing 12:00:05 then gets 304.
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        it = m_firstServed.insert(etag, now);
    }
    return *it;
}

} // namespace hb::web
