// hollenby-web as an office runs it: the real executable on a free loopback port over an
// installed office (local instance or PostgreSQL), fetched over HTTP.
#include "engine/connection.h"
#include "installer.h"
#include "office.h"
#include "pgserver.h"
#include "platform/machine.h"
#include "publisherprocess.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

namespace {

// The list page's path; tests also append ?page=N to it for later pages.
const QString ListPath = QStringLiteral("/HollenbyWeb/Property/ShowPropertyTablePage.aspx");

// A property as a test lays it down; an empty type names no type row.
struct Seed {
    QString description;
    QString type; // a row of the installed type list, or empty
    QString date; // yyyy-MM-dd, or empty
    // false marks a property that the tests expect to find on no list or page.
    bool active = true;
    // An empty icon or picture leaves its column out of the insert, so that picture is never
    // stored.
    QByteArray icon{}, picture{};
    QString city = QStringLiteral("Harlow");
};

// The ids the list links to, in page order (an icon and its text link count once).
QList<int> linkedIds(const QByteArray& page) {
    // Captures the digits of each property page link up to its closing quote.
    static const QRegularExpression link(QStringLiteral("ShowPropertyPage\\.aspx\\?id=([0-9]+)\""));
    QList<int> ids;
    for (const QRegularExpressionMatch& m : link.globalMatch(QString::fromUtf8(page))) {
        const int id = m.captured(1).toInt();
        // Only neighbouring repeats collapse, so an icon link followed by a text link to the same
        // property counts once, while the same id later in the page would count again.
        if (ids.isEmpty() || ids.last() != id)
            ids << id;
    }
    return ids;
}

QStringList headings(const QByteArray& page) {
    // Captures only headings without tags inside them.
    static const QRegularExpression h2(QStringLiteral("<h2>([^<]*)</h2>"));
    QStringList found;
    for (const QRegularExpressionMatch& m : h2.globalMatch(QString::fromUtf8(page)))
        found << m.captured(1);
    return found;
}

// Builds a small JPEG whose colour hue follows the seed, for example hue 37 for seed 1 and 74 for
// seed 2, so different seeds give different bytes and replies can be matched to what was stored.
QByteArray jpegOf(int seed) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 200, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 25);
    return bytes;
}

} // namespace

class TestWebPublisher : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theListHoldsTheActivePropertiesInOrderAndPages_data();
    void theListHoldsTheActivePropertiesInOrderAndPages();
    void aPropertyPageAndItsPicturesAsStored();
    void databaseTextIsEscaped();
    void badRequests_data();
    void badRequests();
    void anOverlongRequestIsRefused();
    void anUnavailableDatabaseGives503UntilItIsBack_data();
    void anUnavailableDatabaseGives503UntilItIsBack();
    void theSetupPointsTheOfficeAtItsWebServer_data();
    void theSetupPointsTheOfficeAtItsWebServer();

private:
    // An installed office with the given properties; their ids in the order given.
    struct Office {
        // Owns the installation; the Office must outlive any PublisherProcess serving from its
        // path.
        std::unique_ptr<InstalledOffice> installed;
        QList<int> ids;
    };
    // Returns the ids in the order of seeds, so tests can name a property by its index.
    Office makeOffice(bool postgres, const QList<Seed>& seeds);

    // Set only when PostgresServer::available(); the PostgreSQL rows skip while it is null.
    std::unique_ptr<PostgresServer> m_server;
    std::unique_ptr<Office> m_oneOffice; // shared by the rows of badRequests
    // Started on the first row of badRequests and kept for the rest of that test's rows.
    std::unique_ptr<PublisherProcess> m_oneWeb;
};

void TestWebPublisher::initTestCase() {
    // Fails at once if the executable is not built, instead of in every test.
    QVERIFY2(QFile::exists(QStringLiteral(HB_WEB_EXECUTABLE)), HB_WEB_EXECUTABLE);
    if (PostgresServer::available()) {
        m_server = std::make_unique<PostgresServer>();
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorString()));
    }
}

