/*
 * Runs the web executable as a child process and talks HTTP to it. The constructor starts it on a
 * port the system picks and reads standard output until the "listening on" line yields the base
 * URL. get() sends one request through its own QNetworkAccessManager and waits for the answer.
 * stop(), which the destructor also calls, ends the process with SIGTERM and falls back to killing
 * it.
 */
#pragma once

// The real hollenby-web process for tests; the test target defines HB_WEB_EXECUTABLE.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QString>

struct HttpReply {
    int status = 0;
    QByteArray body;
    QByteArray contentType, etag, lastModified;
};

// hollenby-web started on the fixture's machine root, stopped with SIGTERM.
class PublisherProcess {
public:
    explicit PublisherProcess(const QString& root, int pageSize = 50) {
        m_process.start(QStringLiteral(HB_WEB_EXECUTABLE),
                        {QStringLiteral("--root"), root, QStringLiteral("--listen"),
                         QStringLiteral("127.0.0.1:0"), QStringLiteral("--page-size"),
                         QString::number(pageSize)});
        // Port 0 lets the process choose its port, so the only way to learn it is the line it
        // prints; the captured URL has no trailing slash, so base() plus "/path" forms a full URL.
        static const QRegularExpression listening(
            QStringLiteral("listening on (http://127\\.0\\.0\\.1:[0-9]+)/"));
        QByteArray out;
        // Output can arrive in pieces, so it is gathered and the whole buffer matched again; if
        // nothing arrives for 30 s or the process ends, m_base stays empty and running() is false.
        while (m_base.isEmpty() && m_process.waitForReadyRead(30000)) {
            out += m_process.readAllStandardOutput();
            const QRegularExpressionMatch m = listening.match(QString::fromUtf8(out));
            if (m.hasMatch())
                m_base = m.captured(1);
        }
    }
    ~PublisherProcess() { stop(); }

    bool running() const { return !m_base.isEmpty(); }
    QString base() const { return m_base; }

    // SIGTERM; the exit code, or -1 when it did not end cleanly.
    int stop() {
        // An already ended process is not signalled again; only how it ended is reported.
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        m_process.terminate();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished();
            return -1;
        }
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    HttpReply get(const QString& pathAndQuery,
                  const QList<QPair<QByteArray, QByteArray>>& headers = {},
                  const QByteArray& verb = "GET") {
        QNetworkRequest request(QUrl(m_base + pathAndQuery));
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        // Always going to the network keeps a cached copy from answering, so each request reaches
        // the process.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
        // A custom verb lets tests send e.g. "HEAD" through the same path.
        QNetworkReply* reply = m_network.sendCustomRequest(request, verb);
        QSignalSpy done(reply, &QNetworkReply::finished);
        // The spy exists before the check, so a reply that finishes in between is not missed;
        // after a 30 s timeout the fields are read as they are, status 0 when no answer came.
        if (!reply->isFinished())
            done.wait(30000);
        HttpReply r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.body = reply->readAll();
        r.contentType = reply->rawHeader("Content-Type");
        r.etag = reply->rawHeader("ETag");
        r.lastModified = reply->rawHeader("Last-Modified");
        // The reply is freed on a later turn of the event loop rather than right away.
        reply->deleteLater();
        return r;
    }

private:
    QProcess m_process;
    QString m_base;
    QNetworkAccessManager m_network;
};
