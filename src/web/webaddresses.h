#pragma once

#include <QString>
#include <QUrl>

// Where the web tab looks for the office's published property list.
namespace hb::web {

// The property-list page of the office's web application, relative to a server address.
inline constexpr char PagePath[] = "/HollenbyWeb/Property/ShowPropertyTablePage.aspx";
// The same page on this machine's own web server.
inline constexpr char LocalPageAddress[] =
    "http://localhost/HollenbyWeb/Property/ShowPropertyTablePage.aspx";
// The web application's folder under this machine's own web server.
inline constexpr char LocalSiteFolder[] = "C:\\Inetpub\\wwwroot\\QuorlenWeb";
inline constexpr char LocalServerAddress[] = "http://localhost";
// Shown when the configured server is this machine but the web application is not installed.
inline constexpr char WarningPage[] = "webtoolwarning.htm";

// The published list on the server `iisServer`, written without a trailing slash: the two are
// joined as they are, nothing inserted or removed.
QString publishedListAddress(const QString& iisServer);

// Whether the web application's folder exists under the machine's web server; a file of that
// name does not count.
bool localSiteInstalled();

// The warning page's full path in the program's folder.
QString warningPagePath();

// The address the browser is asked for when the user or the program gives `address` as text:
// a URL, a local file path (a Windows one maps through the machine root), or a bare host name,
// which the browser reads as a web address.
QUrl browserUrl(const QString& address);

} // namespace hb::web