void TestWebPublisher::cleanupTestCase() {
    // The publisher is stopped before the office it serves is removed, and the PostgreSQL server
    // goes last.
    m_oneWeb.reset();
    m_oneOffice.reset();
    m_server.reset();
}

TestWebPublisher::Office TestWebPublisher::makeOffice(bool postgres, const QList<Seed>& seeds) {
    Office office;
    hb::setup::InstallOptions options;
    // A PostgreSQL office gets a new database URL on the shared server; otherwise the default
    // options install a local instance.
    if (postgres)
        options.server = m_server->createDatabaseUrl();
    office.installed = std::make_unique<InstalledOffice>(options);
    // Written the way the program writes, through its own connection.
    hb::settings::LocalSettingsTable settings;
    hb::settings::DocumentDatabase database(settings);
    database.open();
    const hb::engine::Connection* c = database.connection();
    for (const Seed& s : seeds) {
        QVariant typeId;
        // A type named by a seed must exist in the installed type list; otherwise qFatal ends the
        // run, since every later expectation would rest on a missing row.
        if (!s.type.isEmpty()) {
            QSqlQuery q(database.sqlDatabase());
            q.prepare(QStringLiteral("SELECT Id FROM dbo.PropertyType WHERE Type = ?"));
            q.addBindValue(s.type);
            if (!q.exec() || !q.next())
                qFatal("no type %s", qPrintable(s.type));
            typeId = q.value(0);
        }
        // An empty date is stored as null, the case the list orders last within its type.
        const QVariant date =
            s.date.isEmpty() ? QVariant() : QVariant(QDateTime::fromString(s.date, Qt::ISODate));
        // Values match columns by position; the price and currency show on the list as 250,000
        // USD, and the line break in the long description shows as <br> on the property page.
        QVariantList values{s.description,
                            s.city,
                            QStringLiteral("Ranch"),
                            250000.0,
                            QStringLiteral("USD"),
                            typeId,
                            date,
                            s.active,
                            QStringLiteral("Sunny.\nQuiet.")};
        QStringList columns{"Description",    "City", "Style",  "ListPrice",      "Currency",
                            "PropertyTypeId", "Date", "Active", "LongDescription"};
        if (!s.icon.isEmpty()) {
            columns << QStringLiteral("SmallImage");
            values << s.icon;
        }
        if (!s.picture.isEmpty()) {
            columns << QStringLiteral("Image1");
            values << s.picture;
        }
        // Each value is converted by storageValue before the insert, so either backend receives it
        // in the form its connection stores.
        for (QVariant& v : values)
            v = c->storageValue(v);
        // PostgreSQL folds the unquoted names; "Date" and "Active" keep their spelling.
        if (postgres)
            for (QString& column : columns)
                if (column != QLatin1String("Date") && column != QLatin1String("Active"))
                    column = column.toLower();
        // insertRow gives back the new row's key, named id on PostgreSQL because the column names
        // were lowered.
        office.ids << database.connection()
                          ->insertRow(QStringLiteral("dbo.Property"), columns, values,
                                      postgres ? QStringLiteral("id") : QStringLiteral("Id"))
                          .toInt();
    }
    database.close();
    return office;
}

void TestWebPublisher::theListHoldsTheActivePropertiesInOrderAndPages_data() {
    QTest::addColumn<bool>("postgres");
    QTest::newRow("local instance") << false;
    QTest::newRow("PostgreSQL") << true;
}

