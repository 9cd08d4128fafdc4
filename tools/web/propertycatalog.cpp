#include "propertycatalog.h"

#include "engine/connection.h"
#include "engine/storeddatetime.h"

#include <QHash>
#include <QSqlError>
#include <QSqlRecord>
#include <QTextStream>
#include <array>

namespace hb::web {

namespace {

// Column and the words the property page shows for it.
struct Amenity {
    const char* column;
    const char* label;
};
constexpr std::array<Amenity, 16> Amenities{{{"Pool", "Pool"},
                                             {"AirConditioning", "Air conditioning"},
                                             {"CompactorTrash", "Trash compactor"},
                                             {"Dishwasher", "Dishwasher"},
                                             {"Disposal", "Disposal"},
                                             {"Dryer", "Dryer"},
                                             {"Fireplace", "Fireplace"},
                                             {"Freezer", "Freezer"},
                                             {"Intercom", "Intercom"},
                                             {"Microwave", "Microwave"},
                                             {"OvenRange", "Oven/range"},
                                             {"Refrigerator", "Refrigerator"},
                                             {"StorageRoom", "Storage room"},
                                             {"TVCableDish", "TV cable/dish"},
                                             {"Washer", "Washer"},
                                             {"WasherSoftener", "Water softener"}}};

QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Dates come back as their stored text from the local instance and as date-times from
// PostgreSQL.
QDateTime dateOf(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QDateTime stored = engine::parseStoredDateTime(v.toString());
    return stored.isValid() ? stored : v.toDateTime();
}

const QString ActiveOnly = QStringLiteral("Property.\"Active\" = ?");

} // namespace

PropertyCatalog::PropertyCatalog() : m_database(m_settings) {}

PropertyCatalog::~PropertyCatalog() {
    m_database.close();
}

const QStringList& PropertyCatalog::pictureColumns() {
    static const QStringList columns{QStringLiteral("Image1"),      QStringLiteral("Image2"),
                                     QStringLiteral("Image3"),      QStringLiteral("Image4"),
                                     QStringLiteral("Image5"),      QStringLiteral("SmallImage"),
                                     QStringLiteral("AddressImage")};
    return columns;
}

void PropertyCatalog::fail(const QString& message) {
    m_order.clear();
    m_orderAge.invalidate();
    m_database.close();
    m_settings.close(); // the login is read again on the next connect
    throw DatabaseUnavailable(message);
}

void PropertyCatalog::connect() {
    if (m_database.connected())
        return;
    try {
        m_database.open();
    } catch (const Error& e) {
        fail(e.text());
    }
    // Nothing here writes; the connection is made unable to, should that ever change.
    const bool postgres = m_database.connection()->driver() == engine::Driver::Postgres;
    QSqlQuery q(m_database.sqlDatabase());
    if (!q.exec(postgres ? QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")
                         : QStringLiteral("PRAGMA query_only = 1")))
        fail(q.lastError().text());
}

QSqlQuery PropertyCatalog::run(const QString& statement, const QVariantList& values) {
    connect();
    QSqlQuery q(m_database.sqlDatabase());
    q.setForwardOnly(true);
    if (!q.prepare(statement))
        fail(q.lastError().text());
    const engine::Connection* connection = m_database.connection();
    for (const QVariant& v : values)
        q.addBindValue(connection->storageValue(v));
    if (!q.exec())
        fail(q.lastError().text());
    return q;
}

QVariant PropertyCatalog::dataVersion() {
    if (m_database.connection()->driver() == engine::Driver::Postgres)
        return {};
    // The local instance attaches the property database as "dbo"; a plain file is "main".
    for (const char* schema : {"dbo", "main"}) {
        QSqlQuery q(m_database.sqlDatabase());
        if (q.exec(QStringLiteral("PRAGMA %1.data_version").arg(QLatin1String(schema))) && q.next())
            return q.value(0);
    }
    return {};
}

const QVector<int>& PropertyCatalog::listOrder() {
    connect();
    const QVariant version = dataVersion();
    const bool fresh = m_orderAge.isValid() &&
                       (version.isNull() ? m_orderAge.elapsed() < 3000 : version == m_orderVersion);
    if (fresh)
        return m_order;
    // Empty type texts and dates sort the same way on both engines; ties keep the newest id first.
    QSqlQuery q = run(QStringLiteral("SELECT Property.Id FROM dbo.Property Property "
                                     "LEFT OUTER JOIN dbo.PropertyType Propertytype "
                                     "ON (Property.PropertyTypeId = Propertytype.Id) WHERE ") +
                          ActiveOnly +
                          QStringLiteral(" ORDER BY COALESCE(Propertytype.Type, ''), "
                                         "CASE WHEN Property.\"Date\" IS NULL THEN 1 ELSE 0 END, "
                                         "Property.\"Date\" DESC, Property.Id DESC"),
                      {true});
    m_order.clear();
    while (q.next())
        m_order << q.value(0).toInt();
    m_orderVersion = version;
    m_orderAge.start();
    return m_order;
}

ListSlice PropertyCatalog::list(qint64 offset, int count) {
    ListSlice slice;
    const QVector<int>& order = listOrder();
    slice.total = order.size();
    if (offset >= slice.total || count <= 0)
        return slice;
    const QVector<int> ids = order.mid(offset, count);
    QStringList marks;
    QVariantList values{true};
    for (const int id : ids) {
        marks << QStringLiteral("?");
        values << id;
    }
    QSqlQuery q = run(
        QStringLiteral(
            "SELECT Property.Id, Propertytype.Type, Property.Description, Property.AddressLine1, "
            "Property.AddressLine2, Property.City, Property.Style, Property.Currency, "
            "Property.ListPrice, CASE WHEN LENGTH(Property.SmallImage) > 0 THEN 1 ELSE 0 END "
            "FROM dbo.Property Property "
            "LEFT OUTER JOIN dbo.PropertyType Propertytype "
            "ON (Property.PropertyTypeId = Propertytype.Id) WHERE ") +
            ActiveOnly +
            QStringLiteral(" AND Property.Id IN (%1)").arg(marks.join(QLatin1Char(','))),
        values);
    QHash<int, ListedProperty> found;
    while (q.next()) {
        ListedProperty p;
        p.id = q.value(0).toInt();
        p.type = text(q.value(1));
        p.description = text(q.value(2));
        p.addressLine1 = text(q.value(3));
        p.addressLine2 = text(q.value(4));
        p.city = text(q.value(5));
        p.style = text(q.value(6));
        p.currency = text(q.value(7));
        p.listPrice = q.value(8);
        p.hasIcon = q.value(9).toInt() != 0;
        found.insert(p.id, p);
    }
    // A property withdrawn since the order was read is left out.
    for (const int id : ids)
        if (found.contains(id))
            slice.rows << found.value(id);
    return slice;
}

std::optional<PropertyDetails> PropertyCatalog::property(int id) {
    QStringList columns{
        QStringLiteral("Property.Description"),  QStringLiteral("Property.LongDescription"),
        QStringLiteral("Property.\"Date\""),     QStringLiteral("Propertytype.Type"),
        QStringLiteral("Garagetype.Type"),       QStringLiteral("Property.AddressLine1"),
        QStringLiteral("Property.AddressLine2"), QStringLiteral("Property.City"),
        QStringLiteral("Property.State"),        QStringLiteral("Property.Zip"),
        QStringLiteral("Property.AgentTitle"),   QStringLiteral("Property.AgentTelephone"),
        QStringLiteral("Property.Currency"),     QStringLiteral("Property.ListPrice"),
        QStringLiteral("Property.Style"),        QStringLiteral("Property.SquareFeet"),
        QStringLiteral("Property.Rooms"),        QStringLiteral("Property.Bathrooms"),
        QStringLiteral("Property.Bedrooms"),     QStringLiteral("Property.YearBuilt"),
        QStringLiteral("Property.Heat")};
    const int amenitiesAt = int(columns.size());
    for (const Amenity& a : Amenities)
        columns << QStringLiteral("Property.") + QLatin1String(a.column);
    const int picturesAt = int(columns.size());
    for (const QString& c : pictureColumns())
        columns << QStringLiteral("CASE WHEN LENGTH(Property.%1) > 0 THEN 1 ELSE 0 END").arg(c);

    QSqlQuery q = run(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM dbo.Property Property "
                                         "LEFT OUTER JOIN dbo.PropertyType Propertytype "
                                         "ON (Property.PropertyTypeId = Propertytype.Id) "
                                         "LEFT OUTER JOIN dbo.PropertyGarageType Garagetype "
                                         "ON (Property.GarageTypeId = Garagetype.Id) "
                                         "WHERE Property.Id = ? AND ") +
                          ActiveOnly,
                      {id, true});
    if (!q.next())
        return std::nullopt;
    PropertyDetails p;
    p.id = id;
    int i = 0;
    for (QString* field : {&p.description, &p.longDescription})
        *field = text(q.value(i++));
    p.date = dateOf(q.value(i++));
    for (QString* field : {&p.type, &p.garageType, &p.addressLine1, &p.addressLine2, &p.city,
                           &p.state, &p.zip, &p.agent, &p.agentTelephone, &p.currency})
        *field = text(q.value(i++));
    p.listPrice = q.value(i++);
    p.style = text(q.value(i++));
    for (QVariant* field : {&p.squareFeet, &p.rooms, &p.bathrooms, &p.bedrooms, &p.yearBuilt})
        *field = q.value(i++);
    p.heat = text(q.value(i++));
    for (std::size_t a = 0; a < Amenities.size(); ++a)
        if (q.value(amenitiesAt + int(a)).toBool())
            p.amenities << QString::fromLatin1(Amenities[a].label);
    for (int c = 0; c < pictureColumns().size(); ++c)
        if (q.value(picturesAt + c).toInt() != 0)
            p.pictures << pictureColumns().at(c);
    return p;
}

std::optional<QByteArray> PropertyCatalog::picture(int id, const QString& column) {
    if (!pictureColumns().contains(column))
        return std::nullopt;
    QSqlQuery q = run(QStringLiteral("SELECT Property.%1 FROM dbo.Property Property "
                                     "WHERE Property.Id = ? AND ")
                              .arg(column) +
                          ActiveOnly,
                      {id, true});
    if (!q.next())
        return std::nullopt;
    QByteArray bytes = q.value(0).toByteArray();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace hb::web
