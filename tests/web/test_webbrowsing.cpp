/*
 * Drives a TWebPageTab through real page loads against a local OfficeWebServer under a temporary
 * machine root, checking the address box, the requests served, the text shown, the history buttons
 * and the progress bar. init builds a fresh root, server and scripted dialogs for each test.
 * openTab then builds the tab with a lambda that returns m_iisServer and counts each read in
 * m_reads. startAtThePublishedList and go load a page and block until the document completes, so
 * later checks see a settled Edit1. cleanup first asserts that no message box was asked, then
 * releases everything in reverse order of creation.
 */
#include "browsertestmain.h"
#include "platform/machine.h"
#include "scripteddialogs.h"
#include "temproot.h"
#include "web/webaddresses.h"
#include "web/webpagetab.h"
#include "webfixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWebEngineHistory>

using hb::web::TWebPageTab;

class TestWebBrowsing : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startAddress_data();
    void startAddress();
    void propertyListAfterTheWarningAsksForTheLocalPage();
    void propertyListReturnsToThePublishedList();
    void goTakesTheAddressAsTyped_data();
    void goTakesTheAddressAsTyped();
    void backAndForwardWalkTheHistory();
    void framesLeaveTheTopLevelAddress();
    void progressShowsWhileLoading();

private:
    // Builds the tab with `iisServer` as the configured server and shows it.
    void openTab(const QString& iisServer);
    // Starts at the published list on the fixture's server.
    void startAtThePublishedList();
    // Clears Edit1, types `typed` key by key and clicks GO (SpeedButton14), then waits for the
    // document so that Edit1 holds the completed page's address.
    void go(const QString& typed);

    std::unique_ptr<TempMachineRoot> m_root;
    std::unique_ptr<OfficeWebServer> m_server;
    std::unique_ptr<hb::widgets::ScriptedDialogs> m_dialogs;
    std::unique_ptr<TWebPageTab> m_tab;
    // The value the tab's server lambda returns; openTab sets it before building the tab, so even
    // the first read sees it.
    QString m_iisServer;
    int m_reads = 0; // how often the tab read the configured server
};

// m_reads goes back to 0 so that the read column in startAddress counts only this test's reads.
void TestWebBrowsing::init() {
    m_root = std::make_unique<TempMachineRoot>();
    m_server = std::make_unique<OfficeWebServer>();
    m_dialogs = std::make_unique<hb::widgets::ScriptedDialogs>();
    m_reads = 0;
}

void TestWebBrowsing::cleanup() {
    // The browser reports nothing through the program's message boxes.
    QCOMPARE(m_dialogs->asked().size(), 0);
    // The tab is released first, before the server and root it was pointed at.
    m_tab.reset();
    m_dialogs.reset();
    m_server.reset();
    m_root.reset();
}

void TestWebBrowsing::openTab(const QString& iisServer) {
    m_iisServer = iisServer;
    // The lambda captures this, so the tab must not outlive the test object; each call bumps
    // m_reads, which lets startAddress tell whether the configured server was consulted at all.
    m_tab = std::make_unique<TWebPageTab>([this] {
        ++m_reads;
        return m_iisServer;
    });
    m_tab->resize(1015, 588);
    m_tab->show();
    // Waiting until the window is exposed puts the view on screen before any load or click.
    QVERIFY(QTest::qWaitForWindowExposed(m_tab.get()));
}

void TestWebBrowsing::startAtThePublishedList() {
    openTab(m_server->address());
    m_tab->ShowStartPage();
    // Blocks until the browser reports the document complete; otherwise the address check would
    // race the load.
    QVERIFY(waitForDocument(m_tab->WebBrowser10));
    QCOMPARE(m_tab->Edit1->text(), m_server->published());
}

void TestWebBrowsing::go(const QString& typed) {
    m_tab->Edit1->clear();
    QTest::keyClicks(m_tab->Edit1, typed);
    QTest::mouseClick(m_tab->SpeedButton14, Qt::LeftButton);
    QVERIFY(waitForDocument(m_tab->WebBrowser10));
}

