/*
 * Fills a database with demo listings: count generated rows in dbo.Property, each with zero to
 * three rows in dbo.PropertyTask. Every value comes from one QRandomGenerator seeded by the
 * caller, so the same seed and schema reproduce the same data. The postgres flag changes how
 * date-times are stored and how the new property's id is read back. All rows are written inside
 * one transaction when the database starts one, so a thrown error leaves the caller to roll back.
 */
#include "demooffice.h"

#include "engine/storeddatetime.h"
#include "platform/errors.h"
#include "property/schema.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace hb::setup {

namespace {

struct Town {
    const char* city;
    const char* state;
    const char* zip;
};

const Town Towns[] = {{"Springfield", "IL", "62704"}, {"Madison", "WI", "53703"},
                      {"Burlington", "VT", "05401"},  {"Boulder", "CO", "80302"},
                      {"Savannah", "GA", "31401"},    {"Asheville", "NC", "28801"},
                      {"Portland", "ME", "04101"},    {"Santa Fe", "NM", "87501"}};
const char* const Streets[] = {"Maple Avenue",     "Oak Street",  "Lakeview Drive", "Elm Court",
                               "Hillcrest Road",   "Cedar Lane",  "Riverside Way",  "Birch Place",
                               "Sunset Boulevard", "Orchard Road"};
const char* const Styles[] = {"Colonial", "Ranch",        "Victorian", "Craftsman",
                              "Cape Cod", "Contemporary", "Tudor",     "Split-level"};
const char* const Heating[] = {"Gas forced air", "Oil boiler", "Heat pump", "Electric baseboard",
                               "Radiant floor"};
const char* const Agents[] = {"Ellen Marsh", "Tom Okafor", "Priya Raman", "Jonas Whitfield"};
const char* const Sellers[] = {"Robert and Ann Keller", "Maria Delgado",  "The Lindqvist Trust",
                               "James Porter",          "Helen Nakamura", "Carl and Rita Bauer",
                               "Samuel Osei",           "Grace Holloway"};
const char* const Tasks[] = {"Take photographs of every room",
                             "Open house on Sunday",
                             "Call the seller about the asking price",
                             "Appraiser's visit",
                             "Update the listing text",
                             "Arrange the home inspection",
                             "Send the brochure to the newspaper",
                             "Collect the spare keys"};

// Picks an element of a fixed array uniformly; bounded(N) yields 0 to N-1, so every index is in
// range.
template <typename T, std::size_t N> const T& pick(QRandomGenerator& rng, const T (&items)[N]) {
    return items[rng.bounded(int(N))];
}

QVariant dbDate(const QDateTime& when, bool postgres) {
    // The local files keep date-times as sortable text; PostgreSQL has a timestamp type.
    if (postgres)
        return when;
    return engine::storedDateTimeText(when);
}

// Any failed insert throws, which ends the whole loop at that row.
void exec(QSqlQuery& q) {
    if (!q.exec())
        throw DatabaseError(
            QStringLiteral("Cannot write the demo office: %1").arg(q.lastError().text()));
}

// "Date" and "Active" are the quoted identifiers of the schema; both engines take them quoted.
QString column(const QString& name) {
    // Only these two names are quoted; every other column is written bare.
    return name == QLatin1String("Date") || name == QLatin1String("Active")
               ? QLatin1Char('"') + name + QLatin1Char('"')
               : name;
}

} // namespace

