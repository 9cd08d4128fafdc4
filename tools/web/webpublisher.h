#pragma once

#include "propertycatalog.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QHttpServerResponse>

namespace hb::web {

// Publishes the office's active properties over HTTP: the list page (paged), a page per
// property and the pictures. Unknown paths and ids give 404, bad page numbers 400, a database
// that cannot be reached 503; nothing else is ever answered with an error.
class WebPublisher : public QAbstractHttpServer {
    Q_OBJECT
public:
    static constexpr int DefaultPageSize = 50;
    static constexpr int DefaultMaxConnections = 64;

    explicit WebPublisher(int pageSize = DefaultPageSize, QObject* parent = nullptr);

    // Starts listening; returns the port (useful with port 0) or 0 when the address is taken.
    quint16 listenOn(const QHostAddress& address, quint16 port,
                     int maxConnections = DefaultMaxConnections);

    QHttpServerResponse respond(const QHttpServerRequest& request);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    QHttpServerResponse listResponse(const QHttpServerRequest& request);
    QHttpServerResponse propertyResponse(const QHttpServerRequest& request);
    QHttpServerResponse pictureResponse(const QHttpServerRequest& request);
    QDateTime firstServed(const QByteArray& etag);

    PropertyCatalog m_catalog;
    int m_pageSize;
    // When each picture version (by its ETag) was first served: its Last-Modified.
    QHash<QByteArray, QDateTime> m_firstServed;
};

} // namespace hb::web
