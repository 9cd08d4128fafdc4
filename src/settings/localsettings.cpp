/*
 * Locates and writes the local settings table, a Paradox file under the program-files folder that
 * holds the property database's login and the language.
 */
#include "settings/localsettings.h"

#include "platform/machine.h"
#include "settings/paradox/paradoxwriter.h"

namespace hb::settings {

QString ReadProgramFilesDir() {
    // When the registry value cannot be read, value_or gives the empty text, so settingsPath then
    // returns just \Quorlen\LocalSettings.DB.
    return platform::readRegistryString(
               QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"),
               QStringLiteral("ProgramFilesDir"))
        .value_or(QString());
}

QString settingsPath() {
    return ReadProgramFilesDir() + QStringLiteral("\\Quorlen\\LocalSettings.DB");
}

ParadoxFields localSettingsFields() {
    return {{QStringLiteral("SQLUser"), ParadoxType::Alpha, 30},
            {QStringLiteral("SQLPassword"), ParadoxType::Alpha, 20},
            {QStringLiteral("Language"), ParadoxType::Alpha, 50},
            {QStringLiteral("StatupCategory"), ParadoxType::Short, 2},
            {QStringLiteral("DefaultWebPage"), ParadoxType::Alpha, 255},
            {QStringLiteral("DefaultFileFolder"), ParadoxType::Alpha, 255}};
}

void writeLocalSettingsFile(const QString& path, const QString& user, const QString& password,
                            const QString& language, const QString& tablePassword) {
    // The row gives three values, which match the first three of the six fields in order: SQLUser,
    // SQLPassword and Language.
    writeParadoxTable(path, localSettingsFields(), {{user, password, language}}, tablePassword);
}

} // namespace hb::settings
