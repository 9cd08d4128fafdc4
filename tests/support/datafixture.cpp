/*
 * Builds a throwaway SQLite office database under a temporary machine root, with Property,
 * PropertyTask and GeneralSettings tables, and registers a "TestSQL" alias pointing at it by a
 * Windows-style path. Each fixture opens its own named Qt SQL connection in the constructor and
 * removes it in the destructor. exec and scalar run statements on that connection, database()
 * returns Database objects bound to the alias, and propertyFields and taskFields describe the two
 * tables' columns.
 */
#include "datafixture.h"

#include "engine/config.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace hb;

DataFixture::DataFixture() {
    QDir(m_root.path()).mkpath(QStringLiteral("drives/c/Data"));
    // Naming the connection after the object's address gives fixtures alive at the same time
    // separate connections.
    m_connection = QStringLiteral("fixture-%1").arg(quintptr(this));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_root.file(QStringLiteral("drives/c/Data/office.db")));
    if (!db.open())
        qFatal("cannot create the fixture database");
    exec(QStringLiteral("CREATE TABLE Property (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "Description TEXT, \"Date\" TEXT, Rooms INTEGER, ListPrice REAL, "
                        "Pool INTEGER, \"Active\" INTEGER, Image1 BLOB)"));
    exec(QStringLiteral("CREATE TABLE PropertyTask (Id INTEGER NOT NULL, "
                        "TaskId INTEGER PRIMARY KEY AUTOINCREMENT, TaskDescription TEXT, "
                        "\"Date\" TEXT)"));
    exec(QStringLiteral("CREATE TABLE GeneralSettings (IISServer TEXT)"));

    engine::AliasConfig alias;
    alias.name = QStringLiteral("TestSQL");
    alias.driver = engine::Driver::Sqlite;
    // The drive letter and folder spelt as Windows users do: mapped through the machine root.
    alias.settings.insert(QStringLiteral("DATABASE NAME"), QStringLiteral("c:\\DATA\\Office.db"));
    engine::writeAlias(alias);
}

DataFixture::~DataFixture() {
    // Passing false keeps database() from reopening the connection just to close it.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

void DataFixture::exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // QFAIL records the failure and returns from exec only, so callers such as the constructor
    // carry on with later statements.
    if (!q.exec(sql))
        QFAIL(qPrintable(q.lastError().text()));
}

QVariant DataFixture::scalar(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // An error and an empty result both give an invalid QVariant.
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

std::unique_ptr<data::Database> DataFixture::database(const QString& logicalName) {
    // The object name is logicalName plus "Database": "Office" gives "OfficeDatabase", while the
    // database name stays "Office".
    auto db = std::make_unique<data::Database>(logicalName + QStringLiteral("Database"));
    db->setAliasName(QStringLiteral("TestSQL"));
    db->setDatabaseName(logicalName);
    return db;
}

data::FieldDefs DataFixture::propertyFields() {
    using data::FieldType;
    return {{QStringLiteral("Id"), FieldType::Identity},
            {QStringLiteral("Description"), FieldType::Text, 10},
            {QStringLiteral("Date"), FieldType::DateTime},
            {QStringLiteral("Rooms"), FieldType::SmallInt},
            {QStringLiteral("ListPrice"), FieldType::Float},
            {QStringLiteral("Pool"), FieldType::Boolean},
            {QStringLiteral("Active"), FieldType::Boolean},
            {QStringLiteral("Image1"), FieldType::Blob}};
}

data::FieldDefs DataFixture::taskFields() {
    using data::FieldType;
    return {{QStringLiteral("Id"), FieldType::Integer, 0, true},
            {QStringLiteral("TaskId"), FieldType::Identity},
            {QStringLiteral("TaskDescription"), FieldType::Text, 255},
            {QStringLiteral("Date"), FieldType::DateTime}};
}