void TestWebBrowsing::startAddress_data() {
    QTest::addColumn<QString>("site");      // the local site folder: "", a folder or a file
    QTest::addColumn<QString>("iisServer"); // <server> stands for the fixture's server
    QTest::addColumn<bool>("read");         // whether IISServer is read at all
    QTest::addColumn<QString>("address");   // Edit1 once the page has completed
    QTest::addColumn<QString>("served");    // the path the fixture's server was asked for
    QTest::addColumn<QString>("shows");     // a text on the page

    const QString page = QString::fromLatin1(hb::web::PagePath);
    const QString local = QString::fromLatin1(hb::web::LocalPageAddress);
    const QString folder = QStringLiteral("drives/c/Inetpub/wwwroot/QuorlenWeb");
    // The local site folder exists, so the start page goes to the local address without reading
    // the configured server, and the fixture's server is never asked.
    QTest::newRow("local site installed") << folder << "<server>" << false << local << ""
                                          << "";
    // The folder still counts when its path differs only in letter case.
    QTest::newRow("local site folder in another letter case")
        << "drives/c/inetpub/WWWROOT/quorlenweb"
        << "<server>" << false << local << ""
        << "";
    // A plain file where the folder should be does not count as the local site: the server is read
    // and the page path is fetched from it.
    QTest::newRow("local site name is a file")
        << "file"
        << "<server>" << true << "<server>" + page << page << "Published list";
    QTest::newRow("configured server")
        << ""
        << "<server>" << true << "<server>" + page << page << "Published list";
    // With localhost configured and no local site, the tab shows the warning page from a file and
    // no request reaches the fixture's server.
    QTest::newRow("this machine without the local site")
        << ""
        << "http://localhost" << true << "file://<warning>"
        << ""
        << "not installed";
    // Here the expected address is the local page address itself, not the warning page as with
    // lower-case localhost.
    QTest::newRow("this machine, other letter case") << ""
                                                     << "http://Localhost" << true << local << ""
                                                     << "";
    // No slash is trimmed when joining, so the server is asked for the page path with one more
    // slash in front.
    QTest::newRow("trailing slash doubles the slash")
        << ""
        << "<server>/" << true << "<server>/" + page << "/" + page
        << "Published list after a slash";
    // An empty server leaves the page path alone, which Edit1 shows as a file address.
    QTest::newRow("empty: the page path alone") << ""
                                                << "" << true << "file://" + page << ""
                                                << "";
}

