/*
 * Derives the web tab's addresses from the fixed constants: a server address joined with the list
 * page's path, whether the local site folder exists, the warning page inside the program folder,
 * and typed text turned into a browser URL.
 */
#include "web/webaddresses.h"

#include "platform/machine.h"

#include <QDir>
#include <QFileInfo>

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
    // A Windows path ("C:\x", "C:/x"); anything else is the browser's to read.
    if (platform::hasDrive(address) && address.size() > 2 &&
        (address[2] == QLatin1Char('\\') || address[2] == QLatin1Char('/')))
        return QUrl::fromLocalFile(platform::nativePath(address));
    return QUrl::fromUserInput(address);
}

} // namespace hb::web
