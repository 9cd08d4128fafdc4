#pragma once

#include "data/database.h"

#include <vector>

namespace hb::data {
class DataSet;
}

namespace hb::settings {

class LocalSettingsTable;

// The connection to the property database: alias "DocumentSQL", logical name "RE", created
// with "USER NAME=quorlen" and "password=". Before connecting it takes the login from the
// local settings table; once connected it opens the given tables in their order.
class DocumentDatabase : public data::Database {
    Q_OBJECT
public:
    static constexpr const char* LocalTablePassword = "07*Fennick*2003";

    DocumentDatabase(LocalSettingsTable& settings, QObject* parent = nullptr);

    // The tables the after-connect step opens, in this order.
    void setTablesToOpen(std::vector<data::DataSet*> tables) { m_tables = std::move(tables); }

    void DocumentDatabaseBeforeConnect();
    void DocumentDatabaseAfterConnect();

private:
    LocalSettingsTable& m_settings;
    std::vector<data::DataSet*> m_tables;
};

} // namespace hb::settings
