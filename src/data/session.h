#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace hb::data {

class Database;
class DataSet;

// The data layer's one session, "Default": the password list of protected local tables and the
// connections by logical database name.
class Session {
public:
    static Session& defaultSession();
    QString name() const { return QStringLiteral("Default"); }

    void addPassword(const QString& password); // kept once, for the rest of the run
    void removeAllPasswords();
    QStringList passwords() const { return m_passwords; }
    // Asks for the password of a protected local table that no listed password opens (the
    // application's dialog seam); nullopt when the user cancels. Unset, nobody is asked.
    using PasswordPrompt = std::function<std::optional<QString>(const QString& tableName)>;
    PasswordPrompt passwordPrompt;

    Database* findDatabase(const QString& databaseName) const; // without regard to case
    void registerDatabase(Database* db);
    void unregisterDatabase(Database* db);

    // Every dataset that exists, so that a connection can close those naming it.
    void registerDataSet(DataSet* dataSet);
    void unregisterDataSet(DataSet* dataSet);
    QList<DataSet*> dataSets() const { return m_dataSets; }

private:
    QStringList m_passwords;
    QList<Database*> m_databases;
    QList<DataSet*> m_dataSets;
};

} // namespace hb::data
