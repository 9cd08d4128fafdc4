/*
 * Creates every dataset and data source of the main window as children of PropertyData, on the
 * logical database "RE", without opening any of them. Tables get their table name, field
 * definitions and key fields from schema, and the two list queries share one read-only SQL
 * statement. TaskTable is the detail of PropertySource by Id, so PropertySource must be built
 * before it.
 */
#include "property/propertydata.h"

#include "property/schema.h"

namespace hb::property {

namespace {

// Shared by every dataset built here, UpdateQuery included.
const QString DatabaseName = QStringLiteral("RE");

data::Table* makeTable(QObject* owner, const char* name, const char* table,
                       const data::FieldDefs& fields, const char* keys) {
    auto* t = new data::Table(QString::fromLatin1(name), owner);
    t->setDatabaseName(DatabaseName);
    t->setTableName(QString::fromLatin1(table));
    t->setFieldDefs(fields);
    t->setKeyFields(QString::fromLatin1(keys));
    return t;
}

// Both queries get schema::listStatement() and differ only in the field definitions passed in.
data::Query* makeQuery(QObject* owner, const char* name, const data::FieldDefs& fields) {
    auto* q = new data::Query(QString::fromLatin1(name), owner);
    q->setDatabaseName(DatabaseName);
    q->setFieldDefs(fields);
    q->setSql(schema::listStatement());
    q->setReadOnly(true);
    return q;
}

data::DataSource* makeSource(QObject* owner, const char* name, data::DataSet* set) {
    auto* s = new data::DataSource(QString::fromLatin1(name), owner);
    s->setDataSet(set);
    return s;
}

} // namespace

PropertyData::PropertyData(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("PropertyData"));
    PropertyTable =
        makeTable(this, "PropertyTable", schema::PropertyTableName, schema::propertyFields(), "Id");
    PropertyTable->setAutoRefresh(true);
    PropertySource = makeSource(this, "PropertySource", PropertyTable);

    TaskTable = makeTable(this, "TaskTable", schema::TaskTableName, schema::taskFields(), "TaskId");
    TaskTable->setAutoRefresh(true);
    // The detail rows follow the current property through Id on both sides.
    TaskTable->setMasterSource(PropertySource, QStringLiteral("Id"), QStringLiteral("Id"));
    TaskSource = makeSource(this, "TaskSource", TaskTable);

    GarageTypeLooTable = makeTable(this, "GarageTypeLooTable", schema::GarageTypeTableName,
                                   schema::lookupFields(), "Id");
    GarageTypeLooTable->setAutoRefresh(true);
    GarageTypeLooTable->setReadOnly(true);
    GarageTypeLooDS = makeSource(this, "GarageTypeLooDS", GarageTypeLooTable);

    PropertyTypeLooTable = makeTable(this, "PropertyTypeLooTable", schema::PropertyTypeTableName,
                                     schema::lookupFields(), "Id");
    PropertyTypeLooTable->setAutoRefresh(true);
    PropertyTypeLooTable->setReadOnly(true);
    PropertyTypeLooDS = makeSource(this, "PropertyTypeLooDS", PropertyTypeLooTable);

    // SettingsTable has no key fields, no auto refresh and no data source.
    SettingsTable = makeTable(this, "SettingsTable", schema::GeneralSettingsTableName,
                              schema::generalSettingsFields(), "");

    // No SQL yet; it is set before each use, as PropertyTableBeforeDelete does for the task
    // delete.
    UpdateQuery = new data::Query(QStringLiteral("UpdateQuery"), this);
    UpdateQuery->setDatabaseName(DatabaseName);

    PropertyListQuery = makeQuery(this, "PropertyListQuery", schema::listQueryFields());
    PropertyListQDS = makeSource(this, "PropertyListQDS", PropertyListQuery);
    PropertyQuery = makeQuery(this, "PropertyQuery", schema::searchQueryFields());
    PropertyQSource = makeSource(this, "PropertyQSource", PropertyQuery);
}

std::vector<data::DataSet*> PropertyData::tablesInOpenOrder() const {
    // Queries are left out; PropertyTable comes before TaskTable, its detail.
    return {PropertyTable, TaskTable, GarageTypeLooTable, PropertyTypeLooTable, SettingsTable};
}

} // namespace hb::property
