/*
 * Describes the property database's tables and its two queries as lists of field definitions,
 * together with the SQL text the queries are built from. Each list is built on its first request
 * into a function-local static and returned by reference, so callers share one copy for the whole
 * run. The query lists are not written out by hand. queryFields takes an array of column names and
 * looks each one up through queryField, so a query field carries the same type and width as its
 * table column. JoinedColumns follows the select list of both statements position by position.
 */
#include "property/schema.h"

namespace hb::property::schema {

using data::FieldDef;
using data::FieldDefs;
using data::FieldType;

namespace {

// A text field carries its width; text("City", 30), for example, gives a Text field of width 30.
FieldDef text(const char* name, int size) {
    return {QString::fromLatin1(name), FieldType::Text, size};
}
// Every non-text field gets width 0, so only text() ever sets a width.
FieldDef typed(const char* name, FieldType type) {
    return {QString::fromLatin1(name), type, 0};
}

// The columns of dbo.Property that the joined property row carries, in its order.
const char* const JoinedColumns[] = {"Id",
                                     "Description",
                                     "LongDescription",
                                     "Date",
                                     "Type",
                                     "Type_1",
                                     "AddressLine1",
                                     "AddressLine2",
                                     "City",
                                     "State",
                                     "Zip",
                                     "SellerTitle",
                                     "SellerTelephone",
                                     "AgentTitle",
                                     "AgentTelephone",
                                     "Currency",
                                     "ListPrice",
                                     "RepairCosts",
                                     "Style",
                                     "SquareFeet",
                                     "Rooms",
                                     "Bathrooms",
                                     "Bedrooms",
                                     "YearBuilt",
                                     "Heat",
                                     "Pool",
                                     "AirConditioning",
                                     "CompactorTrash",
                                     "Dishwasher",
                                     "Disposal",
                                     "Dryer",
                                     "Fireplace",
                                     "Freezer",
                                     "Intercom",
                                     "Microwave",
                                     "OvenRange",
                                     "Refrigerator",
                                     "StorageRoom",
                                     "TVCableDish",
                                     "Washer",
                                     "WasherSoftener",
                                     "Active"};

// The list query's 15 fields, a subset of JoinedColumns kept in the same relative order. Type here
// is the joined property type's text, and Type_1 is left out.
const char* const ListColumns[] = {"Id",           "Description",  "Date",        "Type",
                                   "AddressLine1", "AddressLine2", "City",        "State",
                                   "Currency",     "ListPrice",    "RepairCosts", "Style",
                                   "SquareFeet",   "YearBuilt",    "Active"};

// A query field keeps the type of its column; Id is a plain integer there, not an identity.
FieldDef queryField(const QString& name) {
    // Type and Type_1 are not columns of dbo.Property. They come from the joined lookup tables, so
    // they get the lookup tables' Type shape, Text of width 80, without searching propertyFields.
    // This match ignores case, unlike the search below.
    if (name.compare(QLatin1String("Type"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("Type_1"), Qt::CaseInsensitive) == 0)
        return {name, FieldType::Text, 80};
    // Every other name must match a property column exactly, case included. An Identity turns into
    // a plain Integer of width 0, so Id becomes Integer while Description comes back unchanged as
    // Text 240.
    for (const FieldDef& def : propertyFields())
        if (def.name == name)
            return def.type == FieldType::Identity ? FieldDef{name, FieldType::Integer, 0} : def;
    // A name that is neither a lookup Type nor a property column reaches Q_UNREACHABLE, so each
    // name in ListColumns and JoinedColumns has to be one of these.
    Q_UNREACHABLE();
}

// N is deduced from the array, so adding a name to ListColumns or JoinedColumns is enough to add a
// field. The result keeps the array's order: 15 fields from ListColumns and 42 from JoinedColumns.
template <std::size_t N> FieldDefs queryFields(const char* const (&names)[N]) {
    FieldDefs defs;
    for (const char* name : names)
        defs << queryField(QString::fromLatin1(name));
    return defs;
}

} // namespace

// The 73 columns of dbo.Property in table order: 49 listed one by one, then the 17 Boolean flags
// and the 7 pictures appended by the two loops. The lambda runs once, on the first call, to
// initialise the static.
const FieldDefs& propertyFields() {
    static const FieldDefs defs = [] {
        FieldDefs d{typed("Id", FieldType::Identity),
                    text("Description", 240),
                    typed("LongDescription", FieldType::Memo),
                    typed("Date", FieldType::DateTime),
                    typed("PropertyTypeId", FieldType::Integer),
                    typed("GarageTypeId", FieldType::Integer),
                    text("AddressLine1", 150),
                    text("AddressLine2", 150),
                    text("City", 30),
                    text("State", 10),
                    text("Zip", 10),
                    typed("SellerID", FieldType::SmallInt),
                    text("SellerTitle", 80),
                    text("SellerAddress1", 80),
                    text("SellerAddress2", 80),
                    text("SellerCity", 80),
                    text("SellerState", 10),
                    text("SellerZip", 10),
                    text("SellerCountry", 10),
                    text("SellerTelephone", 10),
                    text("SellerTelephone2", 10),
                    text("SellerFax", 10),
                    text("SellerEmail", 40),
                    text("SellerWebPage", 50),
                    typed("AgentID", FieldType::SmallInt),
                    text("AgentTitle", 80),
                    text("AgentAddress1", 80),
                    text("AgentAddress2", 80),
                    text("AgentCity", 20),
                    text("AgentState", 10),
                    text("AgentZip", 10),
                    text("AgentCountry", 10),
                    text("AgentTelephone", 10),
                    text("AgentTelephone2", 10),
                    text("AgentFax", 10),
                    text("AgentEmail", 40),
                    text("AgentWebPage", 50),
                    text("Currency", 5),
                    typed("ListPrice", FieldType::Float),
                    typed("RepairCosts", FieldType::Float),
                    typed("SalesPrice", FieldType::Float),
                    text("Style", 30),
                    text("SiteView", 30),
                    typed("SquareFeet", FieldType::Float),
                    typed("Rooms", FieldType::SmallInt),
                    typed("Bathrooms", FieldType::SmallInt),
                    typed("Bedrooms", FieldType::SmallInt),
                    typed("YearBuilt", FieldType::SmallInt),
                    text("Heat", 30)};
        // The flags follow Heat in this order, and Active is the last of them.
        for (const char* flag :
             {"Pool", "AirConditioning", "CompactorTrash", "Dishwasher", "Disposal", "Dryer",
              "Fireplace", "Freezer", "Intercom", "Microwave", "OvenRange", "Refrigerator",
              "StorageRoom", "TVCableDish", "Washer", "WasherSoftener", "Active"})
            d << typed(flag, FieldType::Boolean);
        // The pictures are the table's last seven columns, each a Blob of width 0.
        for (const char* picture :
             {"Image1", "Image2", "Image3", "Image4", "Image5", "SmallImage", "AddressImage"})
            d << typed(picture, FieldType::Blob);
        return d;
    }();
    return defs;
}

const FieldDefs& taskFields() {
    // Here TaskId, not Id, is the identity, and TaskId is the key the task grid uses. Id is a
    // plain Integer written out in full because it sets an extra flag that typed() cannot pass.
    static const FieldDefs defs{{QStringLiteral("Id"), FieldType::Integer, 0, true},
                                typed("TaskId", FieldType::Identity),
                                text("TaskDescription", 255),
                                typed("Date", FieldType::DateTime)};
    return defs;
}

const FieldDefs& lookupFields() {
    // One definition serves both lookup tables. It has an identity Id, written out in full for a
    // flag typed() cannot set, and a Type text of width 80, the same width queryField gives Type
    // and Type_1.
    static const FieldDefs defs{{QStringLiteral("Id"), FieldType::Identity, 0, false, true},
                                text("Type", 80)};
    return defs;
}

const FieldDefs& generalSettingsFields() {
    // Only IISServer is described, as Text of width 80.
    static const FieldDefs defs{text("IISServer", 80)};
    return defs;
}

const FieldDefs& listQueryFields() {
    // Built from ListColumns on the first call, so every name in ListColumns must exist in
    // propertyFields.
    static const FieldDefs defs = queryFields(ListColumns);
    return defs;
}

const FieldDefs& searchQueryFields() {
    // The 42 fields, in the order of the select lists in the statements below.
    static const FieldDefs defs = queryFields(JoinedColumns);
    return defs;
}

// Each element is one line of the statement. The select list has the 42 columns of JoinedColumns
// in the same order. The LEFT OUTER JOINs keep a property whose PropertyTypeId or GarageTypeId
// matches no lookup row, with a null type text. Date and Active are written as quoted identifiers.
QStringList listStatement() {
    return {QStringLiteral(
                "SELECT Property.Id, Property.Description, Property.LongDescription, "
                "Property.\"Date\", Propertytype.Type, Garagetype.Type, Property.AddressLine1, "
                "Property.AddressLine2, Property.City, Property.State, Property.Zip, "
                "Property.SellerTitle, Property.SellerTelephone, Property.AgentTitle, "
                "Property.AgentTelephone, Property.Currency, Property.ListPrice, "
                "Property.RepairCosts, Property.Style, Property.SquareFeet, Property.Rooms, "
                "Property.Bathrooms, Property.Bedrooms, Property.YearBuilt, Property.Heat, "
                "Property.Pool, Property.AirConditioning, Property.CompactorTrash, "
                "Property.Dishwasher, Property.Disposal, Property.Dryer, Property.Fireplace, "
                "Property.Freezer, Property.Intercom, Property.Microwave, Property.OvenRange, "
                "Property.Refrigerator, Property.StorageRoom, Property.TVCableDish, "
                "Property.Washer, Property.WasherSoftener, Property.\"Active\""),
            QStringLiteral("FROM dbo.Property Property"),
            QStringLiteral("   LEFT OUTER JOIN dbo.PropertyType Propertytype"),
            QStringLiteral("   ON  (Property.PropertyTypeId = Propertytype.Id)  "),
            QStringLiteral("   LEFT OUTER JOIN dbo.PropertyGarageType Garagetype"),
            QStringLiteral("   ON  (Property.GarageTypeId = Garagetype.Id)  ")};
}

// Same columns and joins as listStatement, split over more lines. It ends in a WHERE condition
// that holds for every row with an Id, so each search criterion can be added as one more AND line.
QStringList searchStatementHead() {
    return {QStringLiteral("SELECT Property.Id, Property.Description, Property.LongDescription, "
                           "Property.\"Date\","),
            QStringLiteral(" Propertytype.Type, Garagetype.Type, Property.AddressLine1, "
                           "Property.AddressLine2,"),
            QStringLiteral(" Property.City, Property.State, Property.Zip, Property.SellerTitle, "
                           "Property.SellerTelephone,"),
            QStringLiteral(" Property.AgentTitle, Property.AgentTelephone, Property.Currency, "
                           "Property.ListPrice,"),
            QStringLiteral(" Property.RepairCosts, Property.Style, Property.SquareFeet, "
                           "Property.Rooms, Property.Bathrooms,"),
            QStringLiteral(" Property.Bedrooms, Property.YearBuilt, Property.Heat, Property.Pool, "
                           "Property.AirConditioning,"),
            QStringLiteral(" Property.CompactorTrash, Property.Dishwasher, Property.Disposal, "
                           "Property.Dryer, Property.Fireplace,"),
            QStringLiteral(" Property.Freezer, Property.Intercom, Property.Microwave, "
                           "Property.OvenRange, Property.Refrigerator,"),
            QStringLiteral(" Property.StorageRoom, Property.TVCableDish, Property.Washer, "
                           "Property.WasherSoftener, Property.\"Active\""),
            QStringLiteral("FROM dbo.Property Property"),
            QStringLiteral(" LEFT OUTER JOIN dbo.PropertyType Propertytype"),
            QStringLiteral(" ON  (Property.PropertyTypeId = Propertytype.Id)"),
            QStringLiteral(" LEFT OUTER JOIN dbo.PropertyGarageType Garagetype"),
            QStringLiteral(" ON  (Property.GarageTypeId = Garagetype.Id)"),
            QStringLiteral("WHERE (Property.Id Is Not Null)")};
}

} // namespace hb::property::schema
