#include "settings/documentdatabase.h"

#include "data/dataset.h"
#include "data/session.h"
#include "settings/localsettings.h"
#include "settings/localsettingstable.h"

namespace hb::settings {

DocumentDatabase::DocumentDatabase(LocalSettingsTable& settings, QObject* parent)
    : data::Database(QStringLiteral("DocumentDatabase"), parent), m_settings(settings) {
    setAliasName(QStringLiteral("DocumentSQL"));
    setDatabaseName(QStringLiteral("RE"));
    setLoginPrompt(false);
    params() = data::Params({QStringLiteral("USER NAME=quorlen"), QStringLiteral("password=")});
    beforeConnect.add([this](data::Database&) { DocumentDatabaseBeforeConnect(); });
    afterConnect.add([this](data::Database&) { DocumentDatabaseAfterConnect(); });
}

void DocumentDatabase::DocumentDatabaseBeforeConnect() {
    // First, so that every later opening of a protected local table in this run finds it.
    data::Session::defaultSession().addPassword(QString::fromLatin1(LocalTablePassword));
    m_settings.setTableName(settingsPath());
    m_settings.open();
    params().setValue(QStringLiteral("USER NAME"),
                      m_settings.LocalSettingsTableSQLUser->asString());
    params().setValue(QStringLiteral("Password"),
                      m_settings.LocalSettingsTableSQLPassword->asString());
}

void DocumentDatabase::DocumentDatabaseAfterConnect() {
    // A table that fails leaves the ones before it open and the rest closed.
    for (data::DataSet* table : m_tables)
        table->open();
}

} // namespace hb::settings
