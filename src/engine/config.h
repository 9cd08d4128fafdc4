#pragma once

#include "engine/connection.h"

#include <QMap>
#include <QString>
#include <optional>

namespace hb::platform {
class IniFile;
}

namespace hb::engine {

// One alias of engine.cfg (below the machine root): its driver and its settings, such as
// "SERVER NAME", "DATABASE NAME", "HOST", "PORT". Setting names are upper case.
struct AliasConfig {
    QString name;
    Driver driver = Driver::Local;
    QMap<QString, QString> settings;
    QString value(const QString& key) const { return settings.value(key.toUpper()); }
};

QString engineConfigPath();
// Writes `config` to engineConfigPath(); false when it cannot. A configuration that names a
// password (a PASSWORD setting that is not empty) is readable by its owner only.
[[nodiscard]] bool saveEngineConfig(const platform::IniFile& config);
std::optional<AliasConfig> findAlias(const QString& name); // without regard to case
void writeAlias(const AliasConfig& alias);                 // the installer's; replaces
QString driverName(Driver driver);                         // "LOCAL", "SQLITE", "POSTGRES"

} // namespace hb::engine
