// hollenby-web under load, with a hundred thousand properties: requests per second for the list
// page and for a picture under 50 concurrent keep-alive clients, each against a static body of
// the same size served by the same HTTP module in the same run. No request may fail.
#include "benchmark.h"
#include "listoffice.h"
#include "webpages.h"
#include "webpublisher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHttpServer>
#include <QSqlQuery>
#include <QTcpSocket>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace hb;

namespace {

constexpr int Clients = 50;

// The rate of one load run, and how many of its requests did not end in a complete 200 answer.
struct Load {
    double perSecond = 0;
    int failed = 0;
};

// One GET on a keep-alive connection; true for a complete 200 answer, whose body goes to `body`
// when given.
bool fetch(QTcpSocket& socket, quint16 port, const QByteArray& path, QByteArray* body = nullptr) {
    // A socket that was never opened, or was dropped, is reconnected, so one closed connection
    // does not fail every later request of that client.
    if (socket.state() != QAbstractSocket::ConnectedState) {
        socket.abort();
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(30000))
            return false;
    }
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray buffer;
    qsizetype headerEnd = -1;
    // Reads until the blank line that ends the headers; headerEnd is the offset of its first CR.
    while ((headerEnd = buffer.indexOf("\r\n\r\n")) < 0) {
        if (!socket.waitForReadyRead(30000))
            return false;
        buffer += socket.readAll();
    }
    // Headers are matched in lower case, so any capitalisation of Content-Length is found. An
    // answer without one counts as failed.
    const QByteArray head = buffer.left(headerEnd).toLower();
    const qsizetype at = head.indexOf("content-length:");
    if (at < 0)
        return false;
    const qsizetype length =
        head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
    // The body ends headerEnd + 4 + length bytes in. With headerEnd 100 and length 6000, the
    // buffer must hold 6104 bytes.
    while (buffer.size() < headerEnd + 4 + length) {
        if (!socket.waitForReadyRead(30000))
            return false;
        buffer += socket.readAll();
    }
    if (body)
        *body = buffer.mid(headerEnd + 4, length);
    // An answer other than 200 is still read to its end, which keeps the connection in step, and
    // then counts as a failure.
    return head.startsWith("http/1.1 200");
}

// Runs `work` on its own thread while this one serves.
void whileServing(const std::function<void()>& work) {
    // The server runs on this thread's event loop, so the clients must run elsewhere. This thread
    // keeps processing events, in slices of at most 5 ms, until they are done.
    std::atomic<bool> done{false};
    std::thread thread([&] {
        work();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    thread.join();
}

// `Clients` threads each fetch `path` `perClient` times while this thread serves.
Load load(quint16 port, const QByteArray& path, int perClient) {
    std::atomic<int> failed{0};
    QElapsedTimer timer;
    timer.start();
    whileServing([&] {
        std::vector<std::thread> threads;
        for (int c = 0; c < Clients; ++c)
            threads.emplace_back([&] {
                QTcpSocket socket;
                for (int r = 0; r < perClient; ++r)
                    if (!fetch(socket, port, path))
                        ++failed;
            });
        for (std::thread& t : threads)
            t.join();
    });
    // The rate covers the whole run, thread start-up included: 50 clients making 20 requests each
    // in 2 s gives 500 per second.
    return {double(Clients) * perClient / (double(timer.nsecsElapsed()) / 1e9), failed};
}

void webPublish(bench::Report& report) {
    bench::ListOffice office;
    // These bytes are stored as property 1's small picture, and the static route serves the same
    // buffer, so both bodies are the same size.
    const QByteArray jpeg(6000, '\xAB'); // an icon's size
    {
        QSqlQuery q(office.database.sqlDatabase());
        q.prepare(QStringLiteral("UPDATE dbo.Property SET SmallImage = ? WHERE Id = 1"));
        q.addBindValue(jpeg);
        q.exec();
        q.exec(QStringLiteral("UPDATE dbo.Property SET \"Active\" = 1 WHERE Id = 1"));
    }
    // The benchmark's own connection is closed before the publisher starts.
    office.database.close();

    web::WebPublisher publisher;
    const quint16 port = publisher.listenOn(QHostAddress::LocalHost, 0, 2 * Clients);
    const QByteArray listPath =
        QByteArray(web::ListPath) + "?page=" + QByteArray::number(office.count / 100);
    const QByteArray picturePath = QByteArray(web::PicturePath) + "?id=1&picture=SmallImage";

    QByteArray listPage;
    // One fetch is made first, served the same way as the load, to learn the list page's size for
    // the static body.
    whileServing([&] {
        QTcpSocket socket;
        if (!fetch(socket, port, listPath, &listPage))
            qFatal("the list page cannot be fetched");
    });
    // The same module serving bodies of the same sizes from memory.
    QHttpServer staticServer;
    // An 'x' body as long as the fetched list page.
    const QByteArray listSized(listPage.size(), 'x'), pictureSized = jpeg;
    staticServer.route(QStringLiteral("/list"), [&] {
        return QHttpServerResponse(QByteArrayLiteral("text/html; charset=utf-8"), listSized);
    });
    staticServer.route(QStringLiteral("/picture"), [&] {
        return QHttpServerResponse(QByteArrayLiteral("image/jpeg"), pictureSized);
    });
    const quint16 staticPort = staticServer.listen(QHostAddress::LocalHost, 0);

    const int perClient = 20;
    // Each dynamic run is followed by its static counterpart, so every pair sees the machine in a
    // like state.
    const Load list = load(port, listPath, perClient);
    const Load listStatic = load(staticPort, "/list", perClient);
    const Load picture = load(port, picturePath, perClient);
    const Load pictureStatic = load(staticPort, "/picture", perClient);

    QString rows = office.label();
    // The clients' count goes just before the label's last character.
    rows.insert(rows.size() - 1, QStringLiteral(", %1 clients").arg(Clients));
    // The time per request in ms is 1000 divided by the rate, so 500 requests per second is 2 ms.
    report.ratio(QStringLiteral("time per list page request") + rows, 1000 / list.perSecond,
                 QStringLiteral("static body of the same size"), 1000 / listStatic.perSecond,
                 QStringLiteral("ms"), 50);
    report.ratio(QStringLiteral("time per picture request") + rows, 1000 / picture.perSecond,
                 QStringLiteral("static body of the same size"), 1000 / pictureStatic.perSecond,
                 QStringLiteral("ms"), 5);
    report.figure(QStringLiteral("list page requests per second (static: %1)")
                      .arg(listStatic.perSecond, 0, 'f', 0),
                  list.perSecond, QStringLiteral("req/s"), 1e12);
    report.figure(QStringLiteral("picture requests per second (static: %1)")
                      .arg(pictureStatic.perSecond, 0, 'f', 0),
                  picture.perSecond, QStringLiteral("req/s"), 1e12);
    // Failures from all four runs are summed into one figure.
    report.figure(QStringLiteral("failed requests"),
                  list.failed + listStatic.failed + picture.failed + pictureStatic.failed,
                  QStringLiteral("requests"), 1);
}

} // namespace

HB_BENCHMARK("webpublish", webPublish);
