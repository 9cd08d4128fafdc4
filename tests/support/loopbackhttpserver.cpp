/*
 * Serves fixed HTML pages over plain HTTP on the loopback interface. The constructor listens on a
 * port the system picks and hands each accepted socket to serve(). serve() gathers the request
 * head, looks the request path up among the pages given to addPage(), writes one complete response
 * and closes the connection. Every answered path is appended to m_requested, whether or not a page
 * matched.
 */
#include "loopbackhttpserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)) {
    // With no port given the system picks a free one, which address() reads back later; failing to
    // listen aborts the whole test run.
    if (!m_server->listen(QHostAddress::LocalHost))
        qFatal("cannot listen on 127.0.0.1: %s", qPrintable(m_server->errorString()));
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            // readyRead may fire several times for one request, so serve() keeps the partial head
            // on the socket between calls.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            // The socket frees itself once either side has closed the connection.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void LoopbackHttpServer::addPage(const QString& path, const QByteArray& html) {
    m_pages.insert(path, html);
}

QString LoopbackHttpServer::address() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort());
}

void LoopbackHttpServer::serve(QTcpSocket* socket) {
    // The request head arrives whole or in parts; answer once it is complete.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    if (!head.contains("\r\n\r\n"))
        return;
    socket->setProperty("head", QByteArray());
    // "GET /a.html HTTP/1.1" splits into three parts and value(1) is "/a.html" (empty for a
    // malformed line); a query stays in the path, so "/a?x=1" does not match a page added as "/a".
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString path = QString::fromUtf8(requestLine.value(1));
    m_requested << path;
    const auto page = m_pages.constFind(path);
    const bool found = page != m_pages.constEnd();
    const QByteArray body = found ? *page : QByteArray("<html><body>Not found</body></html>");
    socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                  QByteArray("Content-Type: text/html; charset=utf-8\r\nContent-Length: ") +
                  QByteArray::number(body.size()) +
                  "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}
