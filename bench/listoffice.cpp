/*
 * Builds the office the list benchmarks run on: ListOffice installs a machine, on a freshly
 * started PostgreSQL server when HB_BENCH_ENGINE asks for it, opens the property tables, fills
 * them with HB_BENCH_PROPERTIES demo properties and pads them so they weigh like an office's. Its
 * label and baseline strings name the row count and engine in each report line. listStatement
 * joins the schema's list statement lines with newlines.
 */
#include "listoffice.h"

#include "demooffice.h"
#include "installer.h"
#include "property/schema.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>

namespace hb::bench {

namespace {

// An unset or empty HB_BENCH_ENGINE means local. Any value other than local or postgres, or
// postgres without a usable server, stops the run with qFatal rather than measuring on the wrong
// engine.
bool onPostgres() {
    const QByteArray engine = qgetenv("HB_BENCH_ENGINE");
    if (engine.isEmpty() || engine == "local")
        return false;
    if (engine != "postgres")
        qFatal("HB_BENCH_ENGINE is \"%s\"; it takes \"local\" or \"postgres\"", engine.constData());
    if (!PostgresServer::available())
        qFatal("no PostgreSQL server: %s", qPrintable(PostgresServer::unavailableReason()));
    return true;
}

// HB_BENCH_PROPERTIES is read only when set; a set but non-numeric value gives 0 from
// qEnvironmentVariableIntValue.
int propertyCount() {
    return qEnvironmentVariableIsSet("HB_BENCH_PROPERTIES")
               ? qEnvironmentVariableIntValue("HB_BENCH_PROPERTIES")
               : 100000;
}

// A photograph-like JPEG of `width` × `height`: gradients and text, so that it does not
// compress to nothing.
QByteArray picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x ^ y) % 256));
    QPainter(&image).drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Hollenby"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// Any failing statement aborts the whole benchmark and prints the SQL with the driver's error.
void exec(QSqlQuery& q, const QString& sql) {
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// Long descriptions of a few hundred characters and pictures in one property of twenty.
void makeRealistic(QSqlDatabase db) {
    QSqlQuery q(db);
    // Appends the same text to every property's description; || concatenation works on both SQLite
    // and PostgreSQL.
    exec(q, QStringLiteral(
                "UPDATE dbo.Property SET LongDescription = LongDescription || ' The kitchen was "
                "fitted new three years ago, with an oven range, a dishwasher and room for a "
                "table of six. Upstairs the bedrooms share a bright landing; the main bedroom "
                "has its own bath and a walk-in closet. The basement is dry and holds the "
                "laundry, the heating and a workshop. Viewing by appointment with the agent.'"));
    QSqlQuery pictures(db);
    // Id % 20 = 7 picks one property in twenty. Both pictures are encoded once and bound to every
    // matching row.
    pictures.prepare(QStringLiteral("UPDATE dbo.Property SET Image1 = ?, SmallImage = ? "
                                    "WHERE Id % 20 = 7"));
    pictures.addBindValue(picture(320, 240));
    pictures.addBindValue(picture(96, 72));
    if (!pictures.exec())
        qFatal("pictures: %s", qPrintable(pictures.lastError().text()));
}

} // namespace

// The order matters: the server exists before its URL goes into the install options, the tables
// are open before demo properties are added, and the padding runs on the filled rows.
ListOffice::ListOffice() : count(propertyCount()) {
    setup::InstallOptions options;
    if (onPostgres()) {
        server = std::make_unique<PostgresServer>();
        if (!server->isRunning())
            qFatal("%s", qPrintable(server->errorString()));
        options.server = server->createDatabaseUrl();
    }
    setup::installMachine(options);
    database.setTablesToOpen(data.tablesInOpenOrder());
    database.open();
    setup::addDemoProperties(database.sqlDatabase(), server != nullptr, count);
    makeRealistic(database.sqlDatabase());
    if (!server) {
        // An office's file has no write-ahead log left over from building it: the last program
        // to close it folded the log in.
        QSqlQuery checkpoint(database.sqlDatabase());
        // TRUNCATE folds the log into the database and also empties the log file, so the measured
        // office starts like a closed office's file.
        exec(checkpoint, QStringLiteral("PRAGMA dbo.wal_checkpoint(TRUNCATE)"));
    }
    // The rows were changed by raw SQL behind the dataset, so PropertyTable is re-read to show
    // them.
    data.PropertyTable->refresh();
}

QString ListOffice::label() const {
    return server ? QStringLiteral(" (%1 properties, PostgreSQL)").arg(count)
                  : QStringLiteral(" (%1 properties)").arg(count);
}

QString ListOffice::baseline(const QString& name) const {
    return server ? name + QStringLiteral(" through libpq") : name;
}

QString listStatement() {
    return property::schema::listStatement().join(QLatin1Char('\n'));
}

} // namespace hb::bench
