#include "web/browserenvironment.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>
#include <unistd.h>

namespace hb::web {

void prepareWebBrowser() {
    // The browser reports its whole configuration and that it runs without its sandbox on every
    // start, and relays what the pages' scripts log: none of it is something wrong for a user.
    // Warnings of the program and of Qt still show; QT_LOGGING_RULES turns the rest back on.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\n"
                                                    "default.info=false\n"
                                                    "js.*=false"));
    // The browser's views share one OpenGL context with the rest of the program.
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() != 0)
        return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const QStringList needed = {
        QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-domain-reliability"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--no-pings"),
    };
    QStringList flags = QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"))
                            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& flag : needed)
        if (!flags.contains(flag))
            flags << flag;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.join(QLatin1Char(' ')).toLocal8Bit());
}

} // namespace hb::web
