#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A small HTTP server on 127.0.0.1 for tests of the embedded browser: it serves the pages it is
// given by path, answers 404 to anything else, and records every path asked for, in order.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    explicit LoopbackHttpServer(QObject* parent = nullptr);

    void addPage(const QString& path, const QByteArray& html);
    // "http://127.0.0.1:<port>" with no trailing slash, as a configured server is written.
    QString address() const;
    QUrl url(const QString& path) const { return QUrl(address() + path); }
    QStringList requestedPaths() const { return m_requested; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer* m_server;
    QHash<QString, QByteArray> m_pages;
    QStringList m_requested;
};