void TestWebPublisher::theListHoldsTheActivePropertiesInOrderAndPages() {
    QFETCH(bool, postgres);
    if (postgres && !m_server)
        QSKIP(qPrintable(PostgresServer::unavailableReason()));
    const QString house = QStringLiteral("Townhouse"), condo = QStringLiteral("Condominium");
    // Index:                 0          1          2          3          4          5          6
    const QList<Seed> seeds{{"Old house", house, "2001-04-01"},
                            {"New house", house, "2024-06-30"},
                            {"Sold house", house, "2025-01-01", false},
                            {"Untyped", {}, "2010-01-01"},
                            {"Condo", condo, "2015-03-03"},
                            {"Undated house", house, {}},
                            {"Same-day house", house, "2024-06-30"}};
    Office office = makeOffice(postgres, seeds);
    const QList<int>& id = office.ids;
    // Untyped first, then the types in order; within a type the newest first, an equal date
    // by the higher id, no date last; the inactive one nowhere.
    const QList<int> expected{id[3], id[4], id[6], id[1], id[0], id[5]};

    // Six properties are listed; the headings show page 1 ends inside the Townhouse group and page
    // 2 repeats that heading for the rest of it.
    PublisherProcess web(office.installed->path(), 4);
    QVERIFY(web.running());
    const HttpReply first = web.get(ListPath);
    QCOMPARE(first.status, 200);
    QVERIFY(first.contentType.startsWith("text/html"));
    const HttpReply second = web.get(ListPath + QStringLiteral("?page=2"));
    QCOMPARE(second.status, 200);
    // Joining both pages must give the full order, so the page break neither loses nor repeats a
    // property.
    QCOMPARE(linkedIds(first.body) + linkedIds(second.body), expected);
    QCOMPARE(headings(first.body), QStringList({"Other properties", condo, house}));
    QCOMPARE(headings(second.body), QStringList({house}));
    QVERIFY(first.body.contains("Page 1 of 2"));
    QVERIFY(first.body.contains("250,000 USD"));
    QVERIFY(!first.body.contains("Sold house") && !second.body.contains("Sold house"));
    // Page 3 lies beyond the last page and gives 404.
    QCOMPARE(web.get(ListPath + QStringLiteral("?page=3")).status, 404);

    // A property withdrawn by a workstation meanwhile leaves the list at once.
    {
        hb::settings::LocalSettingsTable settings;
        hb::settings::DocumentDatabase database(settings);
        database.open();
        QSqlQuery withdraw(database.sqlDatabase());
        // Active is quoted because on PostgreSQL only Date and Active keep their spelling; the
        // unquoted Id folds to id.
        withdraw.prepare(QStringLiteral("UPDATE dbo.Property SET \"Active\" = ? WHERE Id = ?"));
        withdraw.addBindValue(database.connection()->storageValue(false));
        // Index 4 is the Condo, so its Condominium heading and id leave the list.
        withdraw.addBindValue(id[4]);
        QVERIFY(withdraw.exec());
    }
    if (!postgres) // PostgreSQL cannot tell the publisher; it reads the order again shortly
        QCOMPARE(linkedIds(web.get(ListPath).body), QList<int>({id[3], id[6], id[1], id[0]}));
    else
        QTRY_COMPARE_WITH_TIMEOUT(linkedIds(web.get(ListPath).body),
                                  QList<int>({id[3], id[6], id[1], id[0]}), 20000);
    // stop() must report exit code 0 after the process has served all requests.
    QCOMPARE(web.stop(), 0);
}