void addDemoProperties(QSqlDatabase db, bool postgres, int count, unsigned seed) {
    QRandomGenerator rng(seed);
    // The order of these names must match the order of the values in v below, since values are
    // bound by position.
    QStringList columns{u"Description"_s,    u"LongDescription"_s, u"Date"_s,
                        u"PropertyTypeId"_s, u"GarageTypeId"_s,    u"AddressLine1"_s,
                        u"City"_s,           u"State"_s,           u"Zip"_s,
                        u"SellerTitle"_s,    u"SellerTelephone"_s, u"AgentTitle"_s,
                        u"AgentCity"_s,      u"AgentTelephone"_s,  u"Currency"_s,
                        u"ListPrice"_s,      u"RepairCosts"_s,     u"Style"_s,
                        u"SquareFeet"_s,     u"Rooms"_s,           u"Bathrooms"_s,
                        u"Bedrooms"_s,       u"YearBuilt"_s,       u"Heat"_s,
                        u"Active"_s};
    // The amenities: every yes/no column but "Active", which is set above.
    int amenities = 0;
    // Amenities follow the fixed columns in schema order, and the loop after the fixed values
    // draws exactly that many booleans, so the value count always equals the column count.
    for (const data::FieldDef& def : property::schema::propertyFields())
        if (def.type == data::FieldType::Boolean && def.name != QLatin1String("Active")) {
            columns << def.name;
            ++amenities;
        }
    QStringList names, marks;
    for (const QString& c : columns) {
        names << column(c);
        marks << QStringLiteral("?");
    }
    // When transaction() returns false, no transaction is started here and no commit is made at
    // the end.
    const bool ownTransaction = db.transaction();
    QSqlQuery property(db);
    property.prepare(QStringLiteral("INSERT INTO dbo.Property (%1) VALUES (%2)%3")
                         .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                              postgres ? QStringLiteral(" RETURNING Id") : QString()));
    QSqlQuery task(db);
    task.prepare(QStringLiteral("INSERT INTO dbo.PropertyTask (Id, TaskDescription, %1) "
                                "VALUES (?, ?, ?)")
                     .arg(column(QStringLiteral("Date"))));
    const QDateTime start(QDate(2025, 1, 6), QTime(9, 0));
    // Each random draw advances the generator, so reordering or adding draws changes every later
    // value for the same seed.
    for (int i = 0; i < count; ++i) {
        const Town& town = pick(rng, Towns);
        // Bedrooms run from 1 to 5; the room count below is bedrooms plus 2 to 5.
        const int bedrooms = 1 + rng.bounded(5);
        const char* style = pick(rng, Styles);
        const int typeId = 1 + rng.bounded(9); // the nine installed property types
        const QString street = QStringLiteral("%1 %2")
                                   .arg(10 + rng.bounded(980))
                                   .arg(QString::fromLatin1(pick(rng, Streets)));
        // Listing dates fall within 700 days of the start, between 9:00 and 16:00.
        const QDateTime listed = start.addDays(rng.bounded(700)).addSecs(rng.bounded(8) * 3600);
        // Prices step by 5000, from 90000 up to 90000 + 119 × 5000 = 685000.
        const double price = 90000 + rng.bounded(120) * 5000;
        // Rows 5, 16, 27 and so on get no property type, and rows 8, 17, 26 and so on are
        // inactive.
        QVariantList v{
            QStringLiteral("%1-bedroom %2 on %3")
                .arg(bedrooms)
                .arg(QString::fromLatin1(style), street),
            QStringLiteral("A well kept %1 home with %2 bedrooms in a quiet part of %3. Close to "
                           "schools and shops; the garden faces south.")
                .arg(QString::fromLatin1(style).toLower())
                .arg(bedrooms)
                .arg(QString::fromLatin1(town.city)),
            dbDate(listed, postgres),
            // A few properties have no type, as older entries of a real office do.
            i % 11 == 5 ? QVariant() : QVariant(typeId), 1 + rng.bounded(6), street,
            QString::fromLatin1(town.city), QString::fromLatin1(town.state),
            QString::fromLatin1(town.zip), QString::fromLatin1(pick(rng, Sellers)),
            QStringLiteral("555-%1").arg(1000 + rng.bounded(9000)),
            QString::fromLatin1(pick(rng, Agents)), QString::fromLatin1(town.city),
            QStringLiteral("555-%1").arg(1000 + rng.bounded(9000)), QStringLiteral("USD"), price,
            double(rng.bounded(40) * 500), QString::fromLatin1(style),
            double(700 + rng.bounded(3000)), bedrooms + 2 + rng.bounded(4), 1 + rng.bounded(3),
            bedrooms, 1900 + rng.bounded(125), QString::fromLatin1(pick(rng, Heating)), i % 9 != 8};
        for (int f = 0; f < amenities; ++f)
            v << (rng.bounded(2) == 1);
        for (int c = 0; c < v.size(); ++c)
            property.bindValue(c, v[c]);
        exec(property);
        // PostgreSQL returns the new id as a result row; the local files give it through
        // lastInsertId.
        const QVariant id =
            postgres && property.next() ? property.value(0) : property.lastInsertId();
        // Zero to three tasks per property, each dated 2 to 61 days after the listing.
        const int taskCount = rng.bounded(4);
        for (int t = 0; t < taskCount; ++t) {
            task.bindValue(0, id);
            task.bindValue(1, QString::fromLatin1(pick(rng, Tasks)));
            task.bindValue(2, dbDate(listed.addDays(2 + rng.bounded(60)), postgres));
            exec(task);
        }
    }
    // Commits only a transaction this function started.
    if (ownTransaction && !db.commit())
        throw DatabaseError(
            QStringLiteral("Cannot write the demo office: %1").arg(db.lastError().text()));
}

} // namespace hb::setup
