#pragma once

#include "platform/errors.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

namespace hb::web {

// The property database cannot be reached or refuses the login; the request may be tried again.
class DatabaseUnavailable : public Error {
public:
    using Error::Error;
};

// One row of the published list.
struct ListedProperty {
    int id = 0;
    QString type, description, addressLine1, addressLine2, city, style, currency;
    QVariant listPrice; // null when the office gave none
    bool hasIcon = false;
};

struct ListSlice {
    qint64 total = 0; // active properties in all
    QVector<ListedProperty> rows;
};

// What the property page shows; values as the database delivers them.
struct PropertyDetails {
    int id = 0;
    QString description, longDescription, type, garageType, addressLine1, addressLine2, city, state,
        zip, agent, agentTelephone, currency, style, heat;
    QDateTime date;
    QVariant listPrice, squareFeet, rooms, bathrooms, bedrooms, yearBuilt;
    QStringList amenities; // the names of the amenities the property has
    QStringList pictures;  // the picture columns that hold a picture, Image1 first
};

// The published view of the property database: active properties only, opened the way the
// program opens it (alias "DocumentSQL", login from the local settings table) and read-only.
// Every call connects first when there is no connection; a failing connect or statement drops
// the connection and throws DatabaseUnavailable, so a later call tries afresh.
class PropertyCatalog {
public:
    PropertyCatalog();
    ~PropertyCatalog();

    // Active properties grouped by type text, newest first within a type.
    ListSlice list(qint64 offset, int count);
    std::optional<PropertyDetails> property(int id);
    // The bytes of one picture column of an active property; nullopt when there is none.
    std::optional<QByteArray> picture(int id, const QString& column);

    // The picture columns a request may name.
    static const QStringList& pictureColumns();

private:
    void connect();
    QSqlQuery run(const QString& statement, const QVariantList& values);
    const QVector<int>& listOrder();
    QVariant dataVersion();
    [[noreturn]] void fail(const QString& message);

    settings::LocalSettingsTable m_settings;
    settings::DocumentDatabase m_database;
    // The ids of the active properties in list order, so that a page does not sort them all
    // again. Read again when another connection has committed (SQLite's data version) or, where
    // the engine cannot tell, when older than a few seconds.
    QVector<int> m_order;
    QVariant m_orderVersion;
    QElapsedTimer m_orderAge;
};

} // namespace hb::web
