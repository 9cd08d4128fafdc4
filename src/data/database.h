#pragma once

#include "data/event.h"
#include "data/params.h"
#include "platform/errors.h"

#include <QObject>
#include <QSqlDatabase>

namespace hb::engine {
class Connection;
}

namespace hb::data {

class DataSet;

// A connection on an engine alias under a logical database name ("RE"). Connecting runs the
// before-connect step, opens the alias with the parameters and runs the after-connect step;
// connecting a standing connection does nothing at all. Disconnecting closes every dataset on
// it, then the connection.
class Database : public QObject {
    Q_OBJECT
public:
    using Step = data::Event<Database&>;

    explicit Database(const QString& name, QObject* parent = nullptr);
    ~Database() override;

    void setAliasName(const QString& alias) { m_alias = alias; }
    QString aliasName() const { return m_alias; }
    void setDatabaseName(const QString& name); // the logical name datasets use
    QString databaseName() const { return m_databaseName; }
    void setLoginPrompt(bool on) { m_loginPrompt = on; }
    Params& params() { return m_params; }
    const Params& params() const { return m_params; }

    Step beforeConnect, afterConnect;

    void open();  // connect
    void close(); // disconnect
    bool connected() const;

    QSqlDatabase sqlDatabase() const; // the engine connection; invalid when not connected
    engine::Connection* connection() const { return m_connection.get(); }

    void startTransaction();
    void commit();
    void rollback(); // does nothing outside a transaction
    bool inTransaction() const { return m_inTransaction; }

    QList<DataSet*> dataSets() const; // open datasets naming this database

private:
    QString m_alias;
    QString m_databaseName;
    bool m_loginPrompt = false;
    bool m_inTransaction = false;
    Params m_params;
    std::unique_ptr<engine::Connection> m_connection;
};

} // namespace hb::data
