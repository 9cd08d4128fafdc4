// hollenby-setup: lays out a machine root for Hollenby, optionally with a demo office or on a
// PostgreSQL server that several workstations share.
#include "installer.h"

#include "platform/errors.h"
#include "platform/machine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hollenby-setup"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lays out a Hollenby machine root."));
    parser.addHelpOption();
    const QCommandLineOption root(QStringLiteral("root"),
                                  QStringLiteral("The machine root (default $HOLLENBY_ROOT or "
                                                 "~/.local/share/hollenby)."),
                                  QStringLiteral("dir"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Fill a new database with a demo office."));
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("Use this PostgreSQL database instead of the "
                                                   "local instance."),
                                    QStringLiteral("postgres://user:password@host:port/database"));
    const QCommandLineOption webServer(
        QStringLiteral("web-server"),
        QStringLiteral("The web server that publishes the office's property list, such as a "
                       "hollenby-web at http://127.0.0.1:8080."),
        QStringLiteral("url"));
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral("The language of the user interface, as in the language files beside "
                       "the program (Turkish for Hollenby.Forms.Turkish); English by default."),
        QStringLiteral("name"));
    parser.addOptions({root, demo, server, webServer, language});
    parser.process(app);
    if (parser.isSet(root))
        qputenv("HOLLENBY_ROOT", QDir(parser.value(root)).absolutePath().toLocal8Bit());

    hb::setup::InstallOptions options;
    options.demo = parser.isSet(demo);
    if (parser.isSet(server))
        options.server = QUrl(parser.value(server));
    options.webServer = parser.value(webServer);
    options.language = parser.value(language);
    try {
        hb::setup::installMachine(options);
    } catch (const hb::Error& e) {
        QTextStream(stderr) << "hollenby-setup: " << e.text() << '\n';
        return 1;
    }
    QTextStream(stdout) << "Machine root ready: " << hb::platform::machineRoot() << '\n';
    return 0;
}
