#include "boundedtcpserver.h"

#include <QTcpSocket>
#include <memory>
#include <unistd.h>

namespace hb::web {

void BoundedTcpServer::incomingConnection(qintptr descriptor) {
    if (m_open >= m_max) {
        static const char busy[] = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n"
                                   "Content-Type: text/plain\r\nContent-Length: 17\r\n\r\n"
                                   "Server too busy.\n";
        [[maybe_unused]] const ssize_t written = ::write(int(descriptor), busy, sizeof busy - 1);
        ::close(int(descriptor));
        return;
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    ++m_open;
    connect(socket, &QObject::destroyed, this, [this] { --m_open; });
    // Connected before the HTTP server's own reader, so each count sees the bytes not yet read.
    auto unanswered = std::make_shared<qint64>(0);
    connect(socket, &QTcpSocket::readyRead, socket, [socket, unanswered] {
        *unanswered += socket->bytesAvailable();
        if (*unanswered > MaxRequestBytes) {
            socket->write("HTTP/1.1 413 Request Entity Too Large\r\nConnection: close\r\n"
                          "Content-Type: text/plain\r\nContent-Length: 22\r\n\r\n"
                          "Request is too large.\n");
            socket->flush();
            socket->abort();
        }
    });
    connect(socket, &QTcpSocket::bytesWritten, socket, [unanswered] { *unanswered = 0; });
    addPendingConnection(socket);
}

} // namespace hb::web
