#pragma once

#include <QTcpServer>

namespace hb::web {

// A TCP server that holds at most a given number of open connections; one more is answered
// with a bare 503 and closed, so a flood of clients cannot exhaust the process's descriptors.
class BoundedTcpServer : public QTcpServer {
    Q_OBJECT
public:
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
