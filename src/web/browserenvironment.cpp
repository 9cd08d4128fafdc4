#include "web/browserenvironment.h"

#include <QCoreApplication>
#include <QStringList>
#include <unistd.h>

namespace hb::web {

void prepareWebBrowser() {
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
                            .split(' ', Qt::SkipEmptyParts);
    for (const QString& flag : needed)
        if (!flags.contains(flag))
            flags << flag;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.join(' ').toLocal8Bit());
}

} // namespace hb::web