void TestWebBrowsing::startAddress() {
    QFETCH(QString, site);
    QFETCH(QString, iisServer);
    QFETCH(bool, read);
    QFETCH(QString, address);
    QFETCH(QString, served);
    QFETCH(QString, shows);
    // The expected local-site location under the temporary root; each row either makes it a plain
    // file, creates the named folder or leaves it absent.
    const QString siteFolder = m_root->file(QStringLiteral("drives/c/Inetpub/wwwroot/QuorlenWeb"));
    if (site == QLatin1String("file")) {
        // Only the parent folder is created, so the site path itself can become an empty file.
        QVERIFY(QDir().mkpath(QFileInfo(siteFolder).path()));
        QFile file(siteFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (!site.isEmpty()) {
        QVERIFY(QDir().mkpath(m_root->file(site)));
    }
    // Placeholders are filled in here because the server's address and the warning page's path are
    // known only at run time.
    const auto expand = [&](QString text) {
        return text.replace(QLatin1String("<server>"), m_server->address())
            .replace(QLatin1String("<warning>"), hb::web::warningPagePath());
    };

    openTab(expand(iisServer));
    m_tab->ShowStartPage();
    QVERIFY(waitForDocument(m_tab->WebBrowser10));
    // Compares only whether any read happened, not how many.
    QCOMPARE(m_reads > 0, read);
    QCOMPARE(m_tab->Edit1->text(), expand(address));
    QCOMPARE(m_server->requestedPaths().contains(served), !served.isEmpty());
    if (!shows.isEmpty()) {
        const QString text = shownText(m_tab->WebBrowser10);
        QVERIFY2(text.contains(shows), qPrintable(text));
    }
    // Whatever the row, the bar is hidden once the document has completed.
    QVERIFY(m_tab->ProgressBar4->isHidden());
}

void TestWebBrowsing::propertyListAfterTheWarningAsksForTheLocalPage() {
    openTab(QStringLiteral("http://localhost"));
    m_tab->ShowStartPage();
    QVERIFY(waitForDocument(m_tab->WebBrowser10));
    // The warning page is compared as the file URL built from its path.
    QCOMPARE(m_tab->Edit1->text(), QUrl::fromLocalFile(hb::web::warningPagePath()).toString());
    // The button does not look for the local site: it goes to the configured server.
    QTest::mouseClick(m_tab->cxButton7, Qt::LeftButton);
    QVERIFY(waitForDocument(m_tab->WebBrowser10));
    // After the click Edit1 holds the local page address, not the fixture server's published list.
    QCOMPARE(m_tab->Edit1->text(), QString::fromLatin1(hb::web::LocalPageAddress));
}

void TestWebBrowsing::propertyListReturnsToThePublishedList() {
    startAtThePublishedList();
    // Moving away first makes the Property List click a real second load of the page path.
    go(m_server->address() + QStringLiteral("/second.html"));
    // What the user typed without going there gives way to the completed page's address.
    QTest::keyClicks(m_tab->Edit1, QStringLiteral("typed but not sent"));
    QTest::mouseClick(m_tab->cxButton7, Qt::LeftButton);
    QVERIFY(waitForDocument(m_tab->WebBrowser10));
    QCOMPARE(m_tab->Edit1->text(), m_server->published());
    // Two requests for the page path: one from the start page and one from the click.
    QCOMPARE(m_server->requestedPaths().count(QString::fromLatin1(hb::web::PagePath)), 2);
    QVERIFY(shownText(m_tab->WebBrowser10).contains(QStringLiteral("Published list")));
}

void TestWebBrowsing::goTakesTheAddressAsTyped_data() {
    // <server> and <host> stand for the fixture's server, <root> for the machine root, where
    // the file "C:\Pages\Second.htm" holds the second page as well.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    QTest::newRow("full address") << "<server>/second.html"
                                  << "<server>/second.html";
    QTest::newRow("without a scheme") << "<host>/second.html"
                                      << "<server>/second.html";
    QTest::newRow("Windows path") << "c:\\pages\\second.htm"
                                  << "file://<root>/drives/c/Pages/Second.htm";
}

void TestWebBrowsing::goTakesTheAddressAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, address);
    const QString server = m_server->address();
    const QString host = QUrl(server).authority();
    // The file is stored as Pages/Second.htm while the Windows row types lower case, so that row
    // expects the address with the letter case found on disk.
    QVERIFY(QDir().mkpath(m_root->file(QStringLiteral("drives/c/Pages"))));
    QFile file(m_root->file(QStringLiteral("drives/c/Pages/Second.htm")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html><body>Second page</body></html>");
    file.close();
    startAtThePublishedList();
    go(typed.replace(QLatin1String("<server>"), server).replace(QLatin1String("<host>"), host));
    QCOMPARE(m_tab->Edit1->text(), address.replace(QLatin1String("<server>"), server)
                                       .replace(QLatin1String("<root>"), m_root->path()));
    QVERIFY(shownText(m_tab->WebBrowser10).contains(QStringLiteral("Second page")));
}

void TestWebBrowsing::backAndForwardWalkTheHistory() {
    startAtThePublishedList();
    const QString second = m_server->address() + QStringLiteral("/second.html");
    const QString third = m_server->address() + QStringLiteral("/third.html");
    // Nothing to go back to yet: nothing happens, and nothing is said.
    QTest::mouseClick(m_tab->SpeedButton16, Qt::LeftButton);
    // Forward has nothing to go to either; neither click is followed by a wait, because no load
    // should start.
    QTest::mouseClick(m_tab->SpeedButton15, Qt::LeftButton);
    QCOMPARE(m_tab->WebBrowser10->url().toString(), m_server->published());

    go(second);
    go(third);
    // Two steps back from third lead through second to the published list.
    QTest::mouseClick(m_tab->SpeedButton16, Qt::LeftButton);
    QVERIFY(waitForDocument(m_tab->WebBrowser10));
    QCOMPARE(m_tab->Edit1->text(), second);
    QTest::mouseClick(m_tab->SpeedButton16, Qt::LeftButton);
    QVERIFY(waitForDocument(m_tab->WebBrowser10));
    QCOMPARE(m_tab->Edit1->text(), m_server->published());
    QVERIFY(shownText(m_tab->WebBrowser10).contains(QStringLiteral("Published list")));
    QTest::mouseClick(m_tab->SpeedButton15, Qt::LeftButton);
    QVERIFY(waitForDocument(m_tab->WebBrowser10));
    QCOMPARE(m_tab->Edit1->text(), second);
    QTest::mouseClick(m_tab->SpeedButton15, Qt::LeftButton);
    QVERIFY(waitForDocument(m_tab->WebBrowser10));
    QCOMPARE(m_tab->Edit1->text(), third);
    QVERIFY(shownText(m_tab->WebBrowser10).contains(QStringLiteral("Third page")));
    // At the end of the history forward does nothing.
    QVERIFY(!m_tab->WebBrowser10->history()->canGoForward());
    QTest::mouseClick(m_tab->SpeedButton15, Qt::LeftButton);
    // No wait here, because the URL must stay at the third page.
    QCOMPARE(m_tab->WebBrowser10->url().toString(), third);
}

void TestWebBrowsing::framesLeaveTheTopLevelAddress() {
    startAtThePublishedList();
    go(m_server->address() + QStringLiteral("/frames.html"));
    // The frames page makes the server serve inner.html as well, yet Edit1 keeps the top-level
    // address.
    QVERIFY(m_server->requestedPaths().contains(QStringLiteral("/inner.html")));
    QCOMPARE(m_tab->Edit1->text(), m_server->address() + QStringLiteral("/frames.html"));
}

void TestWebBrowsing::progressShowsWhileLoading() {
    openTab(m_server->address());
    QList<int> shown; // positions while the bar was visible
    // Values are recorded only while the bar is visible, so a reset made while it is hidden does
    // not count.
    connect(m_tab->ProgressBar4, &QProgressBar::valueChanged, this, [&](int value) {
        if (!m_tab->ProgressBar4->isHidden())
            shown << value;
    });
    m_tab->ShowStartPage();
    QVERIFY(waitForDocument(m_tab->WebBrowser10));
    QVERIFY2(!shown.isEmpty(), "the bar never showed");
    // Every position seen while the bar was visible lies within 0 to 100.
    QVERIFY(std::all_of(shown.begin(), shown.end(), [](int v) { return v >= 0 && v <= 100; }));
    // Completed: hidden again at 0, also after whatever the browser reports late.
    QCoreApplication::processEvents();
    QVERIFY(m_tab->ProgressBar4->isHidden());
    QCOMPARE(m_tab->ProgressBar4->value(), 0);
}

HB_BROWSER_TEST_MAIN(TestWebBrowsing)

#include "test_webbrowsing.moc"
