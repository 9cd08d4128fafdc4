/*
 * Reads and writes database aliases in engine.cfg below the machine root, one INI section per
 * alias. findAlias matches the section name without regard to case, turns its DRIVER key into a
 * Driver and keeps the other keys, upper-cased, as settings. writeAlias clears the alias's
 * section, writes DRIVER and the settings, and saves through saveEngineConfig. saveEngineConfig
 * makes the file owner-only when any section has a non-empty PASSWORD.
 */
#include "engine/config.h"

#include "platform/inifile.h"
#include "platform/machine.h"

#include <QDir>

namespace hb::engine {

QString engineConfigPath() {
    return QDir(platform::machineRoot()).filePath(QStringLiteral("engine.cfg"));
}

QString driverName(Driver driver) {
    switch (driver) {
    case Driver::Local:
        return QStringLiteral("LOCAL");
    case Driver::Sqlite:
        return QStringLiteral("SQLITE");
    case Driver::Postgres:
        return QStringLiteral("POSTGRES");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

namespace {

Driver driverOf(const QString& aliasName, const QString& text) {
    const QString word = text.trimmed().toUpper();
    // The match ignores case and surrounding spaces, and an empty DRIVER value means the local
    // driver.
    if (word.isEmpty() || word == QLatin1String("LOCAL"))
        return Driver::Local;
    if (word == QLatin1String("SQLITE"))
        return Driver::Sqlite;
    if (word == QLatin1String("POSTGRES"))
        return Driver::Postgres;
    throw DatabaseError(QStringLiteral("The database alias '%1' names the unknown driver '%2'.")
                            .arg(aliasName, text));
}

const QString DriverKey = QStringLiteral("DRIVER");

bool namesPassword(const platform::IniFile& config) {
    for (const QString& section : config.sections())
        for (const QString& key : config.keys(section))
            if (key.trimmed().compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0 &&
                !config.value(section, key).isEmpty())
                return true;
    return false;
}

} // namespace

bool saveEngineConfig(const platform::IniFile& config) {
    // The directory and its parents are created first, since the file cannot be written into a
    // directory that does not exist.
    QDir().mkpath(platform::machineRoot());
    std::optional<QFileDevice::Permissions> permissions;
    if (namesPassword(config))
        permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return config.save(engineConfigPath(), permissions);
}

std::optional<AliasConfig> findAlias(const QString& name) {
    const platform::IniFile ini(engineConfigPath());
    for (const QString& section : ini.sections()) {
        // The first section whose name matches wins, and the alias keeps the section's own
        // spelling of the name.
        if (section.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        AliasConfig alias;
        alias.name = section;
        for (const QString& key : ini.keys(section)) {
            const QString value = ini.value(section, key);
            if (key.compare(DriverKey, Qt::CaseInsensitive) == 0)
                alias.driver = driverOf(section, value);
            else
                alias.settings.insert(key.toUpper(), value);
        }
        return alias;
    }
    return std::nullopt;
}

void writeAlias(const AliasConfig& alias) {
    platform::IniFile ini(engineConfigPath());
    // Replacing: settings the new alias does not name must not survive from the old one.
    for (const QString& key : ini.keys(alias.name))
        ini.removeKey(alias.name, key);
    ini.setValue(alias.name, DriverKey, driverName(alias.driver));
    for (auto it = alias.settings.cbegin(); it != alias.settings.cend(); ++it)
        ini.setValue(alias.name, it.key().toUpper(), it.value());
    if (!saveEngineConfig(ini))
        throw Error(QStringLiteral("The database engine's configuration '%1' cannot be written.")
                        .arg(engineConfigPath()));
}

} // namespace hb::engine
