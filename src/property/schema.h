#pragma once

#include "data/field.h"

#include <QStringList>

// The shape of the property database: every table's fields in column order and the two
// queries' fixed field lists. Defined once; the datasets, the installer and the tests use it.
namespace hb::property::schema {

inline constexpr const char* PropertyTableName = "dbo.Property";
inline constexpr const char* TaskTableName = "dbo.PropertyTask";
inline constexpr const char* PropertyTypeTableName = "dbo.PropertyType";
inline constexpr const char* GarageTypeTableName = "dbo.PropertyGarageType";
inline constexpr const char* GeneralSettingsTableName = "dbo.GeneralSettings";

const data::FieldDefs& propertyFields();        // the 73 columns of dbo.Property
const data::FieldDefs& taskFields();            // dbo.PropertyTask
const data::FieldDefs& lookupFields();          // dbo.PropertyType and dbo.PropertyGarageType
const data::FieldDefs& generalSettingsFields(); // the one column the program reads
const data::FieldDefs& listQueryFields();       // the 15 fields of the property list
const data::FieldDefs& searchQueryFields();     // the 42 fields of the joined property row

// The statement the list query (and, stored, the search query) is built with, line by line.
QStringList listStatement();
// The search statement's fixed head; the search appends one "AND ..." line per criterion.
QStringList searchStatementHead();

} // namespace hb::property::schema
