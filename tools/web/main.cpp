// hollenby-web: publishes the office's active properties as web pages, from the same property
// database the program works on, for the program's "Web Server" tab and the office's customers.
#include "webpages.h"
#include "webpublisher.h"

#include "platform/machine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

// SIGINT and SIGTERM end the event loop, so the database connection is closed in order.
void quitOnSignals(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &c, 1);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hollenby-web"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Publishes the office's property list as web pages."));
    parser.addHelpOption();
    const QCommandLineOption root(QStringLiteral("root"),
                                  QStringLiteral("The machine root (default $HOLLENBY_ROOT or "
                                                 "~/.local/share/hollenby)."),
                                  QStringLiteral("dir"));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Where to listen (default 127.0.0.1:8080; "
                                                   "port 0 picks a free port)."),
                                    QStringLiteral("address:port"),
                                    QStringLiteral("127.0.0.1:8080"));
    const QCommandLineOption pageSize(QStringLiteral("page-size"),
                                      QStringLiteral("Properties per list page (default %1).")
                                          .arg(hb::web::WebPublisher::DefaultPageSize),
                                      QStringLiteral("count"),
                                      QString::number(hb::web::WebPublisher::DefaultPageSize));
    parser.addOptions({root, listen, pageSize});
    parser.process(app);
    if (parser.isSet(root))
        qputenv("HOLLENBY_ROOT", QDir(parser.value(root)).absolutePath().toLocal8Bit());

    QTextStream err(stderr);
    const QString where = parser.value(listen);
    const int colon = int(where.lastIndexOf(QLatin1Char(':')));
    bool portOk = false;
    const uint port = colon > 0 ? where.mid(colon + 1).toUInt(&portOk) : 0;
    QString host = colon > 0 ? where.left(colon) : QString();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    const QHostAddress address(host);
    bool sizeOk = false;
    const int perPage = parser.value(pageSize).toInt(&sizeOk);
    if (!portOk || port > 65535 || address.isNull()) {
        err << "hollenby-web: --listen takes an address and a port, such as 127.0.0.1:8080, not \""
            << where << "\"." << Qt::endl;
        return 2;
    }
    if (!sizeOk || perPage < 1) {
        err << "hollenby-web: --page-size takes a whole number from 1 on." << Qt::endl;
        return 2;
    }

    hb::web::WebPublisher publisher(perPage);
    const quint16 bound = publisher.listenOn(address, quint16(port));
    if (bound == 0) {
        err << "hollenby-web: cannot listen on " << where << "." << Qt::endl;
        return 1;
    }
    quitOnSignals(app);
    const QString shownHost = address.protocol() == QAbstractSocket::IPv6Protocol
                                  ? QLatin1Char('[') + host + QLatin1Char(']')
                                  : host;
    QTextStream(stdout) << "hollenby-web: machine root " << hb::platform::machineRoot()
                        << "\nhollenby-web: listening on http://" << shownHost << ':' << bound
                        << hb::web::ListPath << Qt::endl;
    const int rc = app.exec();
    QTextStream(stdout) << "hollenby-web: stopped" << Qt::endl;
    return rc;
}