void TestWebPublisher::aPropertyPageAndItsPicturesAsStored() {
    const QByteArray icon = jpegOf(1), picture = jpegOf(2);
    Seed shown{"Lake house", "Townhouse", "2020-05-05"};
    shown.icon = icon;
    shown.picture = picture;
    // The hidden property also stores a picture, so the 404 for its picture shows pictures of
    // inactive properties are withheld too.
    Seed hidden{"Withdrawn", "Townhouse", "2020-05-05", false};
    hidden.picture = picture;
    Office office = makeOffice(false, {shown, hidden});
    PublisherProcess web(office.installed->path());
    QVERIFY(web.running());

    const QString page = QStringLiteral("/HollenbyWeb/Property/ShowPropertyPage.aspx?id=%1");
    const HttpReply details = web.get(page.arg(office.ids[0]));
    QCOMPARE(details.status, 200);
    QVERIFY(details.body.contains("Lake house"));
    QVERIFY(details.body.contains("Sunny.<br>Quiet."));
    const QString picturePath =
        QStringLiteral("/HollenbyWeb/Property/PropertyPicture.aspx?id=%1&picture=%2");
    // Inside HTML the link's ampersand appears as &amp;.
    QVERIFY(details.body.contains(QStringLiteral("PropertyPicture.aspx?id=%1&amp;picture=Image1")
                                      .arg(office.ids[0])
                                      .toUtf8()));
    // Image2 was never stored, so the page must not link to it.
    QVERIFY(!details.body.contains("picture=Image2"));
    QVERIFY(web.get(ListPath).body.contains(
        QStringLiteral("id=%1&amp;picture=SmallImage").arg(office.ids[0]).toUtf8()));

    const HttpReply image = web.get(picturePath.arg(office.ids[0]).arg("Image1"));
    QCOMPARE(image.status, 200);
    QCOMPARE(image.contentType, QByteArray("image/jpeg"));
    QCOMPARE(image.body, picture);
    // Both validators must be present; the requests below send them back.
    QVERIFY(!image.etag.isEmpty() && !image.lastModified.isEmpty());
    QCOMPARE(web.get(picturePath.arg(office.ids[0]).arg("SmallImage")).body, icon);

    // The validators let a browser keep its copy; a different tag gets the bytes again.
    QCOMPARE(web.get(picturePath.arg(office.ids[0]).arg("Image1"), {{"If-None-Match", image.etag}})
                 .status,
             304);
    QCOMPARE(web.get(picturePath.arg(office.ids[0]).arg("Image1"),
                     {{"If-Modified-Since", image.lastModified}})
                 .status,
             304);
    // A tag that does not match gets the full picture again rather than 304.
    QCOMPARE(
        web.get(picturePath.arg(office.ids[0]).arg("Image1"), {{"If-None-Match", "\"x\""}}).body,
        picture);

    // An inactive property is not published, its pictures neither.
    QCOMPARE(web.get(page.arg(office.ids[1])).status, 404);
    QCOMPARE(web.get(picturePath.arg(office.ids[1]).arg("Image1")).status, 404);
}

