#pragma once

#include "data/database.h"
#include "data/field.h"
#include "temproot.h"

#include <QStringList>
#include <memory>

// A machine root with one SQLite database file behind the alias "TestSQL" (DRIVER=SQLITE,
// named by a Windows path), holding small versions of the property tables.
class DataFixture {
public:
    DataFixture();
    ~DataFixture();

    // Runs statements on the file directly, as another program would.
    void exec(const QString& sql);
    QVariant scalar(const QString& sql);

    // A connection on the alias under `logicalName`, not yet connected.
    std::unique_ptr<hb::data::Database> database(const QString& logicalName);

    static hb::data::FieldDefs propertyFields();
    static hb::data::FieldDefs taskFields();

private:
    TempMachineRoot m_root;
    QString m_connection;
};
