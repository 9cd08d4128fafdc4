#pragma once

#include <QTcpServer>

namespace hb::web {

// A TCP server that holds at most a given number of open connections; one more is answered
// with a bare 503 and closed, so a flood of clients cannot exhaust the process's descriptors.
// A connection that sends more than MaxRequestBytes before it is answered gets a bare 413 and is
// closed, so no request can grow the process without bound (only GET is served: no request
// needs a body).
class BoundedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    static constexpr qint64 MaxRequestBytes = 64 * 1024;

    explicit BoundedTcpServer(int maxConnections, QObject* parent = nullptr)
        : QTcpServer(parent), m_max(maxConnections) {}

    int openConnections() const { return m_open; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    int m_max;
    int m_open = 0;
};

} // namespace hb::web
