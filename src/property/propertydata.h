#pragma once

#include "data/datasource.h"
#include "data/query.h"
#include "data/table.h"

#include <QObject>

namespace hb::property {

// The main window's server datasets and their data sources, named as the components they are,
// on the logical database "RE". Building them opens nothing.
class PropertyData : public QObject {
    Q_OBJECT
public:
    explicit PropertyData(QObject* parent = nullptr);

    data::Table* PropertyTable;
    data::DataSource* PropertySource;
    data::Table* TaskTable;
    data::DataSource* TaskSource;
    data::Table* GarageTypeLooTable;
    data::DataSource* GarageTypeLooDS;
    data::Table* PropertyTypeLooTable;
    data::DataSource* PropertyTypeLooDS;
    data::Table* SettingsTable;
    data::Query* UpdateQuery;
    data::Query* PropertyListQuery;
    data::DataSource* PropertyListQDS;
    data::Query* PropertyQuery;
    data::DataSource* PropertyQSource;

    // The five tables in the order the connection opens them.
    std::vector<data::DataSet*> tablesInOpenOrder() const;
};

} // namespace hb::property