void TestWebPublisher::databaseTextIsEscaped() {
    // The description carries markup and the city carries an ampersand and double quotes, so <, >,
    // & and " must all be escaped.
    Seed evil{"<script>alert(1)</script>", "Townhouse", "2020-01-01"};
    evil.city = QStringLiteral("A & \"B\"");
    Office office = makeOffice(false, {evil});
    PublisherProcess web(office.installed->path());
    QVERIFY(web.running());
    const QList<QByteArray> pages{
        web.get(ListPath).body,
        web.get(QStringLiteral("/HollenbyWeb/Property/ShowPropertyPage.aspx?id=%1")
                    .arg(office.ids[0]))
            .body};
    for (const QByteArray& body : pages) {
        QVERIFY(body.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
        // No raw "<script" may appear anywhere, neither from the data nor from the page itself.
        QVERIFY(!body.contains("<script"));
        QVERIFY(body.contains("A &amp; &quot;B&quot;"));
    }
}

void TestWebPublisher::badRequests_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<int>("status");
    const QString property = QStringLiteral("/HollenbyWeb/Property/ShowPropertyPage.aspx");
    const QString picture = QStringLiteral("/HollenbyWeb/Property/PropertyPicture.aspx");
    QTest::newRow("page 0") << ListPath + "?page=0" << QByteArray("GET") << 400;
    QTest::newRow("negative page") << ListPath + "?page=-1" << QByteArray("GET") << 400;
    QTest::newRow("page not a number") << ListPath + "?page=two" << QByteArray("GET") << 400;
    QTest::newRow("empty page") << ListPath + "?page=" << QByteArray("GET") << 400;
    // A number beyond the int range is refused with 400 rather than wrapping round.
    QTest::newRow("page beyond int") << ListPath + "?page=99999999999" << QByteArray("GET") << 400;
    // The shared office holds a single property, so page 2 lies beyond the list.
    QTest::newRow("page beyond the list") << ListPath + "?page=2" << QByteArray("GET") << 404;
    QTest::newRow("unknown path") << QStringLiteral("/HollenbyWeb/nothing.aspx")
                                  << QByteArray("GET") << 404;
    QTest::newRow("list path with a suffix") << ListPath + "x" << QByteArray("GET") << 404;
    QTest::newRow("unknown id") << property + "?id=987654" << QByteArray("GET") << 404;
    // The decoded id is 1 OR 1=1, which is not a number, so no property matches.
    QTest::newRow("id not a number") << property + "?id=1%20OR%201=1" << QByteArray("GET") << 404;
    QTest::newRow("no id") << property << QByteArray("GET") << 404;
    QTest::newRow("column not a picture")
        << picture + "?id=1&picture=Description" << QByteArray("GET") << 404;
    // The picture name must be a known picture column as a whole; anything appended makes it
    // unknown.
    QTest::newRow("column as SQL")
        << picture + "?id=1&picture=Image1%20FROM%20x--" << QByteArray("GET") << 404;
    QTest::newRow("picture never stored")
        << picture + "?id=1&picture=Image5" << QByteArray("GET") << 404;
    // Methods other than GET get 405, on any path.
    QTest::newRow("POST") << ListPath << QByteArray("POST") << 405;
    QTest::newRow("DELETE") << property + "?id=1" << QByteArray("DELETE") << 405;
}

void TestWebPublisher::badRequests() {
    QFETCH(QString, path);
    QFETCH(QByteArray, verb);
    QFETCH(int, status);
    // The office and its publisher are built on the first row and reused by the later rows;
    // cleanupTestCase removes them.
    if (!m_oneOffice) {
        m_oneOffice =
            std::make_unique<Office>(makeOffice(false, {{"Only one", "Townhouse", "2020-01-01"}}));
        m_oneWeb = std::make_unique<PublisherProcess>(m_oneOffice->installed->path());
    }
    QVERIFY(m_oneWeb->running());
    // The single property has id 1, which the rows' paths rely on.
    QCOMPARE(m_oneOffice->ids, QList<int>{1});
    QCOMPARE(m_oneWeb->get(path, {}, verb).status, status);
    // The publisher goes on serving.
    QCOMPARE(m_oneWeb->get(ListPath).status, 200);
}

void TestWebPublisher::anOverlongRequestIsRefused() {
    Office office = makeOffice(false, {{"Still here", "Townhouse", "2020-01-01"}});
    PublisherProcess web(office.installed->path());
    QVERIFY(web.running());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, QUrl(web.base()).port());
    QVERIFY(socket.waitForConnected(30000));
    socket.write("GET " + ListPath.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: ");
    const QByteArray filler(16 * 1024, 'a');
    // Up to 8 × 16 KiB = 128 KiB of one header line is sent; the loop stops early once the
    // publisher closes the connection.
    for (int i = 0; i < 8 && socket.state() == QAbstractSocket::ConnectedState; ++i) {
        socket.write(filler);
        socket.waitForBytesWritten(5000);
    }
    QByteArray answer;
    // Reads until 10 seconds pass without data or the connection closes; the last readAll picks up
    // bytes that arrived with the close.
    while (socket.waitForReadyRead(10000))
        answer += socket.readAll();
    answer += socket.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 413"), answer.left(80).constData());
    // Refusing the request does not stop the publisher from serving the next one.
    QCOMPARE(web.get(ListPath).status, 200);
}

