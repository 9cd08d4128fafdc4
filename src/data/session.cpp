/*
 * Keeps the one process-wide Session. It holds a password list without repeats, the registered
 * databases looked up by name without regard to case, and every registered dataset.
 */
#include "data/session.h"

#include "data/database.h"

namespace hb::data {

Session& Session::defaultSession() {
    // A function-local static, built on the first call and shared for the rest of the run.
    static Session session;
    return session;
}

void Session::addPassword(const QString& password) {
    if (!m_passwords.contains(password))
        m_passwords << password;
}

void Session::removeAllPasswords() {
    m_passwords.clear();
}

Database* Session::findDatabase(const QString& databaseName) const {
    // An empty name matches no database.
    if (databaseName.isEmpty())
        return nullptr;
    for (Database* db : m_databases)
        if (db->databaseName().compare(databaseName, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

void Session::registerDatabase(Database* db) {
    if (!m_databases.contains(db))
        m_databases << db;
}

void Session::unregisterDatabase(Database* db) {
    m_databases.removeAll(db);
}

void Session::registerDataSet(DataSet* dataSet) {
    // No repeat check is made here, unlike registerDatabase; removeAll in unregisterDataSet
    // removes every copy.
    m_dataSets << dataSet;
}

void Session::unregisterDataSet(DataSet* dataSet) {
    m_dataSets.removeAll(dataSet);
}

} // namespace hb::data
