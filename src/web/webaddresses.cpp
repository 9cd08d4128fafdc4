#include "web/webaddresses.h"

#include "platform/machine.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace hb::web {

QString publishedListAddress(const QString& iisServer) {
    return iisServer + QLatin1String(PagePath);
}

bool localSiteInstalled() {
    return QFileInfo(platform::nativePath(QString::fromLatin1(LocalSiteFolder))).isDir();
}

QString warningPagePath() {
    return QDir(platform::programFolder()).filePath(QString::fromLatin1(WarningPage));
}

QUrl browserUrl(const QString& address) {
    static const QRegularExpression windowsPath(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (windowsPath.match(address).hasMatch())
        return QUrl::fromLocalFile(platform::nativePath(address));
    return QUrl::fromUserInput(address);
}

} // namespace hb::web
