#include "settings/localsettings.h"

#include "platform/machine.h"

namespace hb::settings {

QString ReadProgramFilesDir() {
    return platform::readRegistryString(
               QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"),
               QStringLiteral("ProgramFilesDir"))
        .value_or(QString());
}

QString settingsPath() {
    return ReadProgramFilesDir() + QStringLiteral("\\Quorlen\\LocalSettings.DB");
}

} // namespace hb::settings