void TestWebPublisher::anUnavailableDatabaseGives503UntilItIsBack_data() {
    QTest::addColumn<bool>("missingFile"); // else the login is refused
    QTest::newRow("data file missing") << true;
    QTest::newRow("login refused") << false;
}

void TestWebPublisher::anUnavailableDatabaseGives503UntilItIsBack() {
    QFETCH(bool, missingFile);
    Office office = makeOffice(false, {{"Back again", "Townhouse", "2020-01-01"}});
    const QString dataFile = hb::platform::nativePath(QString::fromLatin1(hb::setup::DataFile));
    const auto breakIt = [&] {
        if (missingFile)
            QVERIFY(QFile::rename(dataFile, dataFile + ".away"));
        else
            hb::setup::writeLocalSettings(QStringLiteral("quorlen"), QStringLiteral("wrong"),
                                          QStringLiteral("English"));
    };
    const auto mendIt = [&] {
        if (missingFile)
            QVERIFY(QFile::rename(dataFile + ".away", dataFile));
        else
            hb::setup::writeLocalSettings(QStringLiteral("quorlen"), QString(),
                                          QStringLiteral("English"));
    };
    // The database is broken before the publisher starts, so the publisher must start and keep
    // running without it.
    breakIt();
    PublisherProcess web(office.installed->path());
    QVERIFY(web.running());
    const HttpReply down = web.get(ListPath);
    QCOMPARE(down.status, 503);
    QVERIFY(down.contentType.startsWith("text/plain"));
    QVERIFY(down.body.contains("not available"));
    // The property page gives 503 as well, not 404, while the database is unavailable.
    QCOMPARE(web.get(QStringLiteral("/HollenbyWeb/Property/ShowPropertyPage.aspx?id=1")).status,
             503);
    mendIt();
    // The publisher is not restarted: the first request after mending already succeeds.
    const HttpReply up = web.get(ListPath);
    QCOMPARE(up.status, 200);
    QVERIFY(up.body.contains("Back again"));
    QCOMPARE(web.stop(), 0);
}

void TestWebPublisher::theSetupPointsTheOfficeAtItsWebServer_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("iisServer");
    QTest::newRow("none given") << QStringList() << 0 << "http://localhost";
    QTest::newRow("trailing slash dropped")
        << QStringList{"--web-server", "http://127.0.0.1:8080/"} << 0 << "http://127.0.0.1:8080";
    QTest::newRow("not a web address")
        << QStringList{"--web-server", "ftp://host"} << 1 << "http://localhost";
    QTest::newRow("longer than the column")
        << QStringList{"--web-server", "http://" + QString(80, 'h')} << 1 << "http://localhost";
}

void TestWebPublisher::theSetupPointsTheOfficeAtItsWebServer() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, iisServer);
    // An office with no properties is enough, since only the settings row is checked.
    Office office = makeOffice(false, {});
    QProcess setup;
    setup.start(QStringLiteral(HB_SETUP_EXECUTABLE),
                QStringList{"--root", office.installed->path()} + arguments);
    QVERIFY(setup.waitForFinished(60000));
    QCOMPARE(setup.exitCode(), exitCode);
    // Every refused address must be explained on standard error.
    if (exitCode != 0)
        QVERIFY(!setup.readAllStandardError().isEmpty());
    hb::settings::LocalSettingsTable settings;
    hb::settings::DocumentDatabase database(settings);
    database.open();
    QSqlQuery q(database.sqlDatabase());
    // The address is read back from the settings table after setup has exited, whether it
    // succeeded or failed.
    QVERIFY(q.exec(QStringLiteral("SELECT IISServer FROM dbo.GeneralSettings")) && q.next());
    QCOMPARE(q.value(0).toString(), iisServer);
}

QTEST_GUILESS_MAIN(TestWebPublisher)
#include "test_webpublisher.moc"
